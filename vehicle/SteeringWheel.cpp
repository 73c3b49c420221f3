/*
 * Turns finger movement on the wheel image into a limited wheel angle. A press records the finger
 * and its starting angle, drags add the change since the last event, and a release lets Update
 * wind the angle back to zero. Update also draws the angle on the image.
 */
#include "vehicle/SteeringWheel.h"

#include <cmath>

#include "platform/core/Core.h"
#include "platform/input/Screen.h"
#include "platform/ui/UI.h"
#include "vehicle/PointerHandlers.h"

using namespace platform;

namespace game {

void SteeringWheel::Start() {
    if (!UI_Element) return;
    GameObject* image = UI_Element->gameObject();
    // rectT has to be set before TakeCentre, which leaves centerPoint alone without it.
    rectT = image->GetComponent<RectTransform>();
    HangPointerHandlers(*image, this);
    TakeCentre();
}

void SteeringWheel::TakeCentre() {
    centreScreen_ = Screen::size();
    if (!rectT) return;
    const auto corners = rectT->GetScreenCorners(centreScreen_);
    const Vector2 lowerLeft = corners[0], upperRight = corners[2];
    centerPoint = {lowerLeft.x + (upperRight.x - lowerLeft.x) / 2.0f,
                   upperRight.y - (upperRight.y - lowerLeft.y) / 2.0f};
}

float SteeringWheel::PointerAngle(Vector2 p) const {
    const Vector2 d = p - centerPoint;
    if (d.x == 0.0f && d.y == 0.0f) return 0.0f;
    // With x passed first, the angle runs clockwise from straight up: an offset of (1, 0) gives 90
    // and (-1, 0) gives -90.
    return std::atan2(d.x, d.y) * Mathf::Rad2Deg;
}

void SteeringWheel::PressEvent(const PointerEventData& data) {
    if (wheelBeingHeld) return;
    // Done before PointerAngle, which measures around centerPoint.
    if (Screen::size() != centreScreen_) TakeCentre();
    wheelBeingHeld = true;
    finger_ = data.pointerId;
    wheelPrevAngle = PointerAngle(data.position);
}

void SteeringWheel::DragEvent(const PointerEventData& data) {
    if (!wheelBeingHeld || data.pointerId != finger_) return;
    const float a = PointerAngle(data.position);
    const Vector2 d = data.position - centerPoint;
    // DeltaAngle takes the short way round: from 170 to -170 it adds 20, not -340.
    if (std::sqrt(d.x * d.x + d.y * d.y) > kDeadRadius) wheelAngle += Mathf::DeltaAngle(wheelPrevAngle, a);
    // Movement past the limit is discarded, so turning back takes effect at once.
    wheelAngle = Mathf::Clamp(wheelAngle, -maximumSteeringAngle, maximumSteeringAngle);
    wheelPrevAngle = a;
}

void SteeringWheel::ReleaseEvent(const PointerEventData& data) {
    if (!wheelBeingHeld || data.pointerId != finger_) return;
    // Applies the last movement while the wheel still counts as held; DragEvent ignores it
    // afterwards.
    DragEvent(data);
    wheelBeingHeld = false;
}

void SteeringWheel::Update() {
    if (!wheelBeingHeld && std::fabs(wheelAngle) > 1e-4f) {
        const float delta = wheelReleasedSpeed * Time::deltaTime();
        // A step larger than the remaining angle lands on zero instead of crossing it: with a step
        // of 4, 10 becomes 6 and 3 becomes 0.
        wheelAngle = delta > std::fabs(wheelAngle) ? 0.0f : wheelAngle - std::copysign(delta, wheelAngle);
    } else if (!wheelBeingHeld) {
        wheelAngle = 0.0f;
    }
    // The drawing turns counter-clockwise with a positive z angle.
    if (UI_Element) UI_Element->transform().setLocalRotation(Quaternion::Euler(0.0f, 0.0f, -wheelAngle));
}

float SteeringWheel::GetClampedValue() const {
    return wheelAngle / maximumSteeringAngle;
}

}  // namespace game
