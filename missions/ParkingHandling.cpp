#include "missions/ParkingHandling.h"

#include <string>

#include "level/MessagePopUp.h"
#include "missions/SchoolBusParking.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/vehicle/VehicleController.h"
#include "vehicle/DoorsHandling.h"

namespace game {

using platform::GameObject;

namespace {

constexpr float kStopSpeed = 4.0f;  // m/s, either way
constexpr const char* kFront = "FrontTrigger";
constexpr const char* kBack = "BackTrigger";

bool Crossed(const std::string& sensor, const std::string& volume) {
    return (sensor == kFront && volume == kBack) || (volume == kFront && sensor == kBack);
}

}  // namespace

void ParkingHandling::Start() {
    if (GameObject* events = GameObject::Find("EventHandling")) {
        door = events->GetComponent<DoorsHandling>();
        message = events->GetComponent<MessagePopUp>();
    }
    vc = GetComponentInParent<platform::VehicleController>(true);
}

void ParkingHandling::OnTriggerEnter(platform::Collider& other) {
    GameObject* volume = other.gameObject();
    // A parking spot's volumes bear the sensors' names too, but judge the bus themselves.
    if (volume->GetComponent<SchoolBusParking>()) return;
    const std::string& mine = gameObject()->name();
    const std::string& theirs = volume->name();

    if (theirs == mine) {
        bay_ = volume;
        if (count != 2) ++count;
    }
    if (wrongCount != 2 && Crossed(mine, theirs)) ++wrongCount;

    const float speed = vc ? vc->speed() : 0.0f;
    const bool slow = speed < kStopSpeed && speed > -kStopSpeed;
    if (count == 2 && slow) {
        count = 0;
        if (door) door->ActiveDoorBtn(0, true);
        // The later entry that completes an arrival may be any volume (a walker, a road); the bay to remove
        // is the one this sensor sits in.
        if (GameObject* bayVolume = bay_.get())
            if (platform::Transform* bay = bayVolume->transform().parent())
                platform::Destroy(bay->gameObject());
        bay_.reset();
    }
    if (wrongCount == 2 && slow) {
        wrongCount = 0;
        if (message) message->WrongDirection();
    }
}

void ParkingHandling::OnTriggerExit(platform::Collider& other) {
    GameObject* volume = other.gameObject();
    if (volume->GetComponent<SchoolBusParking>()) return;
    const std::string& mine = gameObject()->name();
    const std::string& theirs = volume->name();
    if (theirs == mine) {
        --count;
        if (bay_ == volume) bay_.reset();
    }
    if (Crossed(mine, theirs)) wrongCount = 0;
}

}  // namespace game
