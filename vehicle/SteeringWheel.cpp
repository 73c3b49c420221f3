#include "vehicle/SteeringWheel.h"

namespace game {

// Completed by the touch-controls work.
float SteeringWheel::GetClampedValue() const {
    return wheelAngle / maximumSteeringAngle;
}

}  // namespace game
