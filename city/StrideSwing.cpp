/*
 * Turns the ground a figure covers between frames into a leg angle. LateUpdate measures it from
 * last_, advances phase_, eases amount_ in or out and turns the legs opposite ways. OnEnable drops
 * the old position, so the next frame counts as standing still.
 */
#include "city/StrideSwing.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

using namespace platform;

namespace game {

void StrideSwing::OnEnable() {
    placed_ = false;
}

void StrideSwing::OnAfterClone(const CloneMap& map) {
    map.Remap(leftLeg);
    map.Remap(rightLeg);
}

void StrideSwing::LateUpdate() {
    const Vector3 here = transform().position();
    const float dt = Time::deltaTime();
    float moved = 0.0f;
    if (placed_) {
        Vector3 d = here - last_;
        d.y = 0.0f;
        moved = d.magnitude();
        // A jump (a teleport, a figure put on a seat) is no step.
        if (moved > 2.0f) moved = 0.0f;
    }
    last_ = here;
    placed_ = true;
    if (dt <= 0.0f) return;

    const bool walking = moved > 0.05f * dt;
    const float rate = settleTime > 0.0f ? dt / settleTime : 1.0f;
    amount_ = walking ? std::fmin(1.0f, amount_ + rate) : std::fmax(0.0f, amount_ - rate);
    // One step is half a sine period: 0.65 m at a stepLength of 0.65 adds PI, and two steps bring
    // the legs round.
    if (stepLength > 0.0f) phase_ = std::fmod(phase_ + moved / stepLength * Mathf::PI, 2.0f * Mathf::PI);
    if (!walking && amount_ <= 0.0f) phase_ = 0.0f;
    swing_ = std::sin(phase_) * maxAngle * amount_;
    if (leftLeg) leftLeg->transform().setLocalRotation(Quaternion::Euler(swing_, 0, 0));
    if (rightLeg) rightLeg->transform().setLocalRotation(Quaternion::Euler(-swing_, 0, 0));
}

}  // namespace game
