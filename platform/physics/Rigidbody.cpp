/*
 * Wraps one Bullet body and its compound shape as a component, keeping settings in its own fields
 * and pushing them into Bullet. Some setters write to the body at once; those that alter its shape
 * or kind only set shapeDirty_, and the Move calls only store a target. The body exists from
 * construction, so velocities and forces can be set before it joins a world. Once inWorld_ is set,
 * pose queries read Bullet, otherwise the Transform.
 */
#include "platform/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

namespace {
// There is no motion state, so the pose has to be read from the body's world transform. Mass 1
// makes it dynamic from the start.
std::unique_ptr<btRigidBody> NewBody(btCompoundShape* shape) {
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shape, btVector3(0, 0, 0));
    return std::make_unique<btRigidBody>(info);
}
}  // namespace

// The body keeps a raw pointer to the compound. Members initialise in declaration order, so
// compound_ must be declared before body_.
Rigidbody::Rigidbody() : compound_(std::make_unique<btCompoundShape>()), body_(NewBody(compound_.get())) {
    ApplyDamping();
    ApplyFactors();
}

// Copies settings but builds a separate shape and body, so velocity and pending moves don't carry
// over. A centre of mass that was not set explicitly starts again at zero.
Rigidbody::Rigidbody(const Rigidbody& o)
    : Component(o),
      mass_(o.mass_),
      isKinematic_(o.isKinematic_),
      useGravity_(o.useGravity_),
      drag_(o.drag_),
      angularDrag_(o.angularDrag_),
      constraints_(o.constraints_),
      centerOfMass_(o.centerOfMassSet_ ? o.centerOfMass_ : Vector3{}),
      centerOfMassSet_(o.centerOfMassSet_),
      compound_(std::make_unique<btCompoundShape>()),
      body_(NewBody(compound_.get())) {
    ApplyDamping();
    ApplyFactors();
}

// Testing registered_ first avoids calling Get(), which would create the world for a body that was
// never enabled.
Rigidbody::~Rigidbody() {
    if (registered_) PhysicsWorld::Get().Unregister(this);
}

void Rigidbody::OnEnable() {
    PhysicsWorld::Get().Register(this);
}

void Rigidbody::OnDisable() {
    if (registered_) PhysicsWorld::Get().Unregister(this);
}

void Rigidbody::setMass(float kilograms) {
    // Bullet treats zero mass as static, hence the small positive floor.
    mass_ = std::max(kilograms, 1e-4f);
    if (isKinematic_) return;
    btVector3 inertia(0, 0, 0);
    // An empty compound leaves inertia at zero, which Bullet takes as infinite: torque cannot turn
    // the body.
    if (compound_->getNumChildShapes() > 0) compound_->calculateLocalInertia(mass_, inertia);
    body_->setMassProps(mass_, inertia);
    body_->updateInertiaTensor();
}

// The guards in this class follow the new value at once, while the Bullet body is left as it was
// and marked for rebuilding.
void Rigidbody::setIsKinematic(bool kinematic) {
    if (kinematic == isKinematic_) return;
    isKinematic_ = kinematic;
    shapeDirty_ = true;
}

void Rigidbody::setUseGravity(bool on) {
    useGravity_ = on;
    ApplyGravityFlag();
}

Vector3 Rigidbody::velocity() const {
    return FromBullet(body_->getLinearVelocity());
}

void Rigidbody::setVelocity(Vector3 v) {
    body_->setLinearVelocity(ToBullet(v));
    // Bullet does not move a sleeping body, so a new velocity needs a wake-up.
    if (!isKinematic_) body_->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
    return FromBullet(body_->getAngularVelocity());
}

void Rigidbody::setAngularVelocity(Vector3 w) {
    body_->setAngularVelocity(ToBullet(w));
    if (!isKinematic_) body_->activate(true);
}

void Rigidbody::setDrag(float perSecond) {
    drag_ = std::max(perSecond, 0.0f);
    ApplyDamping();
}

void Rigidbody::setAngularDrag(float perSecond) {
    angularDrag_ = std::max(perSecond, 0.0f);
    ApplyDamping();
}

Vector3 Rigidbody::centerOfMass() const {
    return centerOfMass_;
}

// Bullet puts a body's origin at its centre of mass, so moving the centre means placing the child
// shapes anew.
void Rigidbody::setCenterOfMass(Vector3 local) {
    centerOfMass_ = local;
    centerOfMassSet_ = true;
    shapeDirty_ = true;
}

void Rigidbody::ResetCenterOfMass() {
    centerOfMassSet_ = false;
    shapeDirty_ = true;
}

Vector3 Rigidbody::worldCenterOfMass() const {
    if (inWorld_) return FromBullet(body_->getWorldTransform().getOrigin());
    return transform().position() + transform().rotation() * centerOfMass_;
}

void Rigidbody::setConstraints(RigidbodyConstraints c) {
    constraints_ = c;
    ApplyFactors();
}

Vector3 Rigidbody::position() const {
    if (!inWorld_) return transform().position();
    const btTransform& t = body_->getWorldTransform();
    // Undoes the centre offset: with centre (0, 1, 0), no rotation and a Bullet origin of (0, 3,
    // 0), the object is at (0, 2, 0).
    return FromBullet(t.getOrigin()) - FromBullet(t.getRotation()) * centerOfMass_;
}

