#pragma once
// A volume that registers arriving walkers: the bus's boarding volume "Pick" (boarders vanish into the bus
// and take a seat) and each stop's alighting volume "Drop" (leavers stop and stand on the next of the
// volume's children, the standing spots, in order). A walker counts when it is tagged "Passenger" and bears
// the volume's own object name; the last one of a stop offers the door-close button.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class Collider;
}

namespace game {

class BusPassenger;
class DoorsHandling;

class PassengerTrigger : public platform::Component {
public:
    // On "EventHandling".
    platform::Ref<DoorsHandling> door;
    // The next standing spot (child index) of this volume; never reset within a level.
    int position_index = 0;
    // On "EventHandling".
    platform::Ref<BusPassenger> bus_passenger;

    // Finds door and bus_passenger on "EventHandling".
    void Start() override;
    // A walker arrived: boarding ("Pick") or leaving ("Drop"); anything else is ignored.
    void OnTriggerEnter(platform::Collider& other) override;
};

}  // namespace game
