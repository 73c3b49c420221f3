#include "platform/vehicle/VehicleController.h"

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/settings/KeyValueStore.h"
#include "platform/vehicle/GearBox.h"
#include "platform/vehicle/WheelRaycaster.h"

namespace platform {

namespace {

constexpr float kGravity = 9.81f;
constexpr float kAirDensity = 1.225f;
constexpr float kKmh = 1.0f / 3.6f;

// Spring compression from fully extended, metres; 0 for a wheel in the air.
float Compression(const btWheelInfo& w) {
    if (!w.m_raycastInfo.m_isInContact) return 0.0f;
    return w.getSuspensionRestLength() - w.m_raycastInfo.m_suspensionLength;
}

}  // namespace

// Bullet's side of the vehicle. The raycast vehicle runs as an action inside the Bullet step; the subclass
// lets the controller set the wheel forces for the exact step length and add the forces Bullet's model lacks
// (anti-roll bars, rolling resistance, air drag) with the suspension state of the same step.
struct detail::VehicleSim {
    class Vehicle final : public btRaycastVehicle {
    public:
        Vehicle(const btVehicleTuning& tuning, btRigidBody* chassis, btVehicleRaycaster* ray,
                VehicleController* o)
            : btRaycastVehicle(tuning, chassis, ray), owner(o) {}
        void updateVehicle(btScalar step) override {
            owner->ApplyWheelForces(step);
            btRaycastVehicle::updateVehicle(step);
            owner->ApplyBodyForces(step);
        }
        VehicleController* owner;
    };

    btDynamicsWorld* world = nullptr;
    bool inWorld = false;
    std::unique_ptr<WheelRaycaster> raycaster;
    std::unique_ptr<Vehicle> vehicle;
    // Wheel indices of the left and right wheel of each axle.
    std::vector<std::pair<int, int>> axles;
    // Ackermann geometry: the longitudinal position of the unsteered axles and the steered wheels' mean
    // distance from it.
    float rearAxleZ = 0.0f;
    float wheelbase = 0.0f;
    float brakeShareSum = 0.0f;
    int drivenCount = 0;
    int handbrakedCount = 0;
    float steerPosition = 0.0f;  // -1..1, follows steerInput at steerRate

