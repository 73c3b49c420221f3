#pragma once
// The smallest user of the cross-promotion button: shows it at location as soon as the scene starts.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class GameObject;
}

namespace game {

class Demo : public platform::Component {
public:
    platform::Ref<platform::GameObject> location;

    void Start() override;
};

}  // namespace game
