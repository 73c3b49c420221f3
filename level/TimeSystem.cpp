/*
 * Advances the level clock once per frame while check is set, and derives the display text and the
 * reported time from it. Start puts the career limit into both time and total_time; Update moves
 * time down or up and calls GameManager at expiry. ResetTime restarts a stopped clock and raises
 * total_time, which GameOverTime needs to work out the time used.
 */
#include "level/TimeSystem.h"

#include <cmath>
#include <cstdlib>

#include "data/DataStorage.h"
#include "level/GameManager.h"
#include "platform/core/Core.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

using namespace platform;

namespace game {

namespace {

// At least two digits, a leading minus for negatives, no upper bound.
std::string TwoDigits(int n) {
    std::string digits = std::to_string(std::abs(n));
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    return n < 0 ? "-" + digits : digits;
}

}  // namespace

bool TimeSystem::CountsDown() {
    return DataStorage::current_mode == 0 && DataStorage::bonus_level == -1;
}

void TimeSystem::Start() {
    manager = GetComponent<GameManager>();
    time = 0.0f;
    if (CountsDown()) {
        const int level = DataStorage::current_level;
        // A level outside the table leaves time at 0, so a running countdown expires on its first
        // step.
        if (level >= 0 && level < static_cast<int>(required_time.size()))
            time = required_time[level];
        else
            Debug::LogError("TimeSystem: required_time has no entry for career level " +
                            std::to_string(level));
    }
    total_time = time;
}

void TimeSystem::Update() {
    if (!check) return;
    if (!CountsDown()) {
        time += Time::deltaTime();
    } else {
        time -= Time::deltaTime();
        if (time <= 60.0f && manager && manager->GetMoreTimeButton)
            manager->GetMoreTimeButton->gameObject()->SetActive(true);
        if (time <= 0.0f) {
            if (manager) manager->RewardedPanel(0);
            // Stopping here keeps the panel from being requested again on the next frame.
            check = false;
        }
    }
    const int minutes = static_cast<int>(time / 60.0f);
    // Both casts truncate: 125.7 gives 2 and 5, shown as 02:05; a small overshoot below 0 shows
    // 00:00.
    const int seconds = static_cast<int>(std::fmod(time, 60.0f));
    timeFormat = TwoDigits(minutes) + ":" + TwoDigits(seconds);
    if (timer) timer->text = timeFormat;
}

void TimeSystem::TimeStopResume(bool value) {
    check = value;
}

void TimeSystem::ResetTime(float t) {
    total_time += t;
    check = true;
    time = t;
    if (manager && manager->GetMoreTimeButton) manager->GetMoreTimeButton->gameObject()->SetActive(false);
    // Show the granted time at once rather than the expired clock until the next running frame.
    const int minutes = static_cast<int>(time / 60.0f);
    const int seconds = static_cast<int>(std::fmod(time, 60.0f));
    timeFormat = TwoDigits(minutes) + ":" + TwoDigits(seconds);
    if (timer) timer->text = timeFormat;
}

float TimeSystem::GameOverTime() const {
    // With a limit of 120, a grant of 60 at expiry and 20 left, this gives 180 - 20 = 160.
    return CountsDown() ? total_time - time : time;
}

}  // namespace game
