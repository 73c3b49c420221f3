/*
 * Ends a level through gm->ActivePanel() and checks two results separately: the balance in
 * DataStorage, which is paid at once, and the figures on the panel, which count up over later
 * frames. Panel 2 uses element 0 of the figure lists and panel 3 uses element 1. XP has to be set
 * after Build(), since a level start puts it back to 0. RunCountUp() then steps frames until the
 * figures have settled.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <string>
#include <thread>

#include "LevelFixture.h"
#include "level/XPHandling.h"
#include "platform/settings/KeyValueStore.h"
#include "platform/analytics/Analytics.h"
#include "services/RewardedVideoHandler.h"

using namespace platform;

namespace game {
namespace {

class ResultShowTest : public LevelFixture {
public:
    // The count-up runs as two scheduled callbacks, Show and then TotalCash; while either is
    // pending the figures can still change.
    bool Counting() const {
        return result->IsInvoking(&ResultShow::Show) || result->IsInvoking(&ResultShow::TotalCash);
    }
    // The 500 frames bound the wait, so a count-up that never ends fails instead of hanging. A
    // failed ASSERT leaves only this helper, and the calling test goes on.
    void RunCountUp() {
        for (int i = 0; i < 500 && Counting(); ++i) Step(kFrame);
        ASSERT_FALSE(Counting());
    }
};

TEST_F(ResultShowTest, PaymentAndCountUpOnTheFailureAndCompletionPanels) {
    struct Case {
        const char* what;
        bool lastStopServed;
        int panel, element;
        int cashAfter;
        const char *earned, *points, *bonus, *total;
    };
    // Failed: 1000 earned + 30 XP x 10 = 1300 shown, and 1400 stored with the 100 held before.
    // Completed: 2000 more for completion gives 3300 shown and 3400 stored.
    const Case cases[] = {
        {"failed after two pickups and 30 XP", false, 2, 0, 1400, "1000", "30", "300", "1300"},
        {"completed with 2000 completion cash", true, 3, 1, 3400, "3000", "30", "300", "3300"},
    };
    for (const Case& c : cases) {
        // The framework runs SetUp() once per test, so each row calls it again before building its
        // own level.
        SetUp();
        DataStorage::Cash(100);
        Build();
        DataStorage::current_level_cash = 1000;
        DataStorage::ExperiencePoints(30);
        DataStorage::level_complete = c.lastStopServed;

        gm->ActivePanel(c.panel);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DataStorage::Cash(), c.cashAfter);
        EXPECT_EQ(result->index, c.element);
        RunCountUp();
        EXPECT_EQ(Figure(result->earned_cash, c.element), c.earned);
        EXPECT_EQ(Figure(result->xp, c.element), c.points);
        EXPECT_EQ(Figure(result->bonus, c.element), c.bonus);
        EXPECT_EQ(Figure(result->total_cash, c.element), c.total);
        // 1 - element is the other panel's figure, which has to stay empty.
        EXPECT_EQ(Figure(result->total_cash, 1 - c.element), "");
    }
}

TEST_F(ResultShowTest, PaymentStopsAtTheLargestBalance) {
    // A balance near the limit, and XP whose tenfold is past it: the sums stop at the limit, shown in full.
    struct Case {
        int cash, xp;
        int cashAfter;
        const char* bonus;
    };
    // Row one passes the limit only in the sum: 2147483000 + 3000 + 300. In row two the bonus
    // alone passes it, as 429496729 x 10 is above INT_MAX. Row three starts with both values full.
    const Case cases[] = {
        {2147483000, 30, INT_MAX, "300"},
        {100, INT_MAX / 5, INT_MAX, "2147483647"},
        {INT_MAX, INT_MAX, INT_MAX, "2147483647"},
    };
    for (const Case& c : cases) {
        SetUp();
        DataStorage::Cash(c.cash);
        Build();
        DataStorage::current_level_cash = 1000;
        DataStorage::ExperiencePoints(c.xp);
        DataStorage::level_complete = true;
        gm->ActivePanel(3);
        SCOPED_TRACE(std::to_string(c.cash) + " cash, " + std::to_string(c.xp) + " XP");
        EXPECT_EQ(DataStorage::Cash(), c.cashAfter);
        RunCountUp();
        EXPECT_EQ(Figure(result->bonus, 1), c.bonus);
        // The reward type has to be set before VideoComplete(), which acts on it. With the balance
        // already full, the extra completion cash must not wrap it round.
        RewardedVideoHandler::m_RewardedVideoType = RewardedVideoType::DoubleYourReward;
        gm->VideoComplete();
        EXPECT_EQ(DataStorage::Cash(), INT_MAX);
    }

    // XP gains and losses stop at the limit too, and losses at 0.
    XPHandling xp;
    DataStorage::ExperiencePoints(INT_MAX - 5);
    xp.UpdateXP(10, 1);
    EXPECT_EQ(DataStorage::ExperiencePoints(), INT_MAX);
    xp.UpdateXP(INT_MAX, INT_MAX);
    EXPECT_EQ(DataStorage::ExperiencePoints(), INT_MAX);
    xp.UpdateXP(INT_MIN, 1);
    EXPECT_EQ(DataStorage::ExperiencePoints(), 0);
    // XP is already 0 here, so staying at 0 shows that a negative second argument turns the huge
    // amount into a loss.
    xp.UpdateXP(INT_MAX, -2);
    EXPECT_EQ(DataStorage::ExperiencePoints(), 0);
}

TEST_F(ResultShowTest, APaymentRefusedByALockedFileReachesItAtTheLevelsEnd) {
    // Another program holds the store's file while the level ends; it lets go a moment later.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("result-lock-" + std::to_string(getpid()));
    // Clears what an earlier run with the same process id may have left; the id in the name keeps
    // parallel runs apart.
    std::filesystem::remove_all(dir);
    const std::filesystem::path file = dir / "settings.db";
    ASSERT_TRUE(KeyValueStore::Open(file).IsPersistent());
    DataStorage::Cash(100);
    Build();
    DataStorage::current_level_cash = 1000;
    DataStorage::level_complete = true;

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock straight away, without waiting for a first write,
    // so the store's own writes are refused until the COMMIT.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // The lock is let go from a second thread because this one is busy inside ActivePanel(). The
    // join below comes before sqlite3_close(), so the connection is not closed while in use.
    std::thread release([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    gm->ActivePanel(3);
    release.join();
    sqlite3_close(other);
    EXPECT_EQ(DataStorage::Cash(), 3100);
    EXPECT_EQ(KeyValueStore::Current().PendingWrites(), 0u) << KeyValueStore::Current().LastMessage();

    // The file has it, as the next launch sees it.
    KeyValueStore::ResetForTests();
    // A newly opened store has to read the value from disk, so memory held by the old one cannot
    // hide a lost write.
    EXPECT_EQ(KeyValueStore::OpenFile(file)->GetInt("Cash"), 3100);
    std::filesystem::remove_all(dir);
}

TEST_F(ResultShowTest, TimeAndDistanceFigures) {
    DataStorage::current_mode = 1;
    Build();
    clock->time = 65.7f;
    odometer->total_travelled_distance = 50.9f;
    gm->ActivePanel(2);
    EXPECT_TRUE(Debug::Contains("used_time.GameOverTime():65.7"));
    // 65.7 s splits into 1 minute and 5 seconds, with the fraction cut off, not rounded.
    EXPECT_EQ(result->m, 1);
    EXPECT_EQ(result->s, 5);
    // Shown in metres: the metres driven (not three times them).
    EXPECT_EQ(result->dist_m, 50);
    RunCountUp();
    EXPECT_EQ(Figure(result->time, 0), "01:05");
    // The distance is not waited for; it keeps closing in only while the other figures count.
    EXPECT_GE(std::stoi(Figure(result->distance, 0)), 45);
}

TEST_F(ResultShowTest, NothingEarnedEndsOnTheFirstStepAndShowsZero) {
    Build();
    gm->ActivePanel(2);
    // Single ticks are used because the number of steps matters: the first ends Show, the second
    // ends TotalCash.
    Engine::Tick(kFrame);
    EXPECT_FALSE(result->IsInvoking(&ResultShow::Show));
    EXPECT_EQ(Figure(result->time, 0), "00:00");
    Engine::Tick(kFrame);
    EXPECT_FALSE(result->IsInvoking(&ResultShow::TotalCash));
    EXPECT_EQ(Figure(result->total_cash, 0), "0");
    EXPECT_EQ(DataStorage::Cash(), 0);
}

TEST_F(ResultShowTest, DoubleRewardReplaysTheCompletionCashAndCreditsItOnce) {
    Build();
    DataStorage::current_level_cash = 1000;
    DataStorage::level_complete = true;
    gm->ActivePanel(3);
    RunCountUp();
    ASSERT_EQ(Figure(result->earned_cash, 1), "3000");
    ASSERT_EQ(DataStorage::Cash(), 3000);

    RewardedVideoHandler::m_RewardedVideoType = RewardedVideoType::DoubleYourReward;
    gm->VideoComplete();
    EXPECT_FALSE(Shown(gm->doubleYourRewardButton));
    // 3000 + 2000 completion cash, stored before the figures on the panel have caught up.
    EXPECT_EQ(DataStorage::Cash(), 5000);
    const AnalyticsEvent& done = Analytics::Events().back();
    EXPECT_EQ(done.name, "RewardedVideo:LevelComplete_Panel:DoubleYourReward_VideoCompleted");
    EXPECT_EQ(done.value, 4000.0f);

    // Earned cash climbs from 3000 to 5000, one step a frame, then stays highlighted for 3 s.
    const int first = std::stoi(Figure(result->earned_cash, 1));
    // Strict bounds on both sides show that the climb has started but not jumped to its end.
    EXPECT_GT(first, 3000);
    EXPECT_LT(first, 5000);
    for (int i = 0; i < 100 && !Highlight(result->earned_cash, 1)->activeSelf(); ++i) Step(kFrame);
    EXPECT_EQ(Figure(result->earned_cash, 1), "5000");
    EXPECT_EQ(Figure(result->total_cash, 1), "3000");
    // 2.9 s is just inside the 3 s highlight; the 0.2 s below carries it past the end.
    Step(2.9f);
    EXPECT_TRUE(Highlight(result->earned_cash, 1)->activeSelf());
    Step(0.2f);
    EXPECT_FALSE(Highlight(result->earned_cash, 1)->activeSelf());

    // Then the total grows by one completion cash, highlighted the same way.
    const int total = std::stoi(Figure(result->total_cash, 1));
    // The total may or may not have taken its first step by now, so 3000 itself is allowed.
    EXPECT_GE(total, 3000);
    EXPECT_LT(total, 5000);
    for (int i = 0; i < 100 && !Highlight(result->total_cash, 1)->activeSelf(); ++i) Step(kFrame);
    EXPECT_EQ(Figure(result->total_cash, 1), "5000");
    Step(3.1f);
    EXPECT_FALSE(Highlight(result->total_cash, 1)->activeSelf());
    EXPECT_EQ(result->RunningCoroutines(), 0);
    // Unchanged since the video ended, so replaying the figures credits nothing more.
    EXPECT_EQ(DataStorage::Cash(), 5000);
}

}  // namespace
}  // namespace game
