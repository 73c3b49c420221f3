#pragma once
// On a pedestrian who walks a loop over street crossings (a RouteFollower whose short legs cross
// the street): before stepping off the kerb the walker looks both ways and waits while the bus is close to the
// crossing or coming towards it, as a careful pedestrian does; once on the road it walks on across. So a
// walker only ever steps out in front of a driver who could see them coming from far enough away to stop.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace platform {
class NavMeshAgent;
class RouteFollower;
}  // namespace platform

namespace game {

class CrossingLook : public platform::Component {
public:
    // The bus is waited for while nearer than this to the crossing (metres), or nearer than kSeen and
    // driving towards it.
    static constexpr float kClose = 12.0f, kSeen = 45.0f;
    // Metres from the kerb-side start of the crossing within which the walker has not stepped out yet.
    static constexpr float kAtKerb = 1.5f;
    // A leg of the loop shorter than this crosses a street.
    static constexpr float kLongestCrossing = 30.0f;

    void Start() override;
    void Update() override;
    // The walker is standing at the kerb, waiting for the bus.
    bool waiting() const { return waiting_; }

private:
    platform::Ref<platform::NavMeshAgent> agent_;
    platform::Ref<platform::RouteFollower> route_;
    platform::Ref<platform::GameObject> bus_;
    bool waiting_ = false;
};

}  // namespace game
