/*
 * Pays out a level's earnings and animates the figures on the result screen. CalculateResult has
 * to run first, because it fixes level_cash and credits the balance; ShowResult then picks the set
 * of texts by index and repeats Show until the figures arrive, after which TotalCash writes the
 * total. ShowUpdatedResult adds the completion reward a second time and animates the change in the
 * same texts, so it relies on the index that ShowResult stored.
 */
#include "level/ResultShow.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "data/DataStorage.h"
#include "data/Saturating.h"
#include "level/TimeSystem.h"
#include "platform/core/Core.h"
#include "platform/ui/Text.h"
#include "vehicle/DistanceCalculation.h"

using namespace platform;

namespace game {

namespace {

// Seconds between two steps of the count-up and of the total.
constexpr float kStepSeconds = 0.09f;

// The sign is taken off before padding and put back in front: 7 gives "07", -5 gives "-05", and
// 123 stays "123".
std::string TwoDigits(int n) {
    std::string digits = std::to_string(std::abs(n));
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    return n < 0 ? "-" + digits : digits;
}

void Write(const std::vector<Ref<Text>>& texts, int index, const std::string& value) {
    if (index >= 0 && index < static_cast<int>(texts.size()) && texts[index]) texts[index]->text = value;
}

void SetHighlight(const std::vector<Ref<Text>>& texts, int index, bool shown) {
    if (index < 0 || index >= static_cast<int>(texts.size()) || !texts[index]) return;
    // The highlight is the text's first child; a text without children is skipped.
    if (Transform* mark = texts[index]->transform().GetChild(0)) mark->gameObject()->SetActive(shown);
}

// Halfway from shown to target.
float Closer(float shown, float target) {
    // Large figures are a float step apart where half a step rounds back to the figure shown: it would never
    // arrive.
    const float next = shown + (target - shown) * 0.5f;
    // From 0 towards 100 the steps are 50, 75, 87.5 and so on. Returning the target once a step no
    // longer moves the figure makes it arrive exactly, which the equality tests in Show depend on.
    return next == shown ? target : next;
}

}  // namespace

// If either object is not found, ShowResult can still run: an unset time or distance source counts
// as 0.
void ResultShow::Start() {
    if (GameObject* bus = GameObject::FindWithTag("Player"))
        distance_km = bus->GetComponent<DistanceCalculation>();
    if (GameObject* handling = GameObject::Find("EventHandling"))
        used_time = handling->GetComponent<TimeSystem>();
}

// Each call credits the balance again, so it belongs to the level's end once. A level that was not
// completed skips the completion reward but is still paid its collected cash and XP bonus.
void ResultShow::CalculateResult() {
    if (DataStorage::level_complete) {
        const int level = DataStorage::current_level;
        if (level >= 0 && level < static_cast<int>(level_complete_cash.size()))
            DataStorage::current_level_cash =
                SaturatingAdd(DataStorage::current_level_cash, level_complete_cash[level]);
        else
            Debug::LogError("ResultShow: level_complete_cash has no entry for career level " +
                            std::to_string(level));
    }
    // Taken after the reward has been added to current_level_cash, so that the payment includes
    // it.
    level_cash = LevelCash();
    DataStorage::Cash(SaturatingAdd(DataStorage::Cash(), level_cash));
    // The level's end: what it earned is made safe now, not at some later save.
    DataStorage::Save();
}

int ResultShow::LevelCash() {
    // Each experience point is worth 10: 700 cash and 30 points give 1000. The saturating helpers
    // keep a huge figure from overflowing into a negative payment.
    return SaturatingAdd(DataStorage::current_level_cash, SaturatingMul(10, DataStorage::ExperiencePoints()));
}

void ResultShow::ShowResult(int value) {
    index = value;
    const float used = used_time ? used_time->GameOverTime() : 0.0f;
    std::ostringstream line;
    line << "used_time.GameOverTime():" << used;
    Debug::Log(line.str());
    // Both casts drop the fraction: 125.5 s gives 2 minutes and 5 seconds.
    m = static_cast<int>(used / 60.0f);
    s = static_cast<int>(std::fmod(used, 60.0f));
    // The figure is shown in metres, so it is the metres driven.
    dist_m = static_cast<int>(distance_km ? distance_km->total_travelled_distance : 0.0f);
    InvokeRepeating(&ResultShow::Show, 0.0f, kStepSeconds);
}

void ResultShow::Show() {
    // The cash and point targets are read afresh on each step, while the time and distance targets
    // stay as ShowResult set them.
    const float levelCash = static_cast<float>(DataStorage::current_level_cash);
    const float points = static_cast<float>(DataStorage::ExperiencePoints());
    const float bonusCash = static_cast<float>(SaturatingMul(10, DataStorage::ExperiencePoints()));

    mint = Closer(mint, static_cast<float>(m));
    secd = Closer(secd, static_cast<float>(s));
    // The seconds lose their sign, so a minus can stand only in front of the minutes.
    timeFormat = TwoDigits(static_cast<int>(mint)) + ":" + TwoDigits(std::abs(static_cast<int>(secd)));
    Write(time, index, timeFormat);
    dist = Closer(dist, static_cast<float>(dist_m));
    Write(distance, index, std::to_string(static_cast<int>(dist)));
    cash = Closer(cash, levelCash);
    // The largest 32-bit int becomes 2147483648 as a float, which no longer fits an int, so a
    // plain cast would be undefined.
    Write(earned_cash, index, std::to_string(SaturatingWhole(cash)));
    experience_points = Closer(experience_points, points);
    Write(xp, index, std::to_string(SaturatingWhole(experience_points)));
    extra_bonus = Closer(extra_bonus, bonusCash);
    Write(bonus, index, std::to_string(SaturatingWhole(extra_bonus)));

    // The distance is left out: it may still be creeping up when the rest has arrived.
    if (mint == static_cast<float>(m) && secd == static_cast<float>(s) && cash == levelCash &&
        experience_points == points && extra_bonus == bonusCash) {
        InvokeRepeating(&ResultShow::TotalCash, 0.0f, kStepSeconds);
        CancelInvoke(&ResultShow::Show);
    }
}

void ResultShow::TotalCash() {
    Debug::Log("level_cash:" + std::to_string(level_cash));
    // The total is set directly, without Closer, so the test below holds on the first run and the
    // repeat ends there.
    t_cash = static_cast<float>(level_cash);
    Write(total_cash, index, std::to_string(SaturatingWhole(t_cash)));
    if (t_cash == static_cast<float>(level_cash)) CancelInvoke(&ResultShow::TotalCash);
}

void ResultShow::ShowUpdatedResult() {
    StartCoroutine(DoubleRewardAnim());
}

void ResultShow::SetLevelCompleteCash(float value) {
    // minCash is both the figure shown and the running value of the loops in DoubleRewardAnim;
    // SetTotalCash shares it.
    minCash = value;
    Write(earned_cash, index, std::to_string(SaturatingWhole(value)));
}

void ResultShow::SetTotalCash(float value) {
    minCash = value;
    Write(total_cash, index, std::to_string(SaturatingWhole(value)));
}

// With a reward of 500, cash of 700 that already includes it and 30 points, the level's cash rises
// to 1200, level_cash from 1000 to 1500, and the balance by 500. Balance and save come before the
// first wait, so leaving during the animation does not lose the reward. If no reward applies, the
// figures stay equal and both loops are skipped.
Routine ResultShow::DoubleRewardAnim() {
    prevLevelCash = static_cast<float>(DataStorage::current_level_cash);
    prevTotalCash = static_cast<float>(level_cash);

    if (DataStorage::level_complete) {
        const int level = DataStorage::current_level;
        if (level >= 0 && level < static_cast<int>(level_complete_cash.size()))
            DataStorage::current_level_cash =
                SaturatingAdd(DataStorage::current_level_cash, level_complete_cash[level]);
    }
    level_cash = LevelCash();
    // The video doubles the completion cash only: the rest of the payment was credited at the level's end.
    DataStorage::Cash(SaturatingAdd(DataStorage::Cash(), SaturatingSub(DataStorage::current_level_cash,
                                                                       SaturatingWhole(prevLevelCash))));
    DataStorage::Save();

    SetLevelCompleteCash(prevLevelCash);
    maxCash = static_cast<float>(DataStorage::current_level_cash);
    while (minCash < maxCash) {
        // Each frame covers the fraction lerpSpeed of what is left: at 0.1, 700 moves towards 1200
        // by way of 750 and 795.
        SetLevelCompleteCash(minCash + (maxCash - minCash) * lerpSpeed);
        co_await NextFrame();
    }
    SetLevelCompleteCash(maxCash);
    SetHighlight(earned_cash, index, true);
    co_await WaitSeconds(3.0f);
    SetHighlight(earned_cash, index, false);

    // Resets minCash from the level's cash to the old total; without this the second loop would
    // start from the wrong figure.
    SetTotalCash(prevTotalCash);
    maxCash = static_cast<float>(level_cash);
    while (minCash < maxCash) {
        SetTotalCash(minCash + (maxCash - minCash) * lerpSpeed);
        co_await NextFrame();
    }
    SetTotalCash(maxCash);
    SetHighlight(total_cash, index, true);
    co_await WaitSeconds(3.0f);
    SetHighlight(total_cash, index, false);
}

}  // namespace game
