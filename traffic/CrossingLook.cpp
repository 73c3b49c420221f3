/*
 * Halts a walker's agent at the kerb and releases it again. Each frame Update takes the current
 * leg from the route's index, decides afresh whether the bus makes stepping out unsafe, and writes
 * to the agent only when the answer changes.
 */
#include "traffic/CrossingLook.h"

#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/RouteFollower.h"
#include "platform/physics/Rigidbody.h"

using namespace platform;

namespace game {

namespace {
Vector3 Flat(Vector3 v) {
    return {v.x, 0.0f, v.z};
}
}  // namespace

void CrossingLook::Start() {
    agent_ = GetComponent<NavMeshAgent>();
    route_ = GetComponent<RouteFollower>();
    bus_ = GameObject::FindWithTag("Player");
}

void CrossingLook::Update() {
    if (!agent_ || !route_ || route_->points.size() < 4) return;
    const int next = route_->currentIndex();
    // Added before the 1 is taken off, so that index 0 wraps to the last point: with 4 points, (0
    // + 4 - 1) % 4 = 3.
    const std::size_t n = route_->points.size();
    // The legs over the street are the short ones of the loop (the others run along a block).
    const Vector3 from = Flat(route_->points[static_cast<std::size_t>(next + static_cast<int>(n) - 1) % n]);
    const Vector3 to = Flat(route_->points[static_cast<std::size_t>(next) % n]);
    const bool crossing = Vector3::Distance(from, to) < kLongestCrossing;
    const Vector3 at = Flat(transform().position());
    // Stays false away from the kerb or with the bus missing or inactive, which also releases a
    // walker who was waiting.
    bool wait = false;
    if (crossing && Vector3::Distance(at, from) < kAtKerb && bus_ && bus_->activeInHierarchy()) {
        const Vector3 middle = (from + to) * 0.5f;
        const Vector3 bus = Flat(bus_->transform().position());
        Vector3 velocity;
        if (auto* body = bus_->GetComponent<Rigidbody>()) velocity = Flat(body->velocity());
        const float distance = Vector3::Distance(bus, middle);
        // The dot product divided by distance is the closing speed, so this asks for more than 0.5
        // m/s towards the middle: 20 m away at 10 m/s straight at it gives 200 > 10.
        const bool coming = Vector3::Dot(velocity, middle - bus) > 0.5f * distance;
        wait = distance < kClose || (distance < kSeen && coming && velocity.magnitude() > 0.5f);
    }
    if (wait != waiting_) {
        waiting_ = wait;
        agent_->isStopped = wait;
    }
}

}  // namespace game
