#pragma once
// How many riders leave the bus at each stop of each career level. Row = career level, column = stops
// already served in the level (the stop being served), cell = riders leaving there. Nobody leaves at the
// first stop of a level.

#include <array>

#include "platform/core/Component.h"

namespace game {

class PassengerDropCount : public platform::Component {
public:
    static constexpr int kLevels = 10;
    static constexpr int kStops = 10;

    using Table = std::array<std::array<int, kStops>, kLevels>;
    // The riders leaving at each stop of each career level; the content checks read it too.
    static const Table kDropCount;

    // [level][stop]; every cell 0 at construction, filled when the scene starts.
    Table drop_count{};

    // Fills the table.
    void Start() override;
    // Riders leaving at the stop being served: cell [DataStorage::current_level][DataStorage::count_stop];
    // 0 outside the table (a bonus level or free mode).
    int DropCount() const;
};

}  // namespace game
