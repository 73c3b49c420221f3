#pragma once
// One of the bus's two stop-bay sensors, "FrontTrigger" and "BackTrigger", two levels below the bus root. A
// stop bay carries two volumes of the same names. When both sensors sit in their namesakes and the bus moves
// slower than 4 m/s either way at an entry event, the doors are offered and the bay is removed; both sitting
// in the crossed volumes (the bus faces backwards) gives the wrong-direction message instead.
//
// The speed is tested only at entry events: a bus that comes to rest inside after entering too fast is
// accepted at the next entry event of either sensor while both are inside.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace platform {
class Collider;
class VehicleController;
}  // namespace platform

namespace game {

class DoorsHandling;
class MessagePopUp;

class ParkingHandling : public platform::Component {
public:
    // Sensors inside a bay volume of their own name, at most 2; shared by both sensors, never reset at
    // level start.
    static inline int count = 0;
    // Sensors inside a bay volume of the other name, at most 2; shared, never reset at level start.
    static inline int wrongCount = 0;
    // On "EventHandling".
    platform::Ref<DoorsHandling> door;
    // On the sensor's grandparent, the bus root.
    platform::Ref<platform::VehicleController> vc;
    // On the same object as door.
    platform::Ref<MessagePopUp> message;

    // Finds door, message and the bus's vehicle component.
    void Start() override;
    // A volume entered the sensor: counts it and applies the arrival and wrong-direction tests.
    void OnTriggerEnter(platform::Collider& other) override;
    // A volume left the sensor: uncounts it.
    void OnTriggerExit(platform::Collider& other) override;

    // Fresh-launch values of both counters.
    static void ResetStatics() {
        count = 0;
        wrongCount = 0;
    }

private:
    // The bay volume of this sensor's own name that it last entered and has not left.
    platform::Ref<platform::GameObject> bay_;
};

}  // namespace game
