#pragma once
// The vehicle physics component: a Bullet raycast vehicle on the Rigidbody of its own object, with an
// automatic gear box. It needs a dynamic Rigidbody with a solid collider on the same object.
//
// The game writes the four driver inputs and reads speed, gear and revolutions. Units: metres, seconds,
// kilograms; speeds read in m/s; the speed limits are in km/h, the brake forces in newtons and the drive
// force in kilonewtons (so the game's upgrade steps of +15 km/h, +500 N and +5 kN are each worth having).
//
// Every physics step, before Bullet moves the world, the gear box runs its rules (see GearBox) and the inputs
// become wheel forces. A gear change is a routine: it sets changingGear and the requested gear at once,
// plays a random clip of gearShiftingClips on the gear-shift source (at the stored "Sound" volume, unless
// that source is already playing), waits gearShiftingReverseDelay (into reverse) or
// gearShiftingForwardDelay, then sets the current gear (0 for reverse) and clears changingGear. The
// gear-shift source is the AudioSource on child 7 of the scene object named "Audio", found when the
// component wakes.
//
// Wheel visuals (objects under the vehicle) are placed on the simulated wheels after every step.

#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"
#include "platform/physics/PhysicsStepListener.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

namespace detail {

struct VehicleSim;

// What a running VehicleController holds besides its settings. A copy starts afresh: no simulation, first
// gear, nothing requested.
struct VehicleRuntime {
    VehicleRuntime();
    VehicleRuntime(const VehicleRuntime&) : VehicleRuntime() {}
    VehicleRuntime& operator=(const VehicleRuntime&) { return *this; }
    ~VehicleRuntime();

    Ref<Rigidbody> body_;
    Ref<AudioSource> gearShiftSource_;
    std::unique_ptr<VehicleSim> sim_;
    bool wheelsDirty_ = true;
    bool listening_ = false;

    int currentGear_ = 0;
    int requestedGear_ = 1;
    bool changingGear_ = false;
    int shiftTarget_ = 0;
    float steerAngle_ = 0.0f;
    // Wheel state after the last step.
    std::vector<float> wheelRates_;
    std::vector<bool> grounded_;
    std::vector<float> compression_;
};

}  // namespace detail

class VehicleController : public Component, public PhysicsStepListener, private detail::VehicleRuntime {
public:
    // One wheel, in the vehicle object's own axes (metres).
    struct Wheel {
        // Centre of the wheel with its spring fully extended.
        Vector3 position{};
        float radius = 0.5f;
        bool steered = false;
        bool driven = false;
        bool handbraked = false;
        // Share of the service brake force (shares are used relative to their sum).
        float brakeShare = 1.0f;
        // Spring length from its mount down to the wheel centre, unloaded.
        float suspensionRestLength = 0.3f;
        // How far the spring may compress from fully extended before it bottoms out.
        float suspensionTravel = 0.28f;
        // Spring rate, N/m, and damping, N.s/m.
        float suspensionStiffness = 80000.0f;
        float suspensionDamping = 9000.0f;
        // Sideways grip, multiples of the load on the tyre (braking and driving grip is about twice this).
        float friction = 0.95f;
        // Object placed on the simulated wheel (optional).
        Ref<GameObject> visual;
    };

    VehicleController() = default;
    // A copy keeps the settings, not the simulation or the gear state.
    VehicleController(const VehicleController&) = default;
    ~VehicleController() override;

    // Driver inputs, written by the game.
    float steerInput = 0.0f;      // -1..1, positive steers right (values beyond are limited)
    float throttleInput = 0.0f;   // -1..1, negative drives backwards
    float brakeInput = 0.0f;      // 0..1, service brake
    float handbrakeInput = 0.0f;  // 0 or 1

    // Limits, raised by the game's upgrades.
    float maxSpeedForward = 70.0f;   // km/h
    float maxSpeedReverse = 12.0f;   // km/h
    float maxBrakeForce = 75000.0f;  // N, whole vehicle at full service brake
    float maxDriveForce = 15.0f;     // kN, at the driven wheels at full throttle

