#include "traffic/TrafficStop.h"

#include <algorithm>
#include <cmath>

#include "city/CityPlan.h"
#include "city/StreetPlan.h"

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

bool TrafficStop::Holds(const GameObject* owner) const {
    for (const auto& g : ahead_)
        if (g.get() == owner) return true;
    return false;
}

bool TrafficStop::GoesFirstInAJam() const {
    if (!check || vehicles_ == 0 || blockers_ > 0 || buses_ > 0 || ahead_.empty()) return false;
    const GameObject* self = transform().parent() ? transform().parent()->gameObject() : nullptr;
    const StreetPlan* plan = CityPlan::Current();
    if (!self || !plan) return false;
    const Vector3 p = self->transform().position();
    const float pitch = plan->city().pitch(), reach = plan->halfWidth() + 1.0f;
    if (std::fabs(p.x - std::round(p.x / pitch) * pitch) > reach ||
        std::fabs(p.z - std::round(p.z / pitch) * pitch) > reach)
        return false;
    for (const auto& g : ahead_) {
        const TrafficStop* other = g ? g->GetComponentInChildren<TrafficStop>() : nullptr;
        if (!other || !other->check || !other->Holds(self) || g->GetInstanceID() < self->GetInstanceID())
            return false;
    }
    return true;
}

void TrafficStop::Update() {
    if (GoesFirstInAJam()) ResumeTraffic();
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
        ahead_.emplace_back(other.transform().parent()->gameObject());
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
    else if (IsOtherVehicle(other)) {
        vehicles_ = std::max(0, vehicles_ - 1);
        for (auto it = ahead_.begin(); it != ahead_.end(); ++it)
            if (it->get() == other.transform().parent()->gameObject()) {
                ahead_.erase(it);
                break;
            }
    }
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
