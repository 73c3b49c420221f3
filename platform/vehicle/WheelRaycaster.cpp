/*
 * Finds the nearest solid surface along a wheel's ray. castRay() collects broadphase candidates
 * from the box around the segment, drops its own body and objects without contact response, then
 * tests each remaining shape, child by child for compounds. Boxes go through RayBox() and other
 * shapes through Bullet's single-object ray test; both give a fraction of the segment and a world
 * normal, so the results compare directly and the smallest fraction wins.
 */
#include "platform/vehicle/WheelRaycaster.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletDynamics/Dynamics/btDynamicsWorld.h>

#include <cmath>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace platform {

namespace {

// Takes every proxy the broadphase reports; filtering is left to castRay(), since overlapping
// bounds do not yet mean that the ray hits.
struct Candidates : btBroadphaseAabbCallback {
    std::vector<btCollisionObject*> found;
    bool process(const btBroadphaseProxy* proxy) override {
        found.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

// Exact entry of the segment from..to into a box; fraction 0..1 along the segment and the face normal.
bool RayBox(const btVector3& from, const btVector3& to, const btBoxShape& box, const btTransform& t,
            btScalar& fraction, btVector3& normal) {
    const btTransform inv = t.inverse();
    // In the box's own frame its faces are axis-aligned planes, and a rigid transform keeps
    // fractions along the segment, so the fraction needs no conversion back.
    const btVector3 a = inv(from), d = inv(to) - a;
    const btVector3 half = box.getHalfExtentsWithMargin();
    btScalar enter = 0.0f, leave = 1.0f;
    int axis = -1;
    btScalar side = 0.0f;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-9f) {
            if (a[i] < -half[i] || a[i] > half[i]) return false;
            continue;
        }
        // For a half height of 1, a ray going down from 3 to -1 gives t0 = 1 and t1 = 0.5;
        // swapped, it enters at 0.5 through the +y face, hence side +1.
        btScalar t0 = (-half[i] - a[i]) / d[i], t1 = (half[i] - a[i]) / d[i];
        btScalar s = -1.0f;
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1.0f;
        }
        if (t0 > enter) {
            enter = t0;
            axis = i;
            side = s;
        }
        // leave starts at 1, so a box beyond the end of the segment is rejected here too.
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    // A segment that starts inside the box does not strike it (as with every other shape).
    if (axis < 0) return false;
    btVector3 n(0, 0, 0);
    n[axis] = side;
    fraction = enter;
    normal = t.getBasis() * n;
    return true;
}

}  // namespace

void* WheelRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
    Candidates candidates;
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    world_->getBroadphase()->aabbTest(lo, hi, candidates);

    // Above any real fraction, so the first hit is taken; a later equal one does not replace it.
    btScalar best = 2.0f;
    btVector3 bestNormal(0, 1, 0);
    const btCollisionObject* hitObject = nullptr;
    const btTransform rayFrom(btQuaternion::getIdentity(), from), rayTo(btQuaternion::getIdentity(), to);

    auto accepts = [&](const btCollisionShape* shape) {
        const auto* c = static_cast<const Collider*>(shape->getUserPointer());
        // A shape with no Collider attached counts as solid, whatever the layer mask.
        if (!c) return true;
        return !c->isTrigger() && (layers_ & (1 << c->gameObject()->layer())) != 0;
    };
    auto test = [&](btCollisionObject* object, const btCollisionShape* shape, const btTransform& t) {
        if (!accepts(shape)) return;
        btScalar fraction;
        btVector3 normal;
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            if (!RayBox(from, to, *static_cast<const btBoxShape*>(shape), t, fraction, normal)) return;
        } else {
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
            btCollisionWorld::rayTestSingle(rayFrom, rayTo, object, shape, t, cb);
            if (!cb.hasHit()) return;
            fraction = cb.m_closestHitFraction;
            normal = cb.m_hitNormalWorld;
        }
        if (fraction < best) {
            best = fraction;
            bestNormal = normal;
            hitObject = object;
        }
    };

    for (btCollisionObject* object : candidates.found) {
        if (object == self_ || !object->hasContactResponse()) continue;
        const btCollisionShape* shape = object->getCollisionShape();
        const btTransform& t = object->getWorldTransform();
        if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
            const auto* compound = static_cast<const btCompoundShape*>(shape);
            for (int i = 0; i < compound->getNumChildShapes(); ++i)
                test(object, compound->getChildShape(i), t * compound->getChildTransform(i));
        } else {
            test(object, shape, t);
        }
    }
    if (!hitObject) return nullptr;
    result.m_hitPointInWorld = from.lerp(to, best);
    result.m_hitNormalInWorld = bestNormal.normalized();
    // The normal is turned to face back along the ray, so a ray cast straight down never yields
    // one that points down.
    if (result.m_hitNormalInWorld.dot(to - from) > 0) result.m_hitNormalInWorld = -result.m_hitNormalInWorld;
    result.m_distFraction = best;
    return const_cast<btCollisionObject*>(hitObject);
}

}  // namespace platform
