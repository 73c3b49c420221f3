#pragma once
// The dashboard inside the bus: turns the revolutions and speed needles, and names the dashboard's
// indicator lamps and the two objects shown only in cabin views.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {
class GameObject;
class VehicleController;
}  // namespace platform

namespace game {

class DashboardConfig : public platform::Component {
public:
    // Dashboard indicator lamps (objects with a renderer), blinked by the indicators.
    platform::Ref<platform::GameObject> leftIndicator;
    platform::Ref<platform::GameObject> rightIndicator;
    // The needles; each turns about its own vertical axis.
    platform::Ref<platform::GameObject> rpmNeedle;
    platform::Ref<platform::GameObject> speedNeedle;
    // Shown only in cabin views.
    platform::Ref<platform::GameObject> LeftCam;
    platform::Ref<platform::GameObject> RightCam;
    // Taken from the dashboard's parents at scene start.
    platform::Ref<platform::VehicleController> vehicleController;
    // The needle target rotation of the current frame (the speed needle's once the frame is done).
    platform::Quaternion _rotation{};

    void Start() override;
    // Revolutions needle toward (revolutions reading) degrees, blend 0.1 during a gear change else 0.01;
    // speed needle toward display speed x 1.4 degrees, blend 0.1.
    void Update() override;
};

}  // namespace game
