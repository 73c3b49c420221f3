#pragma once
// The figures that make one vehicle: size, mass, wheels, limits and handling. Content fills one per vehicle;
// ApplyTo turns them into the VehicleController's wheels and settings, VehicleBuilder into a whole object.
// The vehicle's origin is on the ground, midway between the body's ends and sides; +Z is forward.
// Lengths in metres, mass in kilograms, speeds in km/h, forces as noted.

#include <string>

namespace platform {

class VehicleController;

struct VehicleDesign {
    std::string name = "Vehicle";
    // Body box.
    float length = 12.0f;
    float width = 2.55f;
    float height = 3.1f;
    float mass = 12000.0f;
    // Ground to the underside of the body box.
    float groundClearance = 0.35f;
    // Centre of mass above the ground; kept low so hard stops and corners do not lift a wheel.
    float centerOfMassHeight = 0.85f;
    // Centre of mass ahead (+) or behind (-) the middle of the body.
    float centerOfMassForward = -0.3f;

    // Wheels: a front axle (steered) and one or more rear axles.
    float wheelbase = 5.9f;        // front axle to the (first) rear axle
    float frontOverhang = 2.7f;    // front of the body to the front axle
    float rearAxleSpacing = 0.0f;  // between rear axles when there are several
    int rearAxles = 1;
    float track = 2.1f;  // between the left and right wheel centres
    float wheelRadius = 0.5f;
    bool frontWheelDrive = false;  // else the rear axles drive

    // Limits (the VehicleController's own units).
    float maxSpeedForward = 70.0f;     // km/h
    float maxSpeedReverse = 12.0f;     // km/h
    float maxBrakeForce = 75000.0f;    // N, whole vehicle at full service brake
    float maxDriveForce = 15.0f;       // kN, at the driven wheels at full throttle
    float drivePowerSpeed = 10.0f;     // m/s above which the drive force falls off as constant power
    float handbrakeForce = 90000.0f;   // N, on the rear axles
    float engineBrakeForce = 3000.0f;  // N, drag of the driveline with the throttle released

    // Handling.
    float maxSteerAngle = 38.0f;            // degrees at the front wheels, at walking pace
    float maxCorneringAcceleration = 4.5f;  // m/s^2 that full lock may ask for at speed
    float steerRate = 1.6f;                 // steering input units per second the wheels follow
    float suspensionFrequency = 1.4f;       // Hz, bounce frequency of the loaded body
    float suspensionDampingRatio = 0.45f;   // of critical damping
    float suspensionTravel = 0.16f;         // m of compression from the loaded ride height before bump stops
    float tyreGrip = 0.95f;                 // sideways grip, multiples of the load on the tyre
    float antiRollStiffness = 100000.0f;    // N/m per axle, resisting a difference in left/right compression
    float rollInfluence = 0.6f;             // 0..1, how much of the tyres' side force rolls the body
    float dragArea = 6.5f;                  // m^2, drag coefficient times frontal area
    float rollingResistance = 0.009f;       // of the vehicle's weight

    // Writes the wheels, limits and handling into the controller (replacing its wheels).
    void ApplyTo(VehicleController& controller) const;
    // Height of the body box's centre above the ground.
    float bodyCenterHeight() const { return groundClearance + height * 0.5f; }
};

}  // namespace platform
