#pragma once
// The physics service: one Bullet world for the whole process, created and added to the frame loop on first
// use, rebuilt by ProcessState::ResetAll.
//
// Each engine fixed step (Time::fixedDeltaTime, 0.02 s) runs exactly one Bullet step of the same length:
//   1. sync in: colliders and bodies enabled, disabled, re-parented or re-shaped since the last step are
//      added, moved or removed; kinematic bodies, static colliders and triggers take their object's
//      Transform; dynamic bodies whose Transform was set by the game are moved there
//   2. step listeners' BeforePhysicsStep
//   3. one Bullet step (actions such as a raycast vehicle run inside it)
//   4. dynamic bodies write their pose back to their object's Transform
//   5. step listeners' AfterPhysicsStep
//   6. contacts: one entry per collider pair, compared with the previous step; OnTriggerEnter/Exit and
//      OnCollisionEnter go to both colliders' objects and to the objects of the bodies they belong to
//
// A pair reports only when one of its colliders belongs to a Rigidbody (kinematic counts). Triggers report
// enter on the step their overlap starts and exit on the step it ends; solid pairs report enter on the step
// their contact starts. Disabling a collider, deactivating or destroying its object forgets its pairs
// without an exit.
//
// Queries (Raycast, OverlapSphere) see the scene as it is when called: outside the step they first bring
// Bullet up to date (autoSyncTransforms); inside it (from a Bullet action or a step listener) they see the
// poses of the step.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/physics/RaycastHit.h"

class btCollisionObject;
class btCollisionShape;
class btDiscreteDynamicsWorld;

namespace platform {

class Collider;
class GameObject;
class PhysicsStepListener;
class Rigidbody;
class Transform;

class PhysicsWorld final : public EngineService {
public:
    // Every layer.
    static constexpr int kAllLayers = ~0;
    // Every layer but "Ignore Raycast" (2): the default mask of a ray.
    static constexpr int kDefaultRaycastLayers = ~(1 << 2);
    // Place among the engine services: after services that move objects in their fixed step.
    static constexpr int kServiceOrder = 100;

    // The process's physics world.
    static PhysicsWorld& Get();

    // Gravity in metres per second squared; (0, -9.81, 0) at launch.
    Vector3 gravity() const;
    void setGravity(Vector3 metresPerSecondSquared);

    // One physics step of dt seconds (called by the frame loop after FixedUpdate).
    void FixedStep(float dt) override;
    // Copies the scene into Bullet now (what the step and queries do first).
    void SyncTransforms();
    // Whether queries made outside the step call SyncTransforms first; true at launch.
    bool autoSyncTransforms() const { return autoSync_; }
    void setAutoSyncTransforms(bool on) { autoSync_ = on; }
    // True from the start of a step's sync until its contacts are collected (contact callbacks run after).
    bool inStep() const { return inStep_; }

    // Closest collider on layerMask struck by the ray from origin along direction within maxDistance metres;
    // triggers count when queryTriggers. Colliders of ignoreBody are passed through. A ray that starts
    // inside a collider does not strike it.
    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, RaycastHit& hit,
                 bool queryTriggers = true, const Rigidbody* ignoreBody = nullptr);
    // Colliders on layerMask that overlap the sphere (centre and radius in metres), each once, in a
    // repeatable order.
    std::vector<Collider*> OverlapSphere(Vector3 center, float radius, int layerMask = kAllLayers,
                                         bool queryTriggers = true);

    // The collision matrix: colliders on two ignored layers neither collide, nor report, nor keep
    // reporting. Every pair of layers collides at launch. Layers 0..31.
    void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;

    // Listeners run in the order added; adding twice has no effect.
    void AddStepListener(PhysicsStepListener* listener);
    void RemoveStepListener(PhysicsStepListener* listener);

    // The Bullet world, for components that add their own Bullet actions or constraints. Replaced by
    // ProcessState::ResetAll (after every object is gone).
    btDiscreteDynamicsWorld* bulletWorld() const;

    // Collider pairs touching after the last step.
    int contactPairCount() const;
    // Physics steps run since launch.
    std::int64_t stepCount() const { return steps_; }

    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

private:
    friend class Collider;
    friend class Rigidbody;
    struct State;
    struct PairEntry;
    struct PairFilter;
    struct RayCallback;
    struct SphereCallback;

    PhysicsWorld();
    ~PhysicsWorld() override;
    void Reset();

    // Called by the components as they become active or inactive.
    void Register(Collider* c);
    // A registered collider's settings changed (shape, trigger): it is looked at in the next sync.
    void Touch(Collider* c);
    void Unregister(Collider* c);
    void Register(Rigidbody* b);
    void Unregister(Rigidbody* b);
    // Forgets c's pairs (no exit is reported).
    void ForgetPairs(const Collider* c);

    // The collider a Bullet object (and, for a body's compound, child index) stands for, or nullptr.
    static Collider* ColliderAt(const btCollisionObject* object, int childIndex);
    // Whether two compound children (or a child and another object's shape) may touch: the layer matrix.
    static bool ChildPairAllowed(const btCollisionShape* a, const btCollisionShape* b);
    bool LayersMeet(std::uint32_t layersA, std::uint32_t layersB) const;
    // Whether contacts between two placed colliders are reported.
    bool PairReports(const Collider* a, const Collider* b) const;
    Rigidbody* FindBody(const GameObject* g) const;

    void SyncCollider(Collider* c);
    void SyncColliderFully(Collider* c, const Transform& t, bool trigger, int layer);
    void DetachCollider(Collider* c);
    void AddOwnObject(Collider* c, Vector3 position, Quaternion rotation);
    void RemoveOwnObject(Collider* c);
    void RebuildBody(Rigidbody* b);
    void SyncBodyPose(Rigidbody* b);
    void AddBody(Rigidbody* b);
    void RemoveBody(Rigidbody* b);
    void ConfigureBody(Rigidbody* b);
    // Re-runs the pair filter on everything (after the collision matrix changed).
    void RefreshAllPairs();
    void WriteBack();
    void CollectContacts();
    void DeliverContacts();

    std::unique_ptr<State> s_;
    bool autoSync_ = true;
    bool inStep_ = false;
    std::int64_t steps_ = 0;
};

}  // namespace platform
