#pragma once
// On the bus: adds up the distance driven, for the fuel gauge and the result screen. Crawling below
// speedRange is not counted frame by frame; the ground covered is counted at once when the bus next moves
// faster.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {
class VehicleController;
}

namespace game {

class DistanceCalculation : public platform::Component {
public:
    // Distance driven, metres.
    float total_travelled_distance = 0.0f;
    // Distance added in the last counted frame, metres.
    float distance = 0.0f;
    // Where the bus was when last counted (its position at scene start until then).
    platform::Vector3 last_position{};
    // Below this speed (m/s, either sign) no distance is counted.
    float speedRange = 0.5f;

    // Sets the total to 0 (the fuel reward).
    void ResetDistance();

    // Takes the vehicle of its own object and the starting position.
    void Start() override;
    // Adds the straight-line distance since the last counted frame while |v| is at least speedRange.
    void Update() override;

private:
    platform::Ref<platform::VehicleController> vehicle_;
};

}  // namespace game
