#pragma once
// A push button. Press() is the one way a button is pressed: by a finger lifted over it (through the event
// system), by the script runner or by a key binding. A press clicks only while the button is interactable,
// enabled and on an active object; a click fires onClick and makes the button the selected control.

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace platform {

class Button : public Selectable {
public:
    Event<> onClick;

    // Clicks the button when it is interactable, enabled and active; returns whether it clicked.
    bool Press();
};

}  // namespace platform
