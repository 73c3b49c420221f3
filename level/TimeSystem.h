#pragma once
// The level clock, on "EventHandling". In a career level it counts down from the level's limit, offers more
// time when 60 s or less are left and opens the time's-up offer at 0; in free mode and bonus levels it
// counts up and only measures the time taken. It runs only while `check` is set (the engine runs).

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class Text;
}

namespace game {

class GameManager;

class TimeSystem : public platform::Component {
public:
    // Shows the clock as mm:ss.
    platform::Ref<platform::Text> timer;
    // Time limit of each career level, seconds, by current_level.
    std::vector<float> required_time;
    // Seconds: left when counting down, elapsed when counting up.
    float time = 0.0f;
    // The last text written to timer.
    std::string timeFormat;
    platform::Ref<GameManager> manager;
    // The clock runs only while set.
    bool check = false;
    // Seconds granted in this level: the limit plus every time reward.
    float total_time = 0.0f;

    // Sets the clock to the level's limit (counting down) or 0; the display keeps its scene text.
    void Start() override;
    // The clock step, while check is set.
    void Update() override;

    // true runs the clock, false stops it.
    void TimeStopResume(bool value);
    // Grants t seconds: the clock is set to t (not increased) and runs; the get-more-time button hides.
    void ResetTime(float t);
    // Seconds to report: elapsed (free mode, bonus level) or used of the granted time (career).
    float GameOverTime() const;

    // Career level (mode 0, no bonus level): the clock counts down.
    static bool CountsDown();
};

}  // namespace game
