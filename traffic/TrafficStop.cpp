#include "traffic/TrafficStop.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/navigation/NavMeshAgent.h"

using namespace platform;

namespace game {

void TrafficStop::Start() {
    Transform* vehicle = transform().parent();
    if (!vehicle) return;
    agent = vehicle->gameObject()->GetComponent<NavMeshAgent>();
    if (Transform* wheels = vehicle->GetChild(1)) {
        tyres.assign(4, nullptr);
        for (int i = 0; i < 4; ++i)
            if (Transform* t = wheels->GetChild(i)) tyres[static_cast<std::size_t>(i)] = t->gameObject();
    }
}

void TrafficStop::Update() {
    if (check) return;
    for (const auto& tyre : tyres)
        if (tyre) tyre->transform().Rotate(Vector3::right(), kTyreTurn, Transform::Space::Self);
}

void TrafficStop::OnTriggerEnter(Collider& other) {
    GameObject* g = other.gameObject();
    if (g->CompareTag("Traffic")) {
        ++blockers_;
        StopTraffic();
    } else if (g->CompareTag("PlayerBody")) {
        // Counted even while halted at a red light, so that the green does not send the car into the bus.
        ++buses_;
        if (!check) {
            StopTraffic();
            StartCoroutine(StartTimer());
        }
    } else if (IsOtherVehicle(other)) {
        // Queues behind another vehicle.
        ++vehicles_;
        StopTraffic();
    }
}

bool TrafficStop::IsOtherVehicle(Collider& other) const {
    Transform* owner = other.transform().parent();
    return other.gameObject()->name() == "Body" && !other.isTrigger() && owner &&
           owner != transform().parent() && owner->gameObject()->GetComponent<NavMeshAgent>();
}

void TrafficStop::OnTriggerExit(Collider& other) {
    GameObject* g = other.gameObject();
    if (g->CompareTag("Traffic"))
        blockers_ = std::max(0, blockers_ - 1);
    else if (g->CompareTag("PlayerBody"))
        buses_ = std::max(0, buses_ - 1);
    else if (IsOtherVehicle(other))
        vehicles_ = std::max(0, vehicles_ - 1);
    else
        return;
    if (blockers_ == 0 && buses_ == 0 && vehicles_ == 0) ResumeTraffic();
}

void TrafficStop::StopTraffic() {
    check = true;
    if (agent) agent->isStopped = true;
}

void TrafficStop::ResumeTraffic() {
    check = false;
    if (agent) agent->isStopped = false;
}

Routine TrafficStop::StartTimer() {
    startTime = Time::time();
    co_await WaitUntil([this] { return startTime + maxWaitTime <= Time::time(); });
    // Driving on while the bus still stands in front would run into it.
    if (buses_ == 0 && blockers_ == 0 && vehicles_ == 0) ResumeTraffic();
}

}  // namespace game
