#pragma once
// Walks its figure over the navigation mesh to a target object, through the NavMeshAgent on the same
// object. Each frame with a target the agent's destination follows the target's position; with no target
// (or once the target is destroyed) the figure stands where it is. The agent's speed is the walking pace.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/navigation/NavMeshAgent.h"

namespace platform {

class WalkingCharacter : public Component {
public:
    // Where to walk; none to stand.
    Ref<GameObject> target;

    // Moving faster than 0.1 m/s (for the leg animation).
    bool walking() const;
    // Metres per second over the ground.
    float speed() const;
    // A target is set and the figure stands within the agent's stopping distance of the end of its route.
    bool arrived() const;
    NavMeshAgent* agent() const { return agent_.get(); }

    void Awake() override;
    void Update() override;
    void OnAfterClone(const CloneMap& map) override;

private:
    Ref<NavMeshAgent> agent_;
};

}  // namespace platform
