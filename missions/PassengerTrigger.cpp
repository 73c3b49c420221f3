/*
 * Counts walkers as they reach a boarding or alighting volume, chosen by the volume's object name.
 * Both kinds lower the shared StopHandling::count_passenger, and the walker that brings it to 0
 * triggers the door button. The count must therefore be set before the walkers arrive.
 */
#include "missions/PassengerTrigger.h"

#include "missions/BusPassenger.h"
#include "missions/StopHandling.h"
#include "platform/core/GameObject.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/WalkingCharacter.h"
#include "platform/physics/Collider.h"
#include "vehicle/DoorsHandling.h"

namespace game {

using platform::GameObject;

void PassengerTrigger::Start() {
    if (GameObject* events = GameObject::Find("EventHandling")) {
        door = events->GetComponent<DoorsHandling>();
        bus_passenger = events->GetComponent<BusPassenger>();
    }
}

void PassengerTrigger::OnTriggerEnter(platform::Collider& other) {
    GameObject* walker = other.gameObject();
    const std::string& volume = gameObject()->name();
    // The name test keeps a leaver named "Drop" from being counted by the "Pick" volume, and the
    // reverse.
    if (!walker->CompareTag("Passenger") || walker->name() != volume) return;

    if (volume == "Pick") {
        // Untagged at once, so a second contact before the end-of-frame destroy cannot count it again.
        walker->setTag("Untagged");
        platform::Destroy(walker);
        --StopHandling::count_passenger;
        if (bus_passenger) bus_passenger->UpdatePassenger(1, true);
        if (StopHandling::count_passenger == 0 && door) door->ActiveDoorBtn(1, true);
    } else if (volume == "Drop") {
        // A leaver stays in the scene, so losing the tag is what stops a later contact from
        // counting it again.
        walker->setTag("Untagged");
        --StopHandling::count_passenger;
        // Speed and walking target are cleared before the walker is placed, so neither keeps
        // driving it away from its spot.
        if (auto* agent = walker->GetComponent<platform::NavMeshAgent>()) agent->speed = 0.0f;
        if (auto* legs = walker->GetComponent<platform::WalkingCharacter>()) legs->target = nullptr;
        if (StopHandling::count_passenger == 0 && door) door->ActiveDoorBtn(1, true);
        if (platform::Transform* spot = transform().GetChild(position_index))
            walker->transform().SetPositionAndRotation(spot->position(), spot->rotation());
        // The first leaver takes child 0, the second child 1; the index advances even if no spot
        // was returned.
        ++position_index;
    }
}

}  // namespace game
