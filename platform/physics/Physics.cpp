/*
 * Static entry points that let game code set gravity, cast rays, find overlapping colliders and
 * edit the layer matrix without holding the world object. Nothing is kept here: each call goes to
 * the single PhysicsWorld, which is created on first use, so any of them may come first. Results
 * and failure values are those of the world's own methods.
 */
#include "platform/physics/Physics.h"

namespace platform {

Vector3 Physics::gravity() {
    return PhysicsWorld::Get().gravity();
}

void Physics::setGravity(Vector3 g) {
    PhysicsWorld::Get().setGravity(g);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, RaycastHit& hit,
                      bool queryTriggers) {
    return PhysicsWorld::Get().Raycast(origin, direction, maxDistance, layerMask, hit, queryTriggers);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                      bool queryTriggers) {
    // The world's ray test reports through a RaycastHit, so callers that need just yes or no get a
    // throwaway one.
    RaycastHit ignored;
    return PhysicsWorld::Get().Raycast(origin, direction, maxDistance, layerMask, ignored, queryTriggers);
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit& hit, bool queryTriggers) {
    return PhysicsWorld::Get().Raycast(ray.origin, ray.direction, maxDistance, layerMask, hit, queryTriggers);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, int layerMask,
                                              bool queryTriggers) {
    return PhysicsWorld::Get().OverlapSphere(center, radius, layerMask, queryTriggers);
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    PhysicsWorld::Get().IgnoreLayerCollision(layer1, layer2, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    return PhysicsWorld::Get().GetIgnoreLayerCollision(layer1, layer2);
}

void Physics::SyncTransforms() {
    PhysicsWorld::Get().SyncTransforms();
}

}  // namespace platform
