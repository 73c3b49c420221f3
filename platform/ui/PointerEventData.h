#pragma once
// What a widget is told about a finger or the mouse. Positions in screen pixels, origin lower-left, y up.

#include "platform/core/Math.h"

namespace platform {

struct PointerEventData {
    // Finger id of a touch; -1 for the left mouse button.
    int pointerId = 0;
    Vector2 position;
    // Movement since the previous event of this pointer.
    Vector2 delta;
    // Where this pointer went down.
    Vector2 pressPosition;
};

}  // namespace platform
