/*
 * Runs the level clock through its start and stop, its display, the time's-up panel and the time
 * reward. A career level counts down from 90 s, while free mode and bonus levels count up from 0,
 * and both wait for the engine. Several tests set clock->time directly to get near an edge and
 * then step one frame, so the text shows the value after that frame.
 */
#include <gtest/gtest.h>

#include "LevelFixture.h"

using namespace platform;

namespace game {
namespace {

class TimeSystemTest : public LevelFixture {};

TEST_F(TimeSystemTest, CareerClockWaitsForTheEngineThenCountsDown) {
    Build();
    EXPECT_FLOAT_EQ(clock->time, 90.0f);
    EXPECT_FLOAT_EQ(clock->total_time, 90.0f);
    Step(1.0f);
    // The text placed in the scene stays until the clock first runs.
    EXPECT_EQ(timerText->text, kSceneTimerText);

    gm->ToggleEngine();
    Step(kFrame);
    // One 0.02 s frame leaves 89.98 s, which is cut to 01:29.
    EXPECT_EQ(timerText->text, "01:29");
    // 29.92 s used leaves 60.08 s, so no offer yet; 0.2 s more leaves 59.88 s and the button
    // appears.
    Step(29.9f);
    EXPECT_FALSE(Shown(gm->GetMoreTimeButton));
    Step(0.2f);
    EXPECT_TRUE(Shown(gm->GetMoreTimeButton));

    // Stopping the engine freezes clock and display.
    gm->ToggleEngine();
    const float frozen = clock->time;
    const std::string shown = timerText->text;
    Step(2.0f);
    EXPECT_EQ(clock->time, frozen);
    EXPECT_EQ(timerText->text, shown);
}

TEST_F(TimeSystemTest, DisplayTruncatesMinutesAndSeconds) {
    Build();
    clock->TimeStopResume(true);
    // Clock value before one 0.02 s frame, and the text after it.
    const std::pair<float, const char*> cases[] = {
        {90.0f, "01:29"}, {60.02f, "01:00"},   {59.52f, "00:59"},
        {0.42f, "00:00"}, {6060.5f, "101:00"}, {5999.0f, "99:58"},
    };
    // 60.02 becomes 60.00 and still shows 01:00. 6060.5 becomes 6060.48, shown as 101:00, since
    // minutes do not roll over into hours.
    for (auto [before, text] : cases) {
        clock->time = before;
        Step(kFrame);
        EXPECT_EQ(timerText->text, text) << "from " << before;
        EXPECT_EQ(clock->timeFormat, text);
    }
}

TEST_F(TimeSystemTest, TimesUpOpensTheOfferOnceAndKeepsTheClockStopped) {
    Build();
    gm->ToggleEngine();
    // The first frame leaves 0.01 s and the second goes below zero, which opens the panel.
    clock->time = 0.03f;
    Step(kFrame);
    EXPECT_FALSE(PanelShown(1));
    Step(kFrame);

    EXPECT_TRUE(PanelShown(1));
    EXPECT_TRUE(Child(gm->dialogues, 1)->transform().GetChild(0)->gameObject()->activeSelf());
    EXPECT_FALSE(Child(gm->dialogues, 1)->transform().GetChild(1)->gameObject()->activeSelf());
    EXPECT_EQ(gm->reward_type, 0);
    EXPECT_FALSE(ClockRunning());
    EXPECT_LE(clock->time, 0.0f);
    EXPECT_EQ(timerText->text, "00:00");

    const float last = clock->time;
    // The panel is closed by hand, so a clock still checking for the end would open it again.
    Panel(1)->SetActive(false);
    Step(2.0f);
    EXPECT_FALSE(PanelShown(1));
    EXPECT_EQ(clock->time, last);
}

TEST_F(TimeSystemTest, TimeRewardSetsTheClockAndCountsThrownAwayTimeAsUsed) {
    Build();
    gm->ToggleEngine();
    clock->time = 45.0f;
    Step(kFrame);
    ASSERT_TRUE(Shown(gm->GetMoreTimeButton));

    clock->ResetTime(gm->timeReward);
    EXPECT_EQ(timerText->text, "02:00");
    EXPECT_FALSE(Shown(gm->GetMoreTimeButton));
    EXPECT_TRUE(ClockRunning());
    // The reward adds 120 s to the total: 90 + 120 = 210. With 120 s on the clock, 210 - 120 = 90
    // s count as used, although only about 45 s were driven.
    EXPECT_FLOAT_EQ(clock->total_time, 210.0f);
    EXPECT_FLOAT_EQ(clock->GameOverTime(), 90.0f);
    Step(10.0f);
    EXPECT_NEAR(clock->GameOverTime(), 100.0f, 0.01f);
}

TEST_F(TimeSystemTest, FreeModeAndBonusLevelsCountUpWithoutOffers) {
    struct Case {
        int mode, level, bonus;
    };
    for (Case c : {Case{1, 0, -1}, Case{0, -1, 2}}) {
        SetUp();
        DataStorage::current_mode = c.mode;
        DataStorage::current_level = c.level;
        DataStorage::bonus_level = c.bonus;
        Build();
        EXPECT_EQ(clock->time, 0.0f);
        gm->ToggleEngine();
        // Long enough to pass the one-minute mark, where a career level would offer more time.
        Step(70.5f);
        EXPECT_EQ(timerText->text, "01:10");
        EXPECT_FALSE(Shown(gm->GetMoreTimeButton));
        EXPECT_FALSE(PanelShown(1));
        EXPECT_NEAR(clock->GameOverTime(), 70.5f, 0.05f);
    }
}

}  // namespace
}  // namespace game
