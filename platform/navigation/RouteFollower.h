#pragma once
// Drives the NavMeshAgent on the same object (a traffic vehicle) round a loop of waypoints: it heads for
// one waypoint, goes on to the next when the route to it is shorter than reachDistance, and after the last
// starts again at the first. It turns the agent's autoBraking off so the vehicle keeps its speed through
// waypoints. To halt the vehicle, set the agent's isStopped; the follower keeps its place in the loop.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/navigation/NavMeshAgent.h"

namespace platform {

class RouteFollower : public Component {
public:
    // The loop, in driving order; destroyed waypoints are skipped.
    std::vector<Ref<GameObject>> waypoints;
    // The loop as fixed points, used when waypoints is empty.
    std::vector<Vector3> points;
    // Metres of route left to a waypoint at which the next one is taken.
    float reachDistance = 4.0f;

    // The waypoint being driven to (index into waypoints, or points).
    int currentIndex() const { return index_; }
    // Number of waypoints reached since the start.
    int reachedCount() const { return reached_; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnAfterClone(const CloneMap& map) override;

private:
    int Count() const;
    // The position of waypoint i, or false when it no longer exists.
    bool Position(int i, Vector3& out) const;
    // Sets the agent's destination to the current waypoint, skipping those that cannot be driven to.
    void Head();

    Ref<NavMeshAgent> agent_;
    int index_ = 0;
    int reached_ = 0;
    bool warned_ = false;
};

}  // namespace platform
