#pragma once
// One finger on the screen, as seen in the current frame. Positions are screen pixels with the origin at the
// lower-left corner and y up.

#include "platform/core/Math.h"

namespace platform {

enum class TouchPhase {
    Began,       // the finger touched down since the last frame
    Moved,       // it moved since the last frame
    Stationary,  // it is down and did not move since the last frame
    Ended,       // it was lifted since the last frame
    Canceled     // the system took it away (the window lost focus)
};

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;  // movement since the last frame, pixels
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace platform
