#pragma once
// An area (a trigger volume on the same object) whose objects, such as pedestrians, exist only while the bus
// is inside it. The bus's collision handling switches it on and off.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace game {

class AgentsAreaController : public platform::Component {
public:
    // The area's objects (level data).
    std::vector<platform::Ref<platform::GameObject>> m_objectsToEnable;

    // The area's objects start switched off.
    void Awake() override;
    // Switches every object of m_objectsToEnable on (true) or off (false).
    void LockArea(bool shouldEnable);
};

}  // namespace game
