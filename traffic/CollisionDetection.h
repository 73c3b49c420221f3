#pragma once
// On objects the bus can run into: each collision of the bus (tag "Player") driving faster than speedRange
// either way costs 50 XP, except in a bonus level.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
struct Collision;
}

namespace game {

class MessagePopUp;

class CollisionDetection : public platform::Component {
public:
    // The MessagePopUp on "EventHandling", found when the scene starts.
    platform::Ref<MessagePopUp> message;
    // Speed (m/s, either direction) at or below which a collision is free.
    float speedRange = 1.0f;

    void Start() override;
    // Judges a collision with the bus.
    void OnCollisionEnter(platform::Collision& collision) override;
};

}  // namespace game
