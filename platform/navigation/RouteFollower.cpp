/*
 * Steers the agent round a loop by giving it one destination at a time. Update decides each frame
 * whether to renew the route or move to the next index, and Head does the actual assignment. Both
 * work on index_, which stays within the current waypoint count.
 */
#include "platform/navigation/RouteFollower.h"

#include "platform/core/Debug.h"
#include "platform/core/Transform.h"

namespace platform {

void RouteFollower::Awake() {
    agent_ = GetComponent<NavMeshAgent>();
    if (!agent_)
        Debug::LogError("RouteFollower on '" + gameObject()->name() +
                        "' needs a NavMeshAgent on the same object");
}

void RouteFollower::Start() {
    if (agent_) agent_->autoBraking = false;
    Head();
}

int RouteFollower::Count() const {
    return static_cast<int>(waypoints.empty() ? points.size() : waypoints.size());
}

// i must be below Count(); out is left untouched when false is returned.
bool RouteFollower::Position(int i, Vector3& out) const {
    if (waypoints.empty()) {
        out = points[static_cast<std::size_t>(i)];
        return true;
    }
    const GameObject* g = waypoints[static_cast<std::size_t>(i)].get();
    if (!g) return false;
    out = g->transform().position();
    return true;
}

void RouteFollower::Head() {
    NavMeshAgent* a = agent_.get();
    const int n = Count();
    if (!a || n == 0 || !a->isOnNavMesh()) return;
    // At most one lap: with three waypoints from index 1 it tries 1, 2 and 0, and if all fail it
    // ends at 1 again for a later retry.
    for (int tries = 0; tries < n; ++tries) {
        Vector3 p;
        if (Position(index_, p) && a->SetDestination(p)) {
            warned_ = false;
            return;
        }
        if (!warned_) {
            warned_ = true;
            Debug::LogWarning("RouteFollower on '" + gameObject()->name() + "': waypoint " +
                              std::to_string(index_) + " is gone or off the navigation mesh; skipping it");
        }
        index_ = (index_ + 1) % n;
    }
}

void RouteFollower::Update() {
    NavMeshAgent* a = agent_.get();
    const int n = Count();
    if (!a || n == 0) return;
    // The public lists may have shrunk since the last frame.
    if (index_ >= n) index_ = 0;
    // A waypoint object that moved, or an agent that lost its route (re-enabled, rebaked), heads again.
    Vector3 p;
    // A destroyed waypoint does not trigger this by itself; the agent finishes the route it has.
    if (!a->hasPath() || (Position(index_, p) && Vector3::Distance(p, a->destination()) > 0.01f)) Head();
    if (a->hasPath() && a->remainingDistance() <= reachDistance) {
        index_ = (index_ + 1) % n;
        ++reached_;
        Head();
    }
}

void RouteFollower::OnAfterClone(const CloneMap& map) {
    for (Ref<GameObject>& w : waypoints) map.Remap(w);
    map.Remap(agent_);
}

}  // namespace platform
