/*
 * Keeps a collider's settings and its registration with the physics world in step. Shape changes
 * raise a version number, and a registered collider is also passed to Touch; flipping the trigger
 * only touches, since the geometry stays the same.
 */
#include "platform/physics/Collider.h"

#include <btBulletCollisionCommon.h>

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

Collider::Collider() = default;

// The copy starts unregistered and with no built shape.
Collider::Collider(const Collider& o) : Component(o), isTrigger_(o.isTrigger_), center_(o.center_) {}

Collider::~Collider() {
    if (registered_) PhysicsWorld::Get().Unregister(this);
}

void Collider::setIsTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    if (registered_) PhysicsWorld::Get().Touch(this);
}

void Collider::ShapeChanged() {
    ++shapeVersion_;
    if (registered_) PhysicsWorld::Get().Touch(this);
}

void Collider::setCenter(Vector3 localCenter) {
    if (localCenter == center_) return;
    center_ = localCenter;
    // Rebuilt rather than moved, so the body's centre of mass follows.
    ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    // Once placed, the body found at the last sync is the answer; before that, the nearest enabled
    // one up the parents.
    if (placed_) return body_;
    for (const Transform* t = &transform(); t; t = t->parent())
        for (Rigidbody* r : t->gameObject()->GetComponents<Rigidbody>())
            if (r->enabled()) return r;
    return nullptr;
}

Bounds Collider::bounds() const {
    const Transform& t = transform();
    if (!isActiveAndEnabled()) return Bounds(t.position(), {});
    const Vector3 s = t.lossyScale();
    const Vector3 scale{std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    std::unique_ptr<btCollisionShape> fresh;
    const btCollisionShape* shape = shape_.get();
    // The stored shape serves only if settings and scale still match; otherwise a temporary one is
    // measured and shape_ stays untouched.
    if (!shape || builtVersion_ != shapeVersion_ || !(scale == builtScale_)) {
        fresh = const_cast<Collider*>(this)->BuildShape(scale);
        shape = fresh.get();
    }
    if (!shape) return Bounds(t.position(), {});
    const Quaternion q = t.rotation();
    btVector3 lo, hi;
    // The centre uses the signed scale, so mirroring moves it across, while the shape was built
    // from absolute values.
    shape->getAabb(ToBullet(t.position() + q * Vector3::Scale(center_, s), q), lo, hi);
    Bounds b;
    b.SetMinMax(FromBullet(lo), FromBullet(hi));
    return b;
}

void Collider::OnEnable() {
    PhysicsWorld::Get().Register(this);
}

void Collider::OnDisable() {
    if (registered_) PhysicsWorld::Get().Unregister(this);
}

}  // namespace platform