    void AddToWorld() {
        if (!inWorld && world && vehicle) {
            world->addAction(vehicle.get());
            inWorld = true;
        }
    }
    void RemoveFromWorld() {
        if (inWorld && world && vehicle) world->removeAction(vehicle.get());
        inWorld = false;
    }
};

namespace detail {
VehicleRuntime::VehicleRuntime() = default;
VehicleRuntime::~VehicleRuntime() = default;
}  // namespace detail

VehicleController::~VehicleController() {
    ReleaseSim();
}

// ---- lifecycle ----

void VehicleController::Awake() {
    body_ = GetComponent<Rigidbody>();
    FindGearShiftSource();
}

void VehicleController::FindGearShiftSource() {
    if (GameObject* audio = GameObject::Find("Audio"))
        if (Transform* holder = audio->transform().GetChild(7))
            gearShiftSource_ = holder->gameObject()->GetComponent<AudioSource>();
}

void VehicleController::OnEnable() {
    if (!listening_) {
        PhysicsWorld::Get().AddStepListener(this);
        listening_ = true;
    }
    if (sim_) sim_->AddToWorld();
}

void VehicleController::OnDisable() {
    if (listening_) {
        PhysicsWorld::Get().RemoveStepListener(this);
        listening_ = false;
    }
    if (sim_) sim_->RemoveFromWorld();
    // Deactivation ends the shift routine; finish the change so the gear box is not left waiting for it.
    if (changingGear_ && !gameObject()->activeInHierarchy()) {
        currentGear_ = shiftTarget_ == -1 ? 0 : shiftTarget_;
        changingGear_ = false;
    }
}

void VehicleController::OnDestroy() {
    ReleaseSim();
}

void VehicleController::OnAfterClone(const CloneMap& map) {
    for (Wheel& w : wheels) map.Remap(w.visual);
}

void VehicleController::ReleaseSim() {
    if (listening_) {
        PhysicsWorld::Get().RemoveStepListener(this);
        listening_ = false;
    }
    if (sim_) sim_->RemoveFromWorld();
    sim_.reset();
}

void VehicleController::BuildSim() {
    if (sim_) sim_->RemoveFromWorld();
    sim_.reset();
    wheelsDirty_ = false;
    Rigidbody* rb = body_.get();
    if (!rb || !rb->bulletBody()) return;
    btRigidBody* chassis = rb->bulletBody();
    const float mass = rb->mass();

    auto sim = std::make_unique<detail::VehicleSim>();
    sim->world = PhysicsWorld::Get().bulletWorld();
    sim->raycaster = std::make_unique<WheelRaycaster>(sim->world, chassis, groundLayers);
    btRaycastVehicle::btVehicleTuning tuning;
    sim->vehicle = std::make_unique<detail::VehicleSim::Vehicle>(tuning, chassis, sim->raycaster.get(), this);
    sim->vehicle->setCoordinateSystem(0, 1, 2);

    float steeredZ = 0.0f, rearZ = 0.0f;
    int steered = 0, rear = 0;
    for (const Wheel& w : wheels) {
        // The axle points left so that Bullet's forward (up x axle) is +Z; positive steering then turns
        // the wheels toward +X, to the right.
        btWheelInfo& info =
            sim->vehicle->addWheel(ToBullet(w.position), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                   w.suspensionRestLength, w.radius, tuning, w.steered);
        // Bullet's spring and damper rates are per kilogram of chassis.
        info.m_suspensionStiffness = w.suspensionStiffness / mass;
        info.m_wheelsDampingCompression = w.suspensionDamping / mass;
        info.m_wheelsDampingRelaxation = w.suspensionDamping / mass;
        info.m_maxSuspensionTravelCm = w.suspensionTravel * 100.0f;
        info.m_maxSuspensionForce = mass * kGravity * 4.0f;
        info.m_frictionSlip = w.friction;
        info.m_rollInfluence = rollInfluence;
        if (w.steered) {
            steeredZ += w.position.z;
            ++steered;
        } else {
            rearZ += w.position.z;
            ++rear;
        }
        sim->brakeShareSum += std::max(0.0f, w.brakeShare);
        if (w.driven) ++sim->drivenCount;
        if (w.handbraked) ++sim->handbrakedCount;
    }
    if (steered > 0 && rear > 0) {
        sim->rearAxleZ = rearZ / rear;
        sim->wheelbase = steeredZ / steered - sim->rearAxleZ;
    }
    // Pair each wheel with the nearest wheel on the other side at the same axle.
    for (int i = 0; i < static_cast<int>(wheels.size()); ++i) {
        if (wheels[i].position.x >= 0.0f) continue;
        int best = -1;
        float bestGap = 0.3f;
        for (int j = 0; j < static_cast<int>(wheels.size()); ++j) {
            if (wheels[j].position.x <= 0.0f) continue;
            const float gap = std::fabs(wheels[j].position.z - wheels[i].position.z);
            if (gap < bestGap) {
                bestGap = gap;
                best = j;
            }
        }
        if (best >= 0) sim->axles.emplace_back(i, best);
    }
    wheelRates_.assign(wheels.size(), 0.0f);
    grounded_.assign(wheels.size(), false);
    compression_.assign(wheels.size(), 0.0f);
    sim_ = std::move(sim);
    if (isActiveAndEnabled()) sim_->AddToWorld();
}

// ---- each step ----

void VehicleController::BeforePhysicsStep(float dt) {
    if (!body_) body_ = GetComponent<Rigidbody>();
    Rigidbody* rb = body_.get();
    if (!rb || rb->isKinematic()) return;
    if (!sim_ || wheelsDirty_) BuildSim();
    if (!sim_) return;
    // Bullet would put a vehicle that stands still to sleep, and a sleeping body ignores the wheel forces.
    btRigidBody* chassis = rb->bulletBody();
    if (chassis->getActivationState() != DISABLE_DEACTIVATION)
        chassis->forceActivationState(DISABLE_DEACTIVATION);
    RunGearBox();

    // Mounts follow the centre of mass, which Bullet's chassis frame is centred on.
    const Vector3 com = rb->centerOfMass();
    for (int i = 0; i < static_cast<int>(wheels.size()); ++i) {
        const Wheel& w = wheels[i];
        sim_->vehicle->getWheelInfo(i).m_chassisConnectionPointCS =
            ToBullet(w.position + Vector3::up() * w.suspensionRestLength - com);
    }

    // Steering: the wheels follow the input at a limited rate, with less lock the faster the vehicle goes.
    const float wanted = Mathf::Clamp(steerInput, -1.0f, 1.0f);
    sim_->steerPosition = Mathf::MoveTowards(sim_->steerPosition, wanted, steerRate * dt);
    float lock = maxSteerAngle;
    const float v2 = speed() * speed();
    if (sim_->wheelbase > 0.0f && v2 > 1e-3f)
        lock = std::min(lock, std::atan(sim_->wheelbase * maxCorneringAcceleration / v2) * Mathf::Rad2Deg);
    steerAngle_ = sim_->steerPosition * lock;
    const float s = Mathf::Sign(steerAngle_);
    const float tanAngle = std::tan(std::fabs(steerAngle_) * Mathf::Deg2Rad);
    for (int i = 0; i < static_cast<int>(wheels.size()); ++i) {
        float angle = 0.0f;
        if (wheels[i].steered && tanAngle > 1e-5f && sim_->wheelbase > 0.0f) {
            // Ackermann: every wheel aims along the circle round the common turning centre.
            const float radius = sim_->wheelbase / tanAngle;
            const float ahead = wheels[i].position.z - sim_->rearAxleZ;
            angle = s * std::atan(ahead / std::max(radius - s * wheels[i].position.x, 0.1f));
        } else if (wheels[i].steered) {
            angle = steerAngle_ * Mathf::Deg2Rad;
        }
        sim_->vehicle->setSteeringValue(angle, i);
    }
}

void VehicleController::ApplyWheelForces(float dt) {
    btRaycastVehicle& v = *sim_->vehicle;
    const btRigidBody* chassis = v.getRigidBody();
    const float forwardSpeed = chassis->getLinearVelocity().dot(v.getForwardVector());

    const float throttle = Mathf::Clamp(throttleInput, -1.0f, 1.0f);
    float drive = 0.0f;  // N along +Z, whole vehicle
    if (std::fabs(throttle) > 1e-4f && sim_->drivenCount > 0) {
        const float dir = throttle > 0.0f ? 1.0f : -1.0f;
        const float limit = std::max(0.0f, (dir > 0 ? maxSpeedForward : maxSpeedReverse) * kKmh);
        const float along = forwardSpeed * dir;
        float force = maxDriveForce * 1000.0f * (dir > 0 ? 1.0f : reverseDriveShare);
        if (drivePowerSpeed > 0.0f && along > drivePowerSpeed) force *= drivePowerSpeed / along;
        // The governor closes the throttle over the last stretch below the limit.
        const float band = std::max(0.5f, 0.03f * limit);
        force *= Mathf::Clamp01((limit - along) / band);
        drive = dir * force * std::fabs(throttle);
    }

    const float brake = Mathf::Clamp01(brakeInput) * std::max(0.0f, maxBrakeForce);
    const bool handbrake = handbrakeInput > 0.5f;
    // With the throttle released the engine drags the driven wheels.
    const float engineDrag =
        std::fabs(throttle) < 0.05f && sim_->drivenCount > 0 ? engineBrakeForce / sim_->drivenCount : 0.0f;
    for (int i = 0; i < static_cast<int>(wheels.size()); ++i) {
        const Wheel& w = wheels[i];
        float brakeForce = 0.0f;
        if (sim_->brakeShareSum > 0.0f)
            brakeForce = brake * std::max(0.0f, w.brakeShare) / sim_->brakeShareSum;
        if (handbrake && w.handbraked) brakeForce += handbrakeForce / sim_->handbrakedCount;
        if (w.driven) brakeForce += engineDrag;
        // Bullet ignores the brake of a wheel that drives, so a braked wheel does not drive.
        const float engine = (w.driven && brakeForce <= 0.0f) ? drive / sim_->drivenCount : 0.0f;
        v.applyEngineForce(engine, i);
        // Bullet's brake is the largest impulse per step the wheel may take to stop rolling.
        v.setBrake(brakeForce * dt, i);
    }
}

void VehicleController::ApplyBodyForces(float dt) {
    btRaycastVehicle& v = *sim_->vehicle;
    btRigidBody* chassis = v.getRigidBody();
    const btVector3 com = chassis->getCenterOfMassPosition();
    const btVector3 up = chassis->getWorldTransform().getBasis().getColumn(1);

    bool grounded = false;
    for (int i = 0; i < v.getNumWheels(); ++i)
        grounded = grounded || v.getWheelInfo(i).m_raycastInfo.m_isInContact;
    if (!grounded) return;

    // Anti-roll bars: a difference in left and right compression pushes the lower side up and the higher
    // side down, so the body stays level in corners.
    for (auto [l, r] : sim_->axles) {
        const btWheelInfo& wl = v.getWheelInfo(l);
        const btWheelInfo& wr = v.getWheelInfo(r);
        const float cl = Compression(wl), cr = Compression(wr);
        const btVector3 impulse = up * (antiRollStiffness * (cl - cr) * dt);
        if (wl.m_raycastInfo.m_isInContact)
            chassis->applyImpulse(impulse, wl.m_raycastInfo.m_hardPointWS - com);
        if (wr.m_raycastInfo.m_isInContact)
            chassis->applyImpulse(-impulse, wr.m_raycastInfo.m_hardPointWS - com);
    }

    // Rolling resistance (faded out at a standstill so it never pushes) and air drag.
    const btVector3 vel = chassis->getLinearVelocity();
    const float speedNow = vel.length();
    if (speedNow > 1e-3f) {
        const float mass = 1.0f / chassis->getInvMass();
        const float resist = rollingResistance * mass * kGravity * Mathf::Clamp01(speedNow / 0.5f) +
                             0.5f * kAirDensity * dragArea * speedNow * speedNow;
        // Never more than what stops the body in this step.
        const float impulse = std::min(resist * dt, speedNow * mass);
        chassis->applyCentralImpulse(-vel / speedNow * impulse);
    }
}

void VehicleController::AfterPhysicsStep(float dt) {
    if (!sim_) return;
    btRaycastVehicle& v = *sim_->vehicle;
    wheelRates_.resize(static_cast<std::size_t>(v.getNumWheels()), 0.0f);
    grounded_.resize(wheelRates_.size());
    compression_.resize(wheelRates_.size());
    for (int i = 0; i < v.getNumWheels(); ++i) {
        const btWheelInfo& w = v.getWheelInfo(i);
        const auto k = static_cast<std::size_t>(i);
        // Bullet keeps each wheel's turn in the last step, already damped by 1%.
        wheelRates_[k] = dt > 0.0f ? w.m_deltaRotation / (0.99f * dt) : 0.0f;
        grounded_[k] = w.m_raycastInfo.m_isInContact;
        compression_[k] = Compression(w);
    }
    // Placing the visuals makes Bullet forget the contacts, so they were read first.
    PlaceVisuals();
}

void VehicleController::PlaceVisuals() {
    btRaycastVehicle& v = *sim_->vehicle;
    for (int i = 0; i < v.getNumWheels() && i < static_cast<int>(wheels.size()); ++i) {
        GameObject* visual = wheels[i].visual.get();
        if (!visual) continue;
        v.updateWheelTransform(i, false);
        const btTransform& t = v.getWheelTransformWS(i);
        visual->transform().SetPositionAndRotation(FromBullet(t.getOrigin()), FromBullet(t.getRotation()));
    }
}

// ---- gear box ----

void VehicleController::RunGearBox() {
    GearBox::Inputs in;
    in.brakeInput = brakeInput;
    in.speed = speed();
    in.forwardVelocity = in.speed;
    in.wheelRotationRate = wheelRotationRate();
    in.currentGear = currentGear_;
    in.requestedGear = requestedGear_;
    in.changingGear = changingGear_;
    if (std::optional<int> gear = GearBox::NextChange(in, targetSpeedForGear))
        StartCoroutine(ChangeGear(*gear));
}

Routine VehicleController::ChangeGear(int gear) {
    changingGear_ = true;
    requestedGear_ = gear;
    shiftTarget_ = gear;
    if (!gearShiftingClips.empty()) {
        const int pick = Random::Range(0, static_cast<int>(gearShiftingClips.size()));
        // A scene that adds its sound holder after the vehicle woke still gets its shift sounds.
        if (!gearShiftSource_) FindGearShiftSource();
        AudioSource* source = gearShiftSource_.get();
        if (source && source->isActiveAndEnabled() && !source->isPlaying()) {
            source->setClip(gearShiftingClips[static_cast<std::size_t>(pick)]);
            source->setVolume(KeyValueStore::Current().GetFloat("Sound"));
            source->Play();
        }
    }
    co_await WaitSeconds(gear == -1 ? gearShiftingReverseDelay : gearShiftingForwardDelay);
    currentGear_ = gear == -1 ? 0 : gear;
    changingGear_ = false;
}

// ---- readings ----

Vector3 VehicleController::velocity() const {
    const Rigidbody* rb = body_.get();
    return rb ? rb->velocity() : Vector3{};
}

float VehicleController::speed() const {
    const Rigidbody* rb = body_.get();
    if (!rb) return 0.0f;
    return Vector3::Dot(rb->velocity(), rb->rotation() * Vector3::forward());
}

float VehicleController::displaySpeed() const {
    return std::trunc(3.5f * std::fabs(speed()));
}

float VehicleController::revolutions() const {
    if (!changingGear_ && displaySpeed() > 1.0f) return 160.0f;
    return std::fabs(2.0f * static_cast<float>(currentGear_));
}

float VehicleController::engineRevs() const {
    const float v = speed();
    const float throttle = std::fabs(Mathf::Clamp(throttleInput, -1.0f, 1.0f));
    float inGear;
    if (v < 0.0f) {
        inGear = -v / std::max(maxSpeedReverse * kKmh, 0.5f);
    } else if (targetSpeedForGear.empty()) {
        inGear = v / std::max(maxSpeedForward * kKmh, 0.5f);
    } else {
        // Where the road speed (in the gear box's units of 6 x m/s) lies between this gear's downshift and
        // upshift points.
        const int n = static_cast<int>(targetSpeedForGear.size());
        const int g = std::max(0, currentGear_);
        const float scaled = 6.0f * v;
        const float lower = g > 0 ? 0.7f * targetSpeedForGear[std::min(g - 1, n - 1)] : 0.0f;
        const float upper = g < n ? targetSpeedForGear[g]
                                  : std::max(6.0f * maxSpeedForward * kKmh, targetSpeedForGear[n - 1]);
        inGear = upper > lower ? (scaled - lower) / (upper - lower) : 1.0f;
    }
    float revs = 0.75f * Mathf::Clamp01(inGear) + 0.25f * throttle;
    if (changingGear_) revs *= 0.6f;
    return Mathf::Clamp01(revs);
}

bool VehicleController::isGrounded(int wheel) const {
    return wheel >= 0 && wheel < static_cast<int>(grounded_.size()) &&
           grounded_[static_cast<std::size_t>(wheel)];
}

float VehicleController::suspensionCompression(int wheel) const {
    if (wheel < 0 || wheel >= static_cast<int>(compression_.size())) return 0.0f;
    return compression_[static_cast<std::size_t>(wheel)];
}

}  // namespace platform
