/*
 * Accepts a parked bus and moves the bonus level on. Each volume adds its matching sensor to a
 * static count, and the entry event that finds the count at 2 with the bus slow enough completes
 * the spot. That volume then pays the XP and either switches on the next spot or starts the
 * routine that ends the level.
 */
#include "missions/SchoolBusParking.h"

#include "level/GameManager.h"
#include "level/MessagePopUp.h"
#include "missions/ParkingTarget.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/vehicle/VehicleController.h"

namespace game {

using platform::GameObject;

namespace {
constexpr float kStopSpeed = 4.0f;  // m/s, either way
constexpr int kParkedMessage = 3, kParkedXP = 50;
}  // namespace

void SchoolBusParking::Start() {
    if (GameObject* events = GameObject::Find("EventHandling")) {
        manager = events->GetComponent<GameManager>();
        message = events->GetComponent<MessagePopUp>();
    }
    if (GameObject* bus = GameObject::FindWithTag("Player")) vc = bus->GetComponent<platform::VehicleController>();
}

void SchoolBusParking::OnTriggerEnter(platform::Collider& other) {
    if (accepted_) return;
    if (other.gameObject()->name() == gameObject()->name() && count != 2) ++count;
    // With no vehicle component the speed reads as 0, which passes the test below.
    const float speed = vc ? vc->speed() : 0.0f;
    // The limits themselves are refused: 3.9 and -3.9 pass, 4.0 and -4.0 do not.
    if (count != 2 || speed >= kStopSpeed || speed <= -kStopSpeed) return;
    // The count is shared, so it must restart at 0 for the next spot to count its own two sensors.
    count = 0;
    accepted_ = true;
    if (message) message->XPAdd(kParkedMessage, kParkedXP);
    platform::Transform* spot = transform().parent();
    if (next_parking) {
        next_parking->SetActive(true);
        if (spot) platform::Destroy(spot->gameObject());
    } else {
        // The spot stays (and this routine with it) until the panel is open.
        StartCoroutine(wait());
    }
}

void SchoolBusParking::OnTriggerExit(platform::Collider& other) {
    // Once this volume has accepted, the count has already restarted, and its exit must not take
    // it to -1.
    if (!accepted_ && other.gameObject()->name() == gameObject()->name()) --count;
}

platform::Routine SchoolBusParking::wait() {
    co_await platform::WaitSeconds(3.0f);
    if (manager) manager->ActivePanel(3);
    // The parent holds this volume too, so removing it comes last.
    if (platform::Transform* spot = transform().parent()) platform::Destroy(spot->gameObject());
}

void BonusTarget::Start() {
    if (GameObject* events = GameObject::Find("EventHandling")) target = events->GetComponent<ParkingTarget>();
    // The marker goes up as soon as this object starts, so switching on a spot that carries this
    // component also moves the marker there.
    if (target) target->SetTarget(gameObject());
}

}  // namespace game
