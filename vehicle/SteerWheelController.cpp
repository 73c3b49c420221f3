/*
 * Eases the cabin wheel model toward an angle made from the steering input, a speed-dependent
 * factor and a random offset.
 */
#include "vehicle/SteerWheelController.h"

#include "platform/core/Core.h"
#include "platform/vehicle/VehicleController.h"

using namespace platform;

namespace game {

void SteerWheelController::Start() {
    vehicle_ = GetComponent<VehicleController>();
    if (steerWheel) rot = steerWheel->transform().localRotation();
}

void SteerWheelController::Update() {
    if (!vehicle_ || !steerWheel) return;
    const float dt = Time::deltaTime();
    const float v = vehicle_->speed();
    if (angleChangeTimer < 0.0f) {
        steerwheelOffset = Random::Range(-0.4f, 0.4f) * v;
        // Adding to the timer, instead of setting it, carries the overshoot below zero into the
        // next interval.
        angleChangeTimer += Random::Range(0.2f, 1.0f);
    }
    const float k = Mathf::Clamp(v / 3.6f / lowestSpeedAtSteer, 0.0f, 1.0f);
    const float f = lowSpeedSteerAngle + (highSpeedSteerAngle - lowSpeedSteerAngle) * k;
    // timer is zeroed at the end of each update, so it holds only this frame's blend fraction:
    // 0.02 for a 0.02 s frame at factor 1.
    timer += dt * steerWheelRotateFactor;
    // At a standstill f is 32, so a steering input of 0.5 aims at 160 degrees before the offset.
    const float target = f * vehicle_->steerInput * 10.0f + steerwheelOffset;
    const float angle = oldAngle + (target - oldAngle) * Mathf::Clamp(timer, 0.0f, 1.0f);
    newAngle = steerWheelAngle = angle;
    // Built from the rest rotation each time, so the angles do not accumulate.
    steerWheel->transform().setLocalRotation(rot * Quaternion::Euler(0.0f, angle, 0.0f));
    oldAngle = angle;
    timer = 0.0f;
    angleChangeTimer -= dt;
}

}  // namespace game
