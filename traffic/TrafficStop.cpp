#include "traffic/TrafficStop.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "city/CityPlan.h"
#include "city/StreetPlan.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/navigation/NavMeshAgent.h"

using namespace platform;

namespace game {

namespace {
// How far short of a junction's edge a vehicle's front begins to wait for the bus in it (the metres a car
// needs to halt from town speed), and how far the junction's square is counted beyond its kerbs.
constexpr float kYieldReach = 4.0f, kJunctionMargin = 0.5f;
}  // namespace

void TrafficStop::Start() {
    if (GameObject* city = GameObject::Find("City"))
        if (const auto* c = city->GetComponent<CityPlan>()) plan_ = c->plan;
    busBody_ = GameObject::FindWithTag("PlayerBody");
    Transform* vehicle = transform().parent();
    if (!vehicle) return;
    if (Transform* body = vehicle->Find("Body"))
        if (const auto* box = body->gameObject()->GetComponent<BoxCollider>())
            front_ = body->localPosition().z + box->center().z + box->size().z * 0.5f;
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
    if (!check || yielding_ || vehicles_ == 0 || blockers_ > 0 || buses_ > 0 || ahead_.empty()) return false;
    const GameObject* self = transform().parent() ? transform().parent()->gameObject() : nullptr;
    const StreetPlan* plan = plan_.get();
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

bool TrafficStop::BusInTheJunctionAhead() const {
    const Transform* vehicle = transform().parent();
    const GameObject* bus = busBody_.get();
    const auto* box = bus ? bus->GetComponent<BoxCollider>() : nullptr;
    if (!plan_ || !vehicle || !box || !bus->activeInHierarchy()) return false;
    const Vector3 p = vehicle->position();
    const int heading = StreetPlan::Snap(vehicle->eulerAngles().y);
    const std::array<int, 2> next = plan_->NextJunction(p, heading);
    const Vector3 c = plan_->city().Junction(next[0], next[1]);
    const float half = plan_->halfWidth();
    const float gap = Vector3::Dot(c - p, StreetPlan::Direction(heading)) - half - front_;
    if (gap < -kJunctionMargin || gap > kYieldReach) return false;
    // Points over the bus's body, its corners and along its sides and middle.
    const Vector3 size = box->size(), centre = box->center();
    for (int across = -1; across <= 1; ++across)
        for (int along = -2; along <= 2; ++along) {
            const Vector3 at = bus->transform().TransformPoint(
                centre + Vector3{size.x * 0.5f * static_cast<float>(across), 0.0f,
                                 size.z * 0.25f * static_cast<float>(along)});
            if (std::fabs(at.x - c.x) < half + kJunctionMargin &&
                std::fabs(at.z - c.z) < half + kJunctionMargin)
                return true;
        }
    return false;
}

void TrafficStop::Update() {
    if (GoesFirstInAJam()) ResumeTraffic();
    // Only a car about to enter a junction yields; one already in it drives on out of the bus's way.
    const bool yield = (!check || yielding_) && BusInTheJunctionAhead();
    if (yield != yielding_) {
        yielding_ = yield;
        if (yield)
            StopTraffic();
        else if (Free())
            ResumeTraffic();
    }
    if (check) return;
    // The same turn every frame: made once.
    static const Quaternion turn = Quaternion::AngleAxis(kTyreTurn, Vector3::right());
    for (const auto& tyre : tyres)
        if (tyre) {
            Transform& t = tyre->transform();
            t.setLocalRotation(t.localRotation() * turn);
        }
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
    if (Free()) ResumeTraffic();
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
    if (Free()) ResumeTraffic();
}

}  // namespace game
