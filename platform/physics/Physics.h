#pragma once
// The game's face of the physics service: queries and the collision matrix. Everything forwards to
// PhysicsWorld::Get(); see there for when queries see the scene.

#include <limits>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"

namespace platform {

class Collider;

class Physics {
public:
    static constexpr int AllLayers = PhysicsWorld::kAllLayers;
    static constexpr int DefaultRaycastLayers = PhysicsWorld::kDefaultRaycastLayers;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // Metres per second squared.
    static Vector3 gravity();
    static void setGravity(Vector3 metresPerSecondSquared);

    // Closest hit along the ray within maxDistance metres on layerMask; triggers count when queryTriggers.
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, RaycastHit& hit,
                        bool queryTriggers = true);
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers, bool queryTriggers = true);
    static bool Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit& hit,
                        bool queryTriggers = true);
    // Colliders overlapping the sphere (metres), each once.
    static std::vector<Collider*> OverlapSphere(Vector3 center, float radius, int layerMask = AllLayers,
                                                bool queryTriggers = true);

    // Layers by index 0..31 (Layers::NameToLayer gives the index of a named layer).
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);

    // Copies the scene into Bullet now.
    static void SyncTransforms();
};

}  // namespace platform
