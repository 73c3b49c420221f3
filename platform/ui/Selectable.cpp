/*
 * Holds the pressed state that picks a control's tint, and selects the control when a press is
 * accepted.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/GameObject.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"

namespace platform {

Color Selectable::CurrentTint() const {
    // Tested first, so the disabled colour wins even while pressed.
    if (!IsInteractable()) return disabledColor;
    return pressed_ ? pressedColor : normalColor;
}

void Selectable::OnPointerDown(const PointerEventData&) {
    if (!IsInteractable()) return;
    pressed_ = true;
    if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
}

void Selectable::OnPointerUp(const PointerEventData&) {
    // Cleared without an interactable check, so a control made non-interactable while held is
    // still released.
    pressed_ = false;
}

Graphic* Selectable::graphic() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return GetComponent<Graphic>();
}

void Selectable::OnAfterClone(const CloneMap& map) {
    map.Remap(targetGraphic);
}

}  // namespace platform
