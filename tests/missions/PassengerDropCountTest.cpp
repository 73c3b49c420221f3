// The riders-leaving table and the seated figures.

#include "TestSupport.h"
#include "data/DataStorage.h"
#include "missions/BusPassenger.h"
#include "missions/PassengerDropCount.h"
#include "platform/core/Core.h"

namespace game {
namespace {

using platform::GameObject;

class PassengerDropCountTest : public GameTest {};

TEST_F(PassengerDropCountTest, TableMatchesEveryLevelAndStop) {
    // Rows are career levels and columns are values of count_stop. Column 0 is zero in every row;
    // level 4 at stop 3, for example, lets 5 riders off.
    constexpr int kExpected[10][10] = {
        {0, 2, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 3, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 4, 0, 0, 0, 0, 0, 0, 0},
        {0, 4, 0, 3, 0, 0, 0, 0, 0, 0}, {0, 1, 2, 5, 4, 0, 0, 0, 0, 0}, {0, 1, 3, 4, 3, 6, 0, 0, 0, 0},
        {0, 0, 3, 6, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 2, 5, 5, 0, 0, 0, 0}, {0, 0, 0, 0, 5, 5, 0, 3, 0, 0},
        {0, 0, 0, 0, 0, 0, 4, 5, 6, 2},
    };
    GameObject* events = GameObject::Create("EventHandling");
    auto* table = events->AddComponent<PassengerDropCount>();
    for (const auto& row : table->drop_count)
        for (int cell : row) EXPECT_EQ(cell, 0) << "empty until the scene starts";
    // The table is filled during this first tick; a DropCount before it would read only zeros.
    platform::Engine::Tick(0.02f);

    for (int level = 0; level < 10; ++level)
        for (int stop = 0; stop < 10; ++stop) {
            DataStorage::current_level = level;
            DataStorage::count_stop = stop;
            EXPECT_EQ(table->DropCount(), kExpected[level][stop]) << "level " << level << " stop " << stop;
        }
}

TEST_F(PassengerDropCountTest, OutsideTheTableNobodyLeaves) {
    auto* table = GameObject::Create("EventHandling")->AddComponent<PassengerDropCount>();
    platform::Engine::Tick(0.02f);
    // Each pair lies just past one edge: level -1, stop 10, level 10 and stop -1. All must give 0
    // rather than read beyond the array.
    for (auto [level, stop] : {std::pair{-1, 1}, {9, 10}, {10, 1}, {0, -1}}) {
        DataStorage::current_level = level;
        DataStorage::count_stop = stop;
        EXPECT_EQ(table->DropCount(), 0) << level << "/" << stop;
    }
}

class BusPassengerTest : public GameTest {
protected:
    // Seats start hidden, and the tick lets BusPassenger start with the bus already in place.
    // Anything its start depends on, such as bonus_level, must be set before this call.
    void Build(int figures) {
        GameObject* bus = GameObject::Create("Bus");
        bus->setTag("Player");
        seats = GameObject::Create("Passenger", &bus->transform());
        for (int i = 0; i < figures; ++i) GameObject::Create("Seat", &seats->transform())->SetActive(false);
        passengers = GameObject::Create("EventHandling")->AddComponent<BusPassenger>();
        platform::Engine::Tick(0.02f);
    }
    // One flag per seat in child order, which is also the order in which seats are filled and
    // emptied.
    std::vector<bool> Shown() const {
        std::vector<bool> out;
        for (platform::Transform* c : seats->transform().children())
            out.push_back(c->gameObject()->activeSelf());
        return out;
    }
    GameObject* seats = nullptr;
    BusPassenger* passengers = nullptr;
};

// Two indices move forward through the seats, one for boarding and one for leaving. After 3 on, 2
// off and 1 on they stand at 4 and 2, so seats 2 and 3 are taken and the freed seats 0 and 1 are
// not used again.
TEST_F(BusPassengerTest, FirstToBoardIsFirstToLeave) {
    Build(4);
    passengers->UpdatePassenger(3, true);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true, false}));
    passengers->UpdatePassenger(2, false);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true, false}));
    passengers->UpdatePassenger(1, true);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true, true}));
    EXPECT_EQ(passengers->active_index, 4);
    EXPECT_EQ(passengers->deactive_index, 2);
}

TEST_F(BusPassengerTest, MoreRidersThanSeatsChangesNothingBeyondTheLast) {
    Build(2);
    passengers->UpdatePassenger(3, true);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, true}));
    // The index counts riders, not seats, so it goes on to 3 although only two figures exist.
    EXPECT_EQ(passengers->active_index, 3);
}

TEST_F(BusPassengerTest, BonusLevelsHaveNoSeatedFigures) {
    DataStorage::bonus_level = 1;
    Build(2);
    // The Passenger object does exist under the bus here, yet the reference stays null, and
    // UpdatePassenger has to cope with that.
    EXPECT_FALSE(passengers->bus_passengers);
    passengers->UpdatePassenger(1, true);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false}));
}

}  // namespace
}  // namespace game
