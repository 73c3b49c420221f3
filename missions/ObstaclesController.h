#pragma once
// Road blocks that depend on the bus's heading. Its children are the blocks, each with a DirectionChecker;
// after every turn the blocks of the group opposite the new heading are switched off and the other three
// groups on. Until the first turn the blocks keep the level data's state.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace game {

class ObstaclesController : public platform::Component {
public:
    // The blocks per allowed direction; empty at construction, filled when the scene starts.
    std::vector<platform::Ref<platform::GameObject>> objectsDirection_0;
    std::vector<platform::Ref<platform::GameObject>> objectsDirection_90;
    std::vector<platform::Ref<platform::GameObject>> objectsDirection_180;
    std::vector<platform::Ref<platform::GameObject>> objectsDirection_270;

    // Sorts the children into the four groups by their allowedDirection, in child order.
    void Start() override;
    // The bus now heads direction (0, 90, 180, 270 degrees): the opposite group off, the others on; any
    // other value switches all four off.
    void ActivateObstacles(int direction);
};

}  // namespace game
