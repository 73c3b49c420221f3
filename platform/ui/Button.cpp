/*
 * Accepts presses only while interactable, and selects the button before onClick runs when an
 * event system exists.
 */
#include "platform/ui/Button.h"

#include "platform/core/GameObject.h"
#include "platform/ui/EventSystem.h"

namespace platform {

bool Button::Press() {
    if (!IsInteractable()) return false;
    if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
    onClick.Invoke();
    return true;
}

}  // namespace platform
