#pragma once
// On the bus (its root or an object below it that has the bus's trigger volume): a pedestrian (an object on
// the layer "Passenger") touched while the bus drives forward faster than 1 m/s, outside pick-up and drop-off
// time, fails the level 1 s later. It also switches agent areas on while the bus is inside them.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class Collider;
}

namespace game {

class GameManager;

class CivilianCollision : public platform::Component {
public:
    // Forward speed (m/s) above which a pedestrian hit fails the level.
    static constexpr float kHitSpeed = 1.0f;
    // Seconds between the hit and the failure panel.
    static constexpr float kFailDelay = 1.0f;
    // Child of the failure panel that says a pedestrian was hit.
    static constexpr int kNoticeChild = 3;

    // The GameManager on "EventHandling", found when the scene starts.
    platform::Ref<GameManager> manager;

    void Start() override;
    // A pedestrian hit schedules LevelFail; otherwise an agent area is switched on.
    void OnTriggerEnter(platform::Collider& other) override;
    // An agent area left is switched off.
    void OnTriggerExit(platform::Collider& other) override;

    // Opens the failure panel (ActivePanel(2)) and shows its pedestrian notice (child 3).
    void LevelFail();
};

}  // namespace game
