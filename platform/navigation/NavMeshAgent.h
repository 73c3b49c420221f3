#pragma once
// A figure or vehicle that moves itself over the navigation mesh (a member of the navigation crowd, which
// steers agents round each other). It joins the crowd when enabled on an active object (placed at the mesh
// point nearest its object) and leaves when disabled or destroyed. The crowd moves once per frame after the
// components' Update; the agent then writes its object's position (updatePosition) and turns it toward its
// velocity (updateRotation). Moving the object from other code moves the agent there, keeping its route.
// The fields below take effect at the next crowd move, so a change made in Update or a contact callback
// applies to this frame's move.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/navigation/NavMeshPath.h"

namespace platform {

class NavMeshAgent : public Component {
public:
    float speed = 3.5f;             // top speed, metres per second
    float acceleration = 8.0f;      // metres per second squared, speeding up and braking
    float angularSpeed = 120.0f;    // degrees per second the object turns toward its velocity
    float stoppingDistance = 0.0f;  // metres short of the destination where the agent stops
    float radius = 0.4f;            // metres, for keeping clear of other agents
    float height = 1.8f;            // metres
    float baseOffset = 0.0f;        // metres the object's origin sits above the mesh
    int areaMask = -1;              // bit i set: area i may be walked on
    bool autoBraking = true;        // brake to stop at the destination rather than arrive at full speed
    bool obstacleAvoidance = true;  // steer round other agents
    // True halts the agent where it is this frame; false drives on toward the same destination.
    bool isStopped = false;
    bool updatePosition = true;
    bool updateRotation = true;

    NavMeshAgent() = default;
    NavMeshAgent(const NavMeshAgent&) = default;
    ~NavMeshAgent() override;

    // Plans the route to target (the mesh point nearest it, up to 3 m beside or 4 m above or below) at
    // once. Returns false, keeping no route, when the agent or target is off the mesh.
    bool SetDestination(Vector3 target);
    // The point last given to SetDestination (the agent's own position when it has no route).
    Vector3 destination() const;
    // Places the agent at the mesh point nearest position, without a route; false when none is near.
    bool Warp(Vector3 position);
    // Drops the route; the agent halts where it is.
    void ResetPath();

    // Metres left along the route to its end (0 without a route).
    float remainingDistance() const;
    bool hasPath() const;
    // Routes are planned when asked for, so this is false once SetDestination has returned.
    bool pathPending() const { return false; }
    NavMeshPathStatus pathStatus() const;
    // Metres per second.
    Vector3 velocity() const;
    // The agent's simulated position on the mesh (the object's position when updatePosition is on).
    Vector3 nextPosition() const;
    bool isOnNavMesh() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavMeshWorld;

    // Crowd state; a copy of the component starts outside the crowd.
    struct Runtime {
        Runtime() = default;
        Runtime(const Runtime&) {}
        Runtime& operator=(const Runtime&) { return *this; }

        int crowdIndex = -1;
        int filterSlot = -1;
        int filterMask = 0;
        bool registered = false;
        bool hasRoute = false;
        bool arrived = false;
        bool finalApproach = false;  // steering straight at the goal with our own braking
        bool halted = false;         // the stop of isStopped has been applied
        NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
        Vector3 destination{};
        Vector3 goal{};  // where the route really ends (nearest reachable point)
        Vector3 lastWritten{};
        Vector3 lastAttachTry{};
        int lastAttachVersion = -1;
        Vector3 previousPosition{};
        mutable int remainingFrame = -1;
        mutable float remainingCache = 0.0f;
    };

    // Joins the crowd at the object's position when the mesh allows; plans the kept destination.
    void Attach(bool force, const Vector3* at = nullptr);
    void Detach();
    void BeforeCrowdUpdate(float dt);
    void AfterCrowdUpdate(float dt);
    bool Plan();
    void Halt();
    bool PlaceAt(Vector3 meshPoint, bool keepVelocity);
    void SyncParameters();
    void WriteTransform(float dt);
    bool moving() const { return rt_.hasRoute && !rt_.arrived && !isStopped; }

    Runtime rt_;
};

}  // namespace platform