    // Gear settings.
    std::vector<AudioClipPtr> gearShiftingClips;
    // Target speed of each forward gear, in units of 6 x m/s.
    std::vector<float> targetSpeedForGear;
    float gearShiftingForwardDelay = 0.35f;  // s
    float gearShiftingReverseDelay = 1.5f;   // s

    // Running gear and handling.
    std::vector<Wheel> wheels;
    float maxSteerAngle = 38.0f;  // degrees at the steered wheels at walking pace
    // Full lock is reduced with speed so that it never asks for more sideways acceleration than this
    // (m/s^2): a bus takes a city corner at 25 km/h at full lock but only a gentle curve at 70 km/h.
    float maxCorneringAcceleration = 4.5f;
    float steerRate = 1.6f;               // input units per second the wheels turn at
    float drivePowerSpeed = 10.0f;        // m/s above which drive force falls off as constant power
    float reverseDriveShare = 0.6f;       // of maxDriveForce when driving backwards
    float handbrakeForce = 90000.0f;      // N, over the handbraked wheels
    float engineBrakeForce = 3000.0f;     // N, at the driven wheels while the throttle is released
    float antiRollStiffness = 100000.0f;  // N/m per axle
    float rollInfluence = 0.6f;           // 0..1, how much of the tyres' side force rolls the body
    float dragArea = 6.5f;                // m^2, drag coefficient times frontal area
    float rollingResistance = 0.009f;     // of the vehicle's weight
    // Layers the wheels stand on.
    int groundLayers = ~(1 << 2);

    // Readings.
    // Signed speed along the vehicle's forward axis, m/s (negative rolling backwards).
    float speed() const;
    // trunc(3.5 x |speed|): the number every speed text shows.
    float displaySpeed() const;
    // Angle for the revolutions needle, degrees: 160 while driving (display speed above 1, no gear change
    // running), else |2 x current gear|.
    float revolutions() const;
    // 0 is the first forward gear, also held in reverse.
    int currentGear() const { return currentGear_; }
    // -1 for reverse, else the forward gear last asked for; 1 before any change.
    int requestedGear() const { return requestedGear_; }
    bool changingGear() const { return changingGear_; }
    // Rigid-body velocity, world axes, m/s.
    Vector3 velocity() const;
    // Rotation rate of the first wheel, rad/s, positive rolling forward (0 without wheels).
    float wheelRotationRate() const { return wheelRates_.empty() ? 0.0f : wheelRates_[0]; }

    // More readings for the engine sound and the tests.
    // The engine's revolutions between idle (0) and maximum (1), from the road speed in the current gear.
    float engineRevs() const;
    // Steering angle at the middle of the steered axle, degrees (positive right); the inner wheel turns more.
    float steerAngle() const { return steerAngle_; }
    int wheelCount() const { return static_cast<int>(wheels.size()); }
    bool isGrounded(int wheel) const;
    // Spring compression of a wheel from fully extended, metres.
    float suspensionCompression(int wheel) const;
    Rigidbody* body() const { return body_.get(); }
    // The gear-shift source found on waking (null when the scene has none).
    AudioSource* gearShiftSource() const { return gearShiftSource_.get(); }

    // Rebuilds the simulated wheels from `wheels` at the next step (after changing them once running).
    void ApplyWheels() { wheelsDirty_ = true; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnAfterClone(const CloneMap& map) override;
    void BeforePhysicsStep(float dt) override;
    void AfterPhysicsStep(float dt) override;

private:
    friend struct detail::VehicleSim;

    void FindGearShiftSource();
    void BuildSim();
    void ReleaseSim();
    void RunGearBox();
    Routine ChangeGear(int gear);
    // Called from inside the Bullet step (dt may be a substep).
    void ApplyWheelForces(float dt);
    void ApplyBodyForces(float dt);
    void PlaceVisuals();
};

}  // namespace platform
