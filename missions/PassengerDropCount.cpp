/*
 * Looks up how many riders leave at the current stop, taking level and stop from DataStorage at
 * each call.
 */
#include "missions/PassengerDropCount.h"

#include "data/DataStorage.h"

namespace game {

// Level 4, stop 3 is the fifth row, fourth column: 5 riders leave.
const PassengerDropCount::Table PassengerDropCount::kDropCount = {{
    {0, 2, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 3, 0, 0, 0, 0, 0, 0, 0},
    {0, 1, 4, 0, 0, 0, 0, 0, 0, 0},
    {0, 4, 0, 3, 0, 0, 0, 0, 0, 0},
    {0, 1, 2, 5, 4, 0, 0, 0, 0, 0},
    {0, 1, 3, 4, 3, 6, 0, 0, 0, 0},
    {0, 0, 3, 6, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 2, 5, 5, 0, 0, 0, 0},
    {0, 0, 0, 0, 5, 5, 0, 3, 0, 0},
    {0, 0, 0, 0, 0, 0, 4, 5, 6, 2},
}};

void PassengerDropCount::Start() {
    // DropCount reads this copy, so it gives 0 for every stop until Start has run.
    drop_count = kDropCount;
}

int PassengerDropCount::DropCount() const {
    const int level = DataStorage::current_level;
    const int stop = DataStorage::count_stop;
    if (level < 0 || level >= kLevels || stop < 0 || stop >= kStops) return 0;
    return drop_count[level][stop];
}

}  // namespace game
