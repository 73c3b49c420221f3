#pragma once
// Code that runs its own Bullet work around each physics step (the raycast vehicle, for one). Register it
// with PhysicsWorld::AddStepListener and remove it before it goes away.

namespace platform {

class PhysicsStepListener {
public:
    virtual ~PhysicsStepListener() = default;
    // Before the Bullet step: scene transforms have been copied into Bullet; dt in seconds.
    virtual void BeforePhysicsStep(float /*dt*/) {}
    // After the Bullet step: dynamic bodies have written their poses back to their objects; contact
    // callbacks follow.
    virtual void AfterPhysicsStep(float /*dt*/) {}
};

}  // namespace platform
