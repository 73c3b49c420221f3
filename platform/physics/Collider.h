#pragma once
// Base of the collision shapes. A collider is solid unless isTrigger. Which body it moves with:
//   - none (static) when no active Rigidbody is on its object or any parent; it takes its object's
//     Transform before every step, so the game may move it;
//   - otherwise the nearest such Rigidbody: a solid collider becomes part of that body's shape, a trigger
//     (or a MeshCollider) rides along with the body; its contacts go to its own object and to the body's.
// Shapes follow the object's world scale (lossyScale). center is in the object's own axes, before scale.
// Disabling the component, deactivating or destroying the object takes the collider out of the world
// without trigger exits.
// In Bullet, every collider's shape (a compound child included) carries the collider as its user pointer,
// so code that walks Bullet's objects (a wheel raycaster) can tell triggers and layers apart.

#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class btCollisionObject;
class btCollisionShape;

namespace platform {

class Rigidbody;

class Collider : public Component {
public:
    Collider();
    // A copy keeps the settings, not the Bullet state.
    Collider(const Collider& o);
    ~Collider() override;

    // A trigger reports overlaps and lets everything pass through.
    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool trigger);
    // Centre of the shape in the object's local axes (metres before scale).
    Vector3 center() const { return center_; }
    void setCenter(Vector3 localCenter);
    // The body this collider moves with, or nullptr when static (see above).
    Rigidbody* attachedRigidbody() const;
    // World-space box around the shape at its object's current placement; empty (zero size at the object's
    // position) while the collider is disabled or its object inactive.
    Bounds bounds() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // Derived setters call this when the shape's settings change.
    void ShapeChanged();
    // The Bullet shape at world scale scale, centred on the collider's centre; nullptr when the settings
    // make no shape (the reason is logged).
    virtual std::unique_ptr<btCollisionShape> BuildShape(Vector3 scale) = 0;
    // A concave shape cannot join a body's compound shape; it rides along with the body instead.
    virtual bool isConcave() const { return false; }

private:
    friend class PhysicsWorld;
    friend class Rigidbody;

    bool isTrigger_ = false;
    Vector3 center_{};

    // Bullet side, rebuilt from the settings above at each sync.
    int shapeVersion_ = 0;
    int builtVersion_ = -1;
    Vector3 builtScale_{};
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> object_;  // own collision object when not a compound child
    bool registered_ = false;
    int registryIndex_ = -1;
    bool placed_ = false;  // sits in the Bullet world (as its own object or a compound child)
    bool placedTrigger_ = false;
    int placedLayer_ = 0;
    Rigidbody* body_ = nullptr;  // body at the last sync
    int childIndex_ = -1;        // index in body_'s compound shape, -1 when its own object
    bool objectInWorld_ = false;
    Vector3 posePosition_{};     // last pose handed to Bullet: world for its own object, body-local for
    Quaternion poseRotation_{};  // a compound child
    std::uint64_t seenPlacement_ = ~0ull;  // Transform::placementVersion at the last sync
    std::uint64_t seenBodies_ = ~0ull;     // the world's body registry version at the last sync
    bool touched_ = false;                 // waits for the next sync: registered, reshaped, trigger flipped
};

}  // namespace platform
