#pragma once
// The wheel rays of the raycast vehicle. Bullet's general ray test goes through its convex-cast solver,
// which misjudges the distance to large boxes by decimetres (a wide ground slab) and sometimes misses them;
// a wheel standing on that jitters. This caster finds the candidates in the broadphase, solves boxes exactly
// and leaves other shapes to Bullet's accurate GJK cast. It sees solid colliders on its layers only: never
// triggers and never the vehicle's own body.

#include <BulletDynamics/Vehicle/btVehicleRaycaster.h>

class btCollisionObject;
class btDynamicsWorld;

namespace platform {

class WheelRaycaster final : public btVehicleRaycaster {
public:
    WheelRaycaster(btDynamicsWorld* world, const btCollisionObject* self, int layerMask)
        : world_(world), self_(self), layers_(layerMask) {}

    // Closest solid hit between from and to; returns the hit collision object, or nullptr.
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

private:
    btDynamicsWorld* world_;
    const btCollisionObject* self_;
    int layers_;
};

}  // namespace platform
