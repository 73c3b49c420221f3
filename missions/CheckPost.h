#pragma once
// A barrier across the road with a trigger volume round it: the arm (child 0) swings up while the bus's
// body is inside the volume and down again when it has left. It only opens the way; it pays and punishes
// nothing. The arm's angle is its local rotation about y.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace platform {
class Collider;
}

namespace game {

class CheckPost : public platform::Component {
public:
    // Arm angles in degrees when closed and open, and the swing speed in degrees per second.
    float minRotation = 180.0f;
    float maxRotation = 245.0f;
    float rotationSpeed = 21.0f;
    // The arm: child 0, taken when the scene starts.
    platform::Ref<platform::GameObject> rodTransform;

    // The y component of the arm's local Euler angles (0 to 360); writing keeps x and z.
    float currentRotationAngle() const;
    void setCurrentRotationAngle(float degrees);
    // The arm stands fully open.
    bool isOpen() const;

    void Start() override;
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;
    platform::Routine LiftBarrier();
    platform::Routine DropBarrier();

private:
    // One step of at most rotationSpeed x frame time towards target, the shorter way round.
    void Swing(float target);
};

}  // namespace game
