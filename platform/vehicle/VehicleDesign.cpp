/*
 * Turns one set of vehicle figures into a controller's settings, wheel list and rigid body values.
 * The limits are copied across, then the axle positions and the static load on each axle are
 * worked out, and spring and damper values follow from that load. The wheel list is complete
 * before ApplyWheels() runs, and mass and centre of mass are set last, if there is a Rigidbody.
 */
#include "platform/vehicle/VehicleDesign.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleController.h"

namespace platform {

void VehicleDesign::ApplyTo(VehicleController& c) const {
    c.maxSpeedForward = maxSpeedForward;
    c.maxSpeedReverse = maxSpeedReverse;
    c.maxBrakeForce = maxBrakeForce;
    c.maxDriveForce = maxDriveForce;
    c.drivePowerSpeed = drivePowerSpeed;
    c.handbrakeForce = handbrakeForce;
    c.maxSteerAngle = maxSteerAngle;
    c.maxCorneringAcceleration = maxCorneringAcceleration;
    c.engineBrakeForce = engineBrakeForce;
    c.steerRate = steerRate;
    c.antiRollStiffness = antiRollStiffness;
    c.rollInfluence = rollInfluence;
    c.dragArea = dragArea;
    c.rollingResistance = rollingResistance;

    const int rear = std::max(1, rearAxles);
    const float frontZ = length * 0.5f - frontOverhang;
    std::vector<float> axleZ{frontZ};
    for (int i = 0; i < rear; ++i)
        axleZ.push_back(frontZ - wheelbase - rearAxleSpacing * static_cast<float>(i));
    float rearMeanZ = 0.0f;
    for (int i = 1; i <= rear; ++i)
        rearMeanZ += axleZ[static_cast<std::size_t>(i)] / static_cast<float>(rear);

    // Static load on each axle from where the centre of mass sits between the front axle and the rear group.
    const float span = std::max(0.1f, frontZ - rearMeanZ);
    // With the default figures the front axle is at 3.3, the rear at -2.6 and the centre of mass
    // at -0.3, so the front carries 2.3 / 5.9, about 0.39. The clamp leaves both ends some load,
    // and hence some spring stiffness.
    const float frontShare = Mathf::Clamp((centerOfMassForward - rearMeanZ) / span, 0.1f, 0.9f);
    const float omega = 2.0f * Mathf::PI * suspensionFrequency;
    // Every spring is matched to its load, so each sinks by the same amount at rest.
    const float sag = 9.81f / (omega * omega);

    c.wheels.clear();
    for (std::size_t a = 0; a < axleZ.size(); ++a) {
        const bool front = a == 0;
        const float axleShare = front ? frontShare : (1.0f - frontShare) / static_cast<float>(rear);
        const float wheelMass = mass * axleShare * 0.5f;
        for (float side : {-1.0f, 1.0f}) {
            VehicleController::Wheel w;
            w.position = {side * track * 0.5f, wheelRadius - sag, axleZ[a]};
            w.radius = wheelRadius;
            w.steered = front;
            w.driven = frontWheelDrive ? front : a == 1;
            w.handbraked = !front;
            // Front axle brakes harder: it carries more of the load while stopping.
            w.brakeShare = front ? 0.3f : 0.2f / static_cast<float>(rear);
            // The sag is already used up at rest, so it is added to leave the full design travel
            // for bumps.
            w.suspensionTravel = sag + suspensionTravel;
            w.suspensionRestLength = w.suspensionTravel + 0.05f;
            // Stiffness m * omega^2 makes the sag g / omega^2 whatever the load: about 0.127 m at
            // 1.4 Hz.
            w.suspensionStiffness = wheelMass * omega * omega;
            w.suspensionDamping = 2.0f * suspensionDampingRatio * wheelMass * omega;
            w.friction = tyreGrip;
            c.wheels.push_back(w);
        }
    }
    c.ApplyWheels();

    if (Rigidbody* rb = c.GetComponent<Rigidbody>()) {
        rb->setMass(mass);
        rb->setCenterOfMass({0.0f, centerOfMassHeight, centerOfMassForward});
    }
}

}  // namespace platform
