#pragma once
// The purpose of a rewarded video: recorded when the video is requested, read by the screen that grants it.

#include <cstdint>

namespace game {

enum class RewardedVideoType : std::int32_t {
    EarnCash = 0,             // menus: cash + DataStorage::cashReward
    UnlockLevel = 1,          // level selection: the next career level
    TimesUp = 2,              // gameplay: time added
    UnlockSteeringWheel = 3,  // menus (persisted) or gameplay (this run)
    UnlockTiltControl = 4,    // as UnlockSteeringWheel
    UnlockMap = 5,            // gameplay: the minimap for this run
    DoubleYourReward = 6,     // gameplay: completion cash doubled
    UnlockFreeMode = 7,       // mode selection: free mode for the next free-mode game
    Fuel = 8,                 // gameplay: fuel refilled
    UpgradeEarnCash = 9,      // vehicle selection: cash, then the upgrade panel
};

}  // namespace game
