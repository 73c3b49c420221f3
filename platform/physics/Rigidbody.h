#pragma once
// A body moved by physics (dynamic) or by the game (kinematic). Its shape is made of the solid colliders
// on its object and on children that have no nearer Rigidbody of their own.
//
// Dynamic: Bullet moves it and writes the pose back to the object's Transform after each step; setting
// the Transform (or MovePosition) teleports it. Kinematic: it takes the object's Transform before each step
// and pushes dynamic bodies out of its way; Bullet derives its velocity from the motion.
//
// The Bullet body's frame is the object's position and rotation shifted by centerOfMass (no scale), so
// bulletBody()'s world transform = object frame * translate(centerOfMass()). A disabled Rigidbody counts
// as absent: its colliders turn static.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/ForceMode.h"
#include "platform/physics/RigidbodyConstraints.h"

class btCompoundShape;
class btRigidBody;

namespace platform {

class Collider;

class Rigidbody final : public Component {
public:
    Rigidbody();
    // A copy keeps the settings, not the Bullet state or the motion.
    Rigidbody(const Rigidbody& o);
    ~Rigidbody() override;

    // Kilograms (at least 0.0001); 1 at creation.
    float mass() const { return mass_; }
    void setMass(float kilograms);
    bool isKinematic() const { return isKinematic_; }
    void setIsKinematic(bool kinematic);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    // Linear velocity of the centre of mass, metres per second.
    Vector3 velocity() const;
    void setVelocity(Vector3 metresPerSecond);
    // Radians per second about the world axes.
    Vector3 angularVelocity() const;
    void setAngularVelocity(Vector3 radiansPerSecond);
    // Damping per second: velocity decays as exp(-drag * t). 0 and 0.05 at creation.
    float drag() const { return drag_; }
    void setDrag(float perSecond);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float perSecond);
    // Centre of mass in the object's own axes (metres, no scale). Computed from the solid colliders
    // (volume-weighted) until set; ResetCenterOfMass goes back to computing it.
    Vector3 centerOfMass() const;
    void setCenterOfMass(Vector3 local);
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;
    RigidbodyConstraints constraints() const { return constraints_; }
    void setConstraints(RigidbodyConstraints c);

    // The body's pose in the world (its object's position and rotation as physics sees them).
    Vector3 position() const;
    Quaternion rotation() const;

    // Pushes the body at its centre of mass (see ForceMode for units); wakes it. No effect on kinematic
    // bodies.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    // Pushes the body at a world point, which also turns it.
    void AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);
    // Turns the body about the world axes (newton-metres for Force).
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    // Velocity of the body at a world point, metres per second.
    Vector3 GetPointVelocity(Vector3 worldPoint) const;

    // Moves the body to a world pose at the next step: a kinematic body sweeps there (pushing what is in its
    // way), a dynamic one is placed there.
    void MovePosition(Vector3 worldPosition);
    void MoveRotation(Quaternion worldRotation);

    // Puts a dynamic body to sleep until something touches it or a force wakes it.
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    // The Bullet body; it exists as long as this component, and is in the Bullet world while the component
    // is active. Its collision shape is a compound replaced when the colliders change.
    btRigidBody* bulletBody() const { return body_.get(); }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class Collider;
    void ApplyDamping();
    void ApplyFactors();
    void ApplyGravityFlag();

    float mass_ = 1.0f;
    bool isKinematic_ = false;
    bool useGravity_ = true;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    Vector3 centerOfMass_{};
    bool centerOfMassSet_ = false;

    // Bullet side.
    std::unique_ptr<btCompoundShape> compound_;
    std::unique_ptr<btRigidBody> body_;
    std::vector<Collider*> children_;  // solid colliders in compound child order
    std::vector<Collider*> riders_;    // triggers and meshes that ride along
    bool registered_ = false;
    int registryIndex_ = -1;
    bool inWorld_ = false;
    bool shapeDirty_ = true;       // the compound, mass, flags or centre of mass need rebuilding
    std::uint32_t layerBits_ = 0;  // layers of the compound's children
    Vector3 writtenPosition_{};    // object pose at the last sync or write-back
    Quaternion writtenRotation_{};
    std::uint64_t seenPlacement_ = ~0ull;  // Transform::placementVersion when it was taken
    bool hasMovePosition_ = false;
    bool hasMoveRotation_ = false;
    Vector3 movePosition_{};
    Quaternion moveRotation_{};
    // Motion just before the step, for the relative velocity of new contacts.
    Vector3 stepVelocity_{};
    Vector3 stepAngularVelocity_{};
    Vector3 stepCenter_{};
    bool awakeBeforeStep_ = false;
};

}  // namespace platform
