#pragma once
// On the player's bus: turns the steering-wheel model in the cabin with the bus's steering input, far at a
// standstill and little at speed, with a small speed-dependent wobble drawn again every 0.2 to 1 s.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {
class GameObject;
class VehicleController;
}  // namespace platform

namespace game {

class SteerWheelController : public platform::Component {
public:
    // The cabin steering-wheel model; it turns about its own vertical axis.
    platform::Ref<platform::GameObject> steerWheel;
    // Rest rotation: the model's local rotation at scene start.
    platform::Quaternion rot{};
    // Speed scale of the turn range.
    float lowestSpeedAtSteer = 45.0f;
    // Turn factor at a standstill and at speed (degrees per tenth of steering input).
    float lowSpeedSteerAngle = 32.0f;
    float highSpeedSteerAngle = 1.0f;
    // Blend rate per second.
    float steerWheelRotateFactor = 1.0f;
    // Current model angle, degrees.
    float steerWheelAngle = 0.0f;
    float oldAngle = 0.0f;
    float newAngle = 0.0f;
    // Blend fraction of the frame.
    float timer = 0.0f;
    // Seconds until the wobble is drawn again.
    float angleChangeTimer = 0.0f;
    // Current wobble, degrees.
    float steerwheelOffset = 0.0f;

    void Start() override;
    void Update() override;

private:
    platform::Ref<platform::VehicleController> vehicle_;
};

}  // namespace game
