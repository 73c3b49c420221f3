#pragma once
// Marks a road block with the bus heading it belongs to; read by its parent ObstaclesController.

#include "platform/core/Component.h"

namespace game {

class DirectionChecker : public platform::Component {
public:
    // 0, 90, 180 or 270 degrees (level data); any other value keeps the block out of every group.
    int allowedDirection = 0;
};

}  // namespace game