Quaternion Rigidbody::rotation() const {
    if (!inWorld_) return transform().rotation();
    return FromBullet(body_->getWorldTransform().getRotation());
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (isKinematic_) return;
    const btVector3 f = ToBullet(force);
    switch (mode) {
        case ForceMode::Force:
            body_->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Multiplying by mass cancels Bullet's division: 5 m/s² on 2 kg becomes 10 N. Forces
            // accumulate until the step, whereas impulses change velocity immediately.
            body_->applyCentralForce(f * mass_);
            break;
        case ForceMode::Impulse:
            body_->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            body_->applyCentralImpulse(f * mass_);
            break;
    }
    body_->activate(true);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode) {
    if (isKinematic_) return;
    const btVector3 f = ToBullet(force);
    // Bullet wants the arm from the centre of mass in world axes; arm (1, 0, 0) with force (0, 10,
    // 0) gives torque (0, 0, 10).
    const btVector3 arm = ToBullet(worldPoint - worldCenterOfMass());
    switch (mode) {
        case ForceMode::Force:
            body_->applyForce(f, arm);
            break;
        case ForceMode::Acceleration:
            body_->applyForce(f * mass_, arm);
            break;
        case ForceMode::Impulse:
            body_->applyImpulse(f, arm);
            break;
        case ForceMode::VelocityChange:
            body_->applyImpulse(f * mass_, arm);
            break;
    }
    body_->activate(true);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (isKinematic_) return;
    const btVector3 t = ToBullet(torque);
    switch (mode) {
        case ForceMode::Force:
            body_->applyTorque(t);
            break;
        case ForceMode::Impulse:
            body_->applyTorqueImpulse(t);
            break;
        // These two ignore the body's inertia: the vector is the change of angular velocity itself.
        case ForceMode::Acceleration:
            // Setting velocity directly bypasses the angular factor, so it is multiplied in here
            // to keep frozen axes still. At a 0.02 s step, 10 rad/s² adds 0.2 rad/s per call.
            body_->setAngularVelocity(body_->getAngularVelocity() +
                                      t * body_->getAngularFactor() * Time::fixedDeltaTime());
            break;
        case ForceMode::VelocityChange:
            body_->setAngularVelocity(body_->getAngularVelocity() + t * body_->getAngularFactor());
            break;
    }
    body_->activate(true);
}

// Adds the spin's share to the linear velocity: turning at (0, 0, 2) rad/s, a point 1 m along x
// gains (0, 2, 0) m/s.
Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
    return FromBullet(body_->getVelocityInLocalPoint(ToBullet(worldPoint - worldCenterOfMass())));
}

// Leaves the body untouched; a later call before the target is used replaces it.
void Rigidbody::MovePosition(Vector3 worldPosition) {
    movePosition_ = worldPosition;
    hasMovePosition_ = true;
}

void Rigidbody::MoveRotation(Quaternion worldRotation) {
    moveRotation_ = worldRotation.normalized();
    hasMoveRotation_ = true;
}

void Rigidbody::Sleep() {
    if (isKinematic_) return;
    // Velocities are cleared so that the body does not resume its old motion when woken.
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (!isKinematic_) body_->activate(true);
}

bool Rigidbody::IsSleeping() const {
    return !isKinematic_ && body_->getActivationState() == ISLAND_SLEEPING;
}

// With drag 2, d is about 0.865, and a 0.02 s step keeps e^-0.04, about 96% of the velocity.
void Rigidbody::ApplyDamping() {
    // Bullet scales velocity by (1 - d)^dt each step; this d makes that exp(-drag * dt).
    body_->setDamping(1.0f - std::exp(-drag_), 1.0f - std::exp(-angularDrag_));
}

// A factor of 0 blocks a world axis and 1 leaves it free: freezing only position Y gives (1, 0,
// 1).
void Rigidbody::ApplyFactors() {
    auto free = [this](RigidbodyConstraints c) { return HasConstraint(constraints_, c) ? 0.0f : 1.0f; };
    body_->setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX),
                                     free(RigidbodyConstraints::FreezePositionY),
                                     free(RigidbodyConstraints::FreezePositionZ)));
    body_->setAngularFactor(btVector3(free(RigidbodyConstraints::FreezeRotationX),
                                      free(RigidbodyConstraints::FreezeRotationY),
                                      free(RigidbodyConstraints::FreezeRotationZ)));
}

// The flag stops the Bullet world from overwriting the body's gravity when it is added or world
// gravity changes; without it, the zero set here would be lost.
void Rigidbody::ApplyGravityFlag() {
    const int flags = body_->getFlags();
    if (useGravity_) {
        body_->setFlags(flags & ~BT_DISABLE_WORLD_GRAVITY);
        body_->setGravity(ToBullet(PhysicsWorld::Get().gravity()));
    } else {
        body_->setFlags(flags | BT_DISABLE_WORLD_GRAVITY);
        body_->setGravity(btVector3(0, 0, 0));
    }
}

}  // namespace platform
