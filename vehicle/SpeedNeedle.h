#pragma once
// The speed needle of the driving screen: 110 degrees at rest, 5 degrees less per m/s.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class VehicleController;
}

namespace game {

class SpeedNeedle : public platform::Component {
public:
    // The needle angle, degrees about the screen axis.
    float temp = 0.0f;
    // |v|, m/s.
    float value = 0.0f;
    // The vehicle of the object tagged "Player", taken at scene start.
    platform::Ref<platform::VehicleController> vehicleController;

    void Start() override;
    // t = 110 - 5|v|, set to -110 below -111, at most 110; the needle's world rotation becomes t about z.
    void Update() override;
};

}  // namespace game
