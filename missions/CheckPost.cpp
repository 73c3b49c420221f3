/*
 * Swings a barrier arm open and shut on trigger events. Entry and exit each start a routine that
 * moves the arm one Swing per frame and then sets the end angle exactly. The angle is not stored
 * in the component: each step reads it back from the arm's transform.
 */
#include "missions/CheckPost.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"

namespace game {

using platform::Vector3;

void CheckPost::Start() {
    if (transform().childCount() > 0) rodTransform = transform().GetChild(0)->gameObject();
}

float CheckPost::currentRotationAngle() const {
    if (!rodTransform) return minRotation;
    // Wrapped so it compares directly with the limits: a local angle of -115 reads as 245.
    return platform::Mathf::Repeat(rodTransform->transform().localEulerAngles().y, 360.0f);
}

void CheckPost::setCurrentRotationAngle(float degrees) {
    if (!rodTransform) return;
    Vector3 e = rodTransform->transform().localEulerAngles();
    e.y = degrees;
    rodTransform->transform().setLocalEulerAngles(e);
}

bool CheckPost::isOpen() const {
    // Half a degree of tolerance either way: with maxRotation 245, an arm at 244.6 counts as open
    // and one at 244.4 does not.
    return std::fabs(platform::Mathf::DeltaAngle(currentRotationAngle(), maxRotation)) < 0.5f;
}

void CheckPost::OnTriggerEnter(platform::Collider& other) {
    if (other.gameObject()->CompareTag("PlayerBody")) StartCoroutine(LiftBarrier());
}

void CheckPost::OnTriggerExit(platform::Collider& other) {
    if (other.gameObject()->CompareTag("PlayerBody")) StartCoroutine(DropBarrier());
}

void CheckPost::Swing(float target) {
    const float now = currentRotationAngle();
    const float d = platform::Mathf::DeltaAngle(now, target);
    const float step = rotationSpeed * platform::Time::deltaTime();
    // The clamp stops the arm at the target instead of past it. At 21 degrees per second and a
    // 0.02 s frame a step is 0.42, so from 244.8 the arm moves just 0.2.
    setCurrentRotationAngle(now + std::clamp(d, -step, step));
}

platform::Routine CheckPost::LiftBarrier() {
    while (currentRotationAngle() < maxRotation - 1e-3f) {
        Swing(maxRotation);
        co_await platform::NextFrame();
    }
    // The loop ends within 0.001 degrees of the limit, which absorbs rounding in the angle read
    // back; this removes the remainder.
    setCurrentRotationAngle(maxRotation);
}

platform::Routine CheckPost::DropBarrier() {
    while (currentRotationAngle() > minRotation + 1e-3f) {
        Swing(minRotation);
        co_await platform::NextFrame();
    }
    setCurrentRotationAngle(minRotation);
}

}  // namespace game
