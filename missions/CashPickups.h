#pragma once
// Cash lying on the road: the bus's body volume driving through it adds 500 to the level's earnings, shows
// the cash message and removes the pickup.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class Collider;
}

namespace game {

class MessagePopUp;

class CashPickups : public platform::Component {
public:
    static constexpr int kCash = 500;

    // On "EventHandling".
    platform::Ref<MessagePopUp> message;

    // Finds message on "EventHandling".
    void Start() override;
    // A volume tagged "PlayerBody" takes the cash; other volumes are ignored.
    void OnTriggerEnter(platform::Collider& other) override;

private:
    bool taken_ = false;
};

}  // namespace game
