#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/core/Core.h"
#include "platform/os/LocalDate.h"
#include "platform/settings/KeyValueStore.h"
#include "services/UpdateManager.h"

using platform::CalendarDate;
using platform::KeyValueStore;
using platform::LocalDate;

namespace game {
namespace {

class UpdateManagerTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        manager = platform::GameObject::Create("CP")->AddComponent<UpdateManager>();
        manager->redownload.Subscribe([this] { ++redownloads; });
    }
    // One calendar check on `today` with "weeklyUpdate" = stored (after a first run).
    void CheckOn(CalendarDate today, int stored) {
        KeyValueStore::Current().SetInt("DailyCounter", 0);
        KeyValueStore::Current().SetInt("weeklyUpdate", stored);
        LocalDate::SetTodayForTests(LocalDate::FromCivil(today));
        manager->CheckForDayUpdate();
    }
    UpdateManager* manager = nullptr;
    int redownloads = 0;
};

TEST_F(UpdateManagerTest, FirstRunOnlyRemembersTheDay) {
    LocalDate::SetTodayForTests(LocalDate::FromCivil(2026, 12, 26));
    manager->CheckForDayUpdate();
    EXPECT_EQ(redownloads, 0);
    EXPECT_TRUE(KeyValueStore::Current().HasKey("DailyCounter"));
    EXPECT_EQ(KeyValueStore::Current().GetInt("DailyCounter"), 0);
    EXPECT_EQ(KeyValueStore::Current().GetInt("weeklyUpdate"), 26);
}

// Re-download once at least seven days have passed since the stored day, within a month and across month
// and year ends (leap years counted); the stored day then becomes today's.
TEST_F(UpdateManagerTest, RedownloadsAWeekAfterTheStoredDay) {
    struct Case {
        CalendarDate today;
        int stored;
        bool due;
    };
    const std::vector<Case> cases = {
        {{2026, 6, 10}, 3, true},    // the written example: 3rd to 10th
        {{2026, 6, 9}, 3, false},    // six days
        {{2026, 6, 3}, 3, false},    // same day
        {{2026, 6, 30}, 1, true},
        {{2026, 2, 4}, 28, true},    // 28 Jan to 4 Feb: 7 days
        {{2026, 2, 3}, 28, false},   // 6 days
        {{2026, 1, 4}, 28, true},    // 28 Dec to 4 Jan across the year end
        {{2026, 1, 3}, 28, false},
        {{2026, 3, 5}, 27, false},   // 27 Feb 2026 to 5 Mar: 6 days
        {{2028, 3, 5}, 27, true},    // 27 Feb 2028 (a leap year) to 5 Mar: 7 days
        {{2026, 5, 7}, 30, true},    // 30 Apr (a 30-day month) to 7 May: 7 days
        {{2026, 5, 6}, 30, false},
        {{2026, 3, 1}, 31, true},    // a 31st February never had: at least two months back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " -> " + std::to_string(c.today.year) + "-" +
                     std::to_string(c.today.month) + "-" + std::to_string(c.today.day));
        redownloads = 0;
        CheckOn(c.today, c.stored);
        EXPECT_EQ(redownloads, c.due ? 1 : 0);
        EXPECT_EQ(KeyValueStore::Current().GetInt("weeklyUpdate"), c.due ? c.today.day : c.stored);
        EXPECT_EQ(KeyValueStore::Current().GetInt("DailyCounter"), c.due ? 1 : 0);
    }
}

TEST_F(UpdateManagerTest, DailyCounterWrapsAtSeven) {
    KeyValueStore::Current().SetInt("DailyCounter", 6);
    manager->RedownloadFile();
    EXPECT_EQ(redownloads, 1);
    EXPECT_EQ(KeyValueStore::Current().GetInt("DailyCounter"), 0);
}

}  // namespace
}  // namespace game
