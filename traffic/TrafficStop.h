#pragma once
// On a trigger volume that is a direct child of an autonomous traffic vehicle (whose NavMeshAgent is driven
// round its loop by a RouteFollower). The vehicle halts while a red-light blocker (tag "Traffic") is in the
// volume and while the bus's body (tag "PlayerBody") is; it drives on when neither is there any more. A car
// never drives into the bus: the wait of maxWaitTime in front of it releases the car only once the bus has
// gone (a bus standing at a stop or a long red light is waited for as long as it stands). Nor does a car
// drive into a junction while the bus is in it: it waits at the junction's edge, out of the bus's way,
// rather than halting in the middle of the crossing when the bus is right in front of it.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/navigation/NavMeshAgent.h"

namespace platform {
class Collider;
}

namespace game {

class StreetPlan;

class TrafficStop : public platform::Component {
public:
    // Degrees each tyre turns per frame about its own x axis while moving (not scaled by frame time).
    static constexpr float kTyreTurn = 10.0f;

    // The vehicle's wheels: the four children of the vehicle's child 1, in child order.
    std::vector<platform::Ref<platform::GameObject>> tyres =
        std::vector<platform::Ref<platform::GameObject>>(4);
    // The agent on the vehicle (this volume's parent).
    platform::Ref<platform::NavMeshAgent> agent;
    // True while halted (and after a forced restart, see above).
    bool check = false;
    // Start of the current wait, seconds of game time.
    float startTime = 0.0f;
    // Longest wait in front of the bus, seconds.
    float maxWaitTime = 10.0f;
    // Seconds after a forced restart before check is set again.
    float timeToReset = 3.0f;

    // agent and tyres from the parent.
    void Start() override;
    // While check is false: each tyre turns by 10 degrees. Two cars in a junction each waiting only for the
    // other would wait for ever: the older one drives on. At a junction's edge: waits while the bus is in it.
    void Update() override;
    // "Traffic": halt. "PlayerBody" while moving: halt and start StartTimer.
    void OnTriggerEnter(platform::Collider& other) override;
    // "Traffic" or "PlayerBody": drive on.
    void OnTriggerExit(platform::Collider& other) override;

    // check = true; the agent halts where it is, keeping its route.
    void StopTraffic();
    // check = false; the agent drives on.
    void ResumeTraffic();
    // The wait in front of the bus: maxWaitTime, then on only if nothing holds the car any more.
    platform::Routine StartTimer();

private:
    // The body of another traffic vehicle.
    bool IsOtherVehicle(platform::Collider& other) const;
    // Whether this volume holds the vehicle `owner` (the object carrying that vehicle's agent).
    bool Holds(const platform::GameObject* owner) const;
    // Two cars in a junction each waiting only for the other (paths crossing): true for the one to go.
    bool GoesFirstInAJam() const;
    // The vehicle's front is at the edge of the junction ahead (not yet in it) and the bus's body is in it.
    bool BusInTheJunctionAhead() const;
    // Nothing holds the vehicle any more.
    bool Free() const { return blockers_ == 0 && buses_ == 0 && vehicles_ == 0 && !yielding_; }
    // Red-light blockers, bus bodies and other vehicles' bodies inside the volume now.
    int blockers_ = 0, buses_ = 0, vehicles_ = 0;
    // The vehicles counted in vehicles_ (their agents' objects).
    std::vector<platform::Ref<platform::GameObject>> ahead_;
    // Waiting at a junction's edge for the bus to leave the junction.
    bool yielding_ = false;
    // The city's streets, the bus's body volume, and the front of the vehicle (metres ahead of its origin).
    std::shared_ptr<const StreetPlan> plan_;
    platform::Ref<platform::GameObject> busBody_;
    float front_ = 2.0f;
};

}  // namespace game
