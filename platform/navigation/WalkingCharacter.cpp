/*
 * Keeps the agent's destination on the target and answers questions about the movement from the
 * agent's own state. Update must run for a new target to take effect; the queries store nothing.
 */
#include "platform/navigation/WalkingCharacter.h"

#include <cmath>

#include "platform/core/Debug.h"
#include "platform/core/Transform.h"

namespace platform {

namespace {
constexpr float kWalkingSpeed = 0.1f;
// Slack over the stopping distance, so a figure that stopped a hair short still counts.
constexpr float kArrivedSlack = 0.05f;
}  // namespace

void WalkingCharacter::Awake() {
    agent_ = GetComponent<NavMeshAgent>();
    if (!agent_)
        Debug::LogError("WalkingCharacter on '" + gameObject()->name() +
                        "' needs a NavMeshAgent on the same object");
}

void WalkingCharacter::Update() {
    NavMeshAgent* a = agent_.get();
    if (!a) return;
    if (GameObject* t = target.get()) {
        // Set again each frame, which is how a moving target is followed.
        a->SetDestination(t->transform().position());
    } else if (a->hasPath()) {
        a->ResetPath();
    }
}

float WalkingCharacter::speed() const {
    if (!agent_) return 0.0f;
    const Vector3 v = agent_->velocity();
    // Vertical motion is left out: a velocity of (3, 1, 4) gives 5.
    return std::hypot(v.x, v.z);
}

bool WalkingCharacter::walking() const {
    return speed() > kWalkingSpeed;
}

bool WalkingCharacter::arrived() const {
    const NavMeshAgent* a = agent_.get();
    // With a stopping distance of 0.5, up to 0.55 metres of remaining route counts as arrived.
    return a && target && a->hasPath() && !a->pathPending() &&
           a->remainingDistance() <= a->stoppingDistance + kArrivedSlack;
}

void WalkingCharacter::OnAfterClone(const CloneMap& map) {
    map.Remap(target);
    map.Remap(agent_);
}

}  // namespace platform
