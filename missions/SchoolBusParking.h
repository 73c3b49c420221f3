#pragma once
// One of the two volumes of a parking spot, named after one of the bus's two sensors ("FrontTrigger",
// "BackTrigger"). When both sensors sit in their namesakes of a spot and the bus moves slower than 4 m/s
// either way at an entry event, the spot is accepted: 50 XP, then the next spot of the chain is switched on,
// or after the last one the level-complete panel opens 3 s later. An accepted spot is removed.
//
// As in the stop bay, the speed is tested only at entry events.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace platform {
class Collider;
class VehicleController;
}  // namespace platform

namespace game {

class GameManager;
class MessagePopUp;

class SchoolBusParking : public platform::Component {
public:
    // The next spot, switched on when this one is accepted; none on the last spot (level data).
    platform::Ref<platform::GameObject> next_parking;
    // Bus sensors inside a spot volume of their own name, at most 2; shared by all spots, never reset at
    // level start.
    static inline int count = 0;
    // On "EventHandling".
    platform::Ref<GameManager> manager;
    // On the bus (tag "Player").
    platform::Ref<platform::VehicleController> vc;
    // On "EventHandling".
    platform::Ref<MessagePopUp> message;

    void Start() override;
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;
    // After the last spot: waits 3 s, opens the level-complete panel and removes the spot.
    platform::Routine wait();

    static void ResetStatics() { count = 0; }
    // The spot has taken the bus.
    bool accepted() const { return accepted_; }

private:
    // The spot is being accepted; a second entry in the same frame must not pay again.
    bool accepted_ = false;
};

// Puts the minimap's target marker on its own object when it starts (a parking spot of a bonus level).
class BonusTarget : public platform::Component {
public:
    platform::Ref<class ParkingTarget> target;
    void Start() override;
};

}  // namespace game
