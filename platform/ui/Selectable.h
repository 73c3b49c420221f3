#pragma once
// A control the player can press: the base of Button and Slider. A control that is not interactable is
// still drawn (in disabledColor) and still covers what lies under it, but ignores the pointer.
// Pressing an interactable control makes it the event system's selected control.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {

class Graphic;
struct PointerEventData;

class Selectable : public Component {
public:
    bool interactable = true;
    // The graphic tinted by the state colours; when unset, the Graphic on the same object (see graphic()).
    Ref<Graphic> targetGraphic;
    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // Interactable, enabled and on an active object.
    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
    // A pointer is held down on it.
    bool isPressed() const { return pressed_; }
    // targetGraphic, or the Graphic on the same object when it is unset.
    Graphic* graphic() const;
    // The tint for the current state, multiplied into the target graphic's colour when drawn.
    Color CurrentTint() const;

    // Pointer events from the event system.
    virtual void OnPointerDown(const PointerEventData& data);
    virtual void OnPointerUp(const PointerEventData& data);

    void OnDisable() override { pressed_ = false; }
    void OnAfterClone(const CloneMap& map) override;

private:
    bool pressed_ = false;
};

}  // namespace platform
