#pragma once
// The on-screen steering wheel on "EventHandling": the player turns the wheel image with a finger and it
// springs back when released. VehicleControl reads its angle as the steering input of the wheel scheme.
// Completed by the touch-controls work.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {
class Image;
class RectTransform;
}  // namespace platform

namespace game {

class SteeringWheel : public platform::Component {
public:
    // The wheel image.
    platform::Ref<platform::Image> UI_Element;
    // The image's screen rectangle, taken at scene start.
    platform::Ref<platform::RectTransform> rectT;
    // Centre of the wheel image on the screen, pixels.
    platform::Vector2 centerPoint{};
    // Limit of the wheel angle either way, degrees.
    float maximumSteeringAngle = 200.0f;
    // Return speed after release, degrees per second.
    float wheelReleasedSpeed = 200.0f;
    // Current angle, degrees; positive is clockwise (to the right).
    float wheelAngle = 0.0f;
    // Pointer angle at the previous event, degrees.
    float wheelPrevAngle = 0.0f;
    // A finger holds the wheel.
    bool wheelBeingHeld = false;

    // wheelAngle / maximumSteeringAngle, -1..1: the steering input of the wheel scheme.
    float GetClampedValue() const;
    // wheelAngle, degrees.
    float GetAngle() const { return wheelAngle; }
};

}  // namespace game
