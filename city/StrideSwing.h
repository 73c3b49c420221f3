#pragma once
// Swings a figure's legs while it walks: each leg turns about its hip, the two in opposite senses, by an
// angle that follows the distance the figure has covered, so the steps keep pace with any walking speed.
// Standing still, the legs settle back under the body.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {
class GameObject;
}

namespace game {

class StrideSwing : public platform::Component {
public:
    // The legs, each turning about its own origin (the hip).
    platform::Ref<platform::GameObject> leftLeg;
    platform::Ref<platform::GameObject> rightLeg;
    // Metres covered in one step (half a stride).
    float stepLength = 0.65f;
    // Largest swing either way, degrees.
    float maxAngle = 26.0f;
    // Seconds the swing takes to settle after the figure stops.
    float settleTime = 0.25f;

    void OnEnable() override;
    void LateUpdate() override;
    void OnAfterClone(const platform::CloneMap& map) override;

    // The current swing of the left leg, degrees (the right one has the opposite sign).
    float swing() const { return swing_; }

private:
    platform::Vector3 last_{};
    bool placed_ = false;
    float phase_ = 0.0f;
    float amount_ = 0.0f;
    float swing_ = 0.0f;
};

}  // namespace game
