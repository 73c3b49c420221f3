/*
 * Runs the exchange of passengers at one bus stop. Start looks up the bus and the shared event
 * object; CivilianMove then sends the waiting civilians to the bus, publishes how many walkers are
 * expected, opens the way to the next stop and starts the coroutine that lets riders out one at a
 * time. Lookups that find nothing leave null members, which the later steps test before use.
 */
#include "missions/StopHandling.h"

#include <string>

#include "data/DataStorage.h"
#include "missions/BusPassenger.h"
#include "missions/ParkingTarget.h"
#include "missions/PassengerDropCount.h"
#include "platform/core/Debug.h"
#include "platform/core/Transform.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/WalkingCharacter.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/DoorsHandling.h"

namespace game {

using platform::GameObject;
using platform::Transform;

namespace {

constexpr float kBoardingSpeed = 0.4f;  // m/s: a calm walk to the door
constexpr float kFirstLeaverDelay = 1.0f;
constexpr float kLeaverInterval = 1.5f;

// Gives nullptr both for a null parent and for a path that is not found, so lookups can be chained
// without a test in between.
GameObject* Child(GameObject* parent, std::string_view path) {
    if (!parent) return nullptr;
    Transform* t = parent->transform().Find(path);
    return t ? t->gameObject() : nullptr;
}

}  // namespace

void StopHandling::Start() {
    player = GameObject::FindWithTag("Player");
    drop_passenger = Child(player.get(), "DropPassenger");
    pick = Child(player.get(), "Trigger/Pick");

    GameObject* events = GameObject::Find("EventHandling");
    // Without a pick volume drop_count stays unset, and the stop then counts no leavers.
    if (pick && events) drop_count = events->GetComponent<PassengerDropCount>();
    if (events) {
        bus_passenger = events->GetComponent<BusPassenger>();
        target = events->GetComponent<ParkingTarget>();
    }
    if (target)
        if (Transform* marker = transform().GetChild(1)) target->SetTarget(marker->gameObject());
}

void StopHandling::CivilianMove() {
    Transform* waiting = transform().GetChild(0);
    const int leavers = drop_count ? drop_count->DropCount() : 0;

    int boarders = 0;
    if (waiting) {
        boarders = waiting->childCount();
        // Each component is optional: a civilian lacking one of them skips that setting but still
        // counts as a boarder through childCount.
        for (Transform* c : waiting->children()) {
            GameObject* civilian = c->gameObject();
            if (auto* body = civilian->GetComponent<platform::Rigidbody>()) body->setIsKinematic(false);
            if (auto* walker = civilian->GetComponent<platform::WalkingCharacter>()) walker->target = pick;
            if (auto* agent = civilian->GetComponent<platform::NavMeshAgent>()) agent->speed = kBoardingSpeed;
        }
    }
    // Three waiting civilians and two leavers give 5. The value is complete before the leavers'
    // routine starts.
    count_passenger = boarders + leavers;

    // A stop without a successor is the last one, so the level is marked complete as its doors
    // open, before the walkers have arrived.
    if (next_parking)
        next_parking->SetActive(true);
    else
        DataStorage::level_complete = true;

    if (bus_passenger) bus_passenger->UpdatePassenger(leavers, false);
    StartCoroutine(waitForDropPassenger());

    // Nobody to wait for would leave the doors open for good; say which stop breaks the rule and go on.
    if (count_passenger == 0) {
        platform::Debug::LogError("StopHandling: '" + gameObject()->name() +
                                  "' has no waiting civilian and no leaving rider");
        if (GameObject* events = GameObject::Find("EventHandling"))
            if (auto* doors = events->GetComponent<DoorsHandling>()) doors->ActiveDoorBtn(1, true);
    }
}

// With three leavers, the riders step out about 1.0, 2.5 and 4.0 s after the start. With none, the
// routine ends after the first delay.
platform::Routine StopHandling::waitForDropPassenger() {
    co_await platform::WaitSeconds(kFirstLeaverDelay);

    GameObject* walkTarget = Child(gameObject(), "Drop");
    const int n = drop_count ? drop_count->DropCount() : 0;
    for (int i = 0; i < n; ++i) {
        // Child 0 is a new rider on each pass because the previous one was detached below.
        Transform* first = drop_passenger ? drop_passenger->transform().GetChild(0) : nullptr;
        if (!first) {
            platform::Debug::LogError("StopHandling: the bus has no leaving rider left for '" +
                                      gameObject()->name() + "'");
            co_return;
        }
        GameObject* rider = first->gameObject();
        rider->SetActive(true);
        if (auto* walker = rider->GetComponent<platform::WalkingCharacter>()) walker->target = walkTarget;
        // Taking the rider off the bus moves the next one up to child 0; without this the same
        // rider would be picked again.
        first->SetParent(nullptr, true);
        co_await platform::WaitSeconds(kLeaverInterval);
    }
}

}  // namespace game
