#pragma once
// Look-around from the driver's seat in a cabin view: a finger dragged over the screen (not over a
// control) turns this object up and down and its parent sideways, within limits, and the main camera takes
// this object's world placement. Sits on an object under the bus whose parent turns it sideways, below the
// cabin view's object, so it rests outside the cabin view. The main camera (tag "MainCamera") is best the
// follow camera's own object: the follow camera lets go of it in the cabin view.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {
class GameObject;
struct PointerEventData;
}  // namespace platform

namespace game {

class CameraCabin : public platform::Component {
public:
    // Drag sensitivity.
    float sensiticity = 1.0f;
    // Divisor of the smoothing: each frame the look change closes 1/smoothing of its gap.
    float smoothing = 3.0f;
    // Sideways look limits, degrees.
    float minX = -60.0f;
    float maxX = 60.0f;
    // Up-down look limits, degrees.
    float minY = -5.0f;
    float maxY = 15.0f;
    // Accumulated look angles, degrees: x sideways, y up-down.
    platform::Vector2 mouseLook{0.0f, 0.0f};
    // Smoothed per-frame change, degrees.
    platform::Vector2 smoothV{0.0f, 0.0f};
    // The last touch on a control has been lifted.
    bool isPointerUp = true;

    // One look step from the first touch, then the main camera placed on this object.
    void Update() override;
    // Looks straight ahead again.
    void OnDisable() override;

    // Looks straight ahead again: mouseLook = (0, 0); smoothV is kept.
    void Reset();
    // A touch on a control was lifted.
    void OnPointerUp(const platform::PointerEventData& eventData);

private:
    // The touch is over a control (or one was pressed and no finger has been lifted since).
    bool IsPointerOverControl();

    // Controls that already carry this view's pointer-up listener.
    std::vector<platform::Ref<platform::GameObject>> hookedControls_;
};

}  // namespace game
