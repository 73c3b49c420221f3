#pragma once
// The on-screen steering wheel on "EventHandling": the player grabs the wheel image and turns it with a
// finger; it springs back to centre when released. VehicleControl reads its angle as the steering input of
// the wheel scheme.
//
// The wheel turns by the change of the finger's angle around the wheel's centre, measured clockwise from
// straight up in -180..180 degrees and taken the short way round, so a finger passing over the top or the
// bottom of the wheel turns it by exactly the way it went. Within 20 pixels of the centre the angle means
// nothing and the wheel keeps still, but the angle seen there is where the next move is measured from.
// One finger holds the wheel at a time; others pressing it are ignored until it is let go.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {
class Image;
class RectTransform;
struct PointerEventData;
}  // namespace platform

namespace game {

class SteeringWheel : public platform::Component {
public:
    // A finger this close to the centre (pixels) does not turn the wheel.
    static constexpr float kDeadRadius = 20.0f;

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

    // Takes the image's rectangle and centre, and hangs the three pointer handlers on the image.
    void Start() override;
    // Springs back while not held, then turns the image by the wheel angle.
    void Update() override;

    // wheelAngle / maximumSteeringAngle, -1..1: the steering input of the wheel scheme.
    float GetClampedValue() const;
    // wheelAngle, degrees.
    float GetAngle() const { return wheelAngle; }

    // Pointer handlers of the wheel image.
    void PressEvent(const platform::PointerEventData& data);
    void DragEvent(const platform::PointerEventData& data);
    void ReleaseEvent(const platform::PointerEventData& data);

    // Angle of screen point p around centerPoint, degrees clockwise from straight up, -180..180 (0 on the
    // centre itself).
    float PointerAngle(platform::Vector2 p) const;

private:
    // centerPoint from the image's corners on the current screen.
    void TakeCentre();
    // The screen size the centre was taken on: a window resized since moves the wheel.
    platform::Vector2 centreScreen_{};
    int finger_ = 0;
};

}  // namespace game
