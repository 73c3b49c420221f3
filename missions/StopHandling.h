#pragma once
// One bus stop of a career level, on the scene object "Stop" + its number (from 0). Child 0 holds the waiting
// civilians, child 1 receives the minimap marker, the child "Drop" is the alighting volume at the kerb. Only
// the first stop is active when the level opens; each stop switches on the next when its doors open.
//
// When the doors open the waiting civilians walk into the bus and the stop's leaving riders step out one by
// one; the passenger volumes count them in, and the last arrival offers the door-close button.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace game {

class BusPassenger;
class ParkingTarget;
class PassengerDropCount;

class StopHandling : public platform::Component {
public:
    // The next stop object, switched on when this stop's doors open; none on the last stop.
    platform::Ref<platform::GameObject> next_parking;
    // Walkers still to arrive at the stop being served (boarders plus leavers); one value for all stops,
    // rewritten at every door opening and never reset at level start.
    static inline int count_passenger = 0;
    // On "EventHandling" (the table only when the bus has a boarding volume).
    platform::Ref<PassengerDropCount> drop_count;
    platform::Ref<BusPassenger> bus_passenger;
    platform::Ref<ParkingTarget> target;
    // The bus's "DropPassenger" child: the riders who will leave, inactive until they step out.
    platform::Ref<platform::GameObject> drop_passenger;
    // The bus's boarding volume "Trigger"/"Pick": where the boarders walk to.
    platform::Ref<platform::GameObject> pick;
    // The bus (tag "Player").
    platform::Ref<platform::GameObject> player;

    // The stop starts: finds the bus and "EventHandling", puts the minimap marker on child 1.
    void Start() override;
    // The doors opened: civilians walk to the bus, the count is set, the next stop (or level end) is
    // arranged, the leavers' seats empty and the leavers' routine starts.
    void CivilianMove();
    // After 1 s, one leaving rider every 1.5 s steps out of the bus and walks to the stop's "Drop" volume.
    platform::Routine waitForDropPassenger();

    // Fresh-launch value of count_passenger.
    static void ResetStatics() { count_passenger = 0; }
};

}  // namespace game
