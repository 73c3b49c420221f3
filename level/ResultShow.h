#pragma once
// The level's payment and its result panel, on "EventHandling". At a level end it pays the cash picked up,
// the completion cash (when the last stop was served) and ten cash per XP, then counts the figures up on the
// failure (element 0) or completion (element 1) texts. The double reward replays the changed figures.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace platform {
class Text;
}

namespace game {

class DistanceCalculation;
class TimeSystem;

class ResultShow : public platform::Component {
public:
    // Completion cash of each career level, by current_level.
    std::vector<int> level_complete_cash;
    // Odometer of the bus (tag "Player").
    platform::Ref<DistanceCalculation> distance_km;
    // The clock on "EventHandling".
    platform::Ref<TimeSystem> used_time;
    // The six figures: [0] on the failure panel, [1] on the completion panel. Each earned_cash and total_cash
    // text has a first child: the highlight of the double-reward replay.
    std::vector<platform::Ref<platform::Text>> distance;
    std::vector<platform::Ref<platform::Text>> time;
    std::vector<platform::Ref<platform::Text>> earned_cash;
    std::vector<platform::Ref<platform::Text>> xp;
    std::vector<platform::Ref<platform::Text>> bonus;
    std::vector<platform::Ref<platform::Text>> total_cash;
    // Distance figure to show, in whole metres.
    int dist_m = 0;
    // Values shown while counting up.
    float dist = 0.0f;
    float cash = 0.0f;
    float experience_points = 0.0f;
    float extra_bonus = 0.0f;
    // Element of the text arrays in use: 0 failure, 1 completion.
    int index = 0;
    // The level's total payment.
    int level_cash = 0;
    // Last time text written.
    std::string timeFormat;
    // Minutes and seconds to show.
    int m = 0;
    int s = 0;
    // Minutes and seconds shown while counting up.
    float mint = 0.0f;
    float secd = 0.0f;
    // Total shown.
    float t_cash = 0.0f;
    // Fraction of the remaining gap closed per frame in the double-reward replay.
    float lerpSpeed = 0.5f;
    // Earned cash and total before the double reward.
    float prevLevelCash = 0.0f;
    float prevTotalCash = 0.0f;
    // Current and target value of the figure being replayed.
    float minCash = 0.0f;
    float maxCash = 0.0f;

    // Finds the odometer and the clock.
    void Start() override;

    // Computes the level's payment and adds it to "Cash" (stopping at the largest balance the store keeps).
    void CalculateResult();
    // The level's payment: its cash plus ten times its XP, at most the largest int.
    static int LevelCash();
    // Prepares the figures and counts them up on element value (0 failure, 1 completion), every 0.09 s.
    void ShowResult(int value);
    // One count-up step: each figure closes half its gap; when all but the distance arrive, the total runs.
    void Show();
    // One step of the total: shows the payment in full and stops.
    void TotalCash();
    // Starts the double-reward replay.
    void ShowUpdatedResult();
    // Earned-cash figure: minCash = cash, written truncated.
    void SetLevelCompleteCash(float cash);
    // Total figure: minCash = cash, written truncated.
    void SetTotalCash(float cash);
    // The replay: adds the completion cash again, counts earned cash then total up frame by frame, each
    // highlighted for 3 s.
    platform::Routine DoubleRewardAnim();
};

}  // namespace game
