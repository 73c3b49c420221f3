#pragma once
// The immediate-mode interface drawn from OnGUI: each call records a command for this frame's pass, which
// the front-end draws after the frame and tests read. The list is emptied when the next pass begins.
// Rectangles are window pixels with the origin at the top-left corner and y down.
//
// Headless, GUI::Button returns false unless a click was injected: a click injected between frames (by the
// front-end from the mouse, or by a test) is seen by the next pass, by the first button drawn under it.

#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class GUI {
public:
    struct Command {
        enum class Kind { Box, Label, Button };
        Kind kind = Kind::Box;
        Rect rect;
        std::string text;
    };

    // A framed box with text at its top.
    static void Box(Rect r, std::string text);
    static void Label(Rect r, std::string text);
    // A push button; true in the pass that receives a click inside r.
    static bool Button(Rect r, std::string text);

    // This frame's commands in call order (after the frame: the last pass's).
    static const std::vector<Command>& Commands();
    // A click at a window point for the next pass.
    static void InjectClick(Vector2 windowPoint);
    // A click at the centre of r for the next pass.
    static void InjectClick(Rect r);

    // Called by the frame loop when the pass begins.
    static void BeginPass();
    // Back to a fresh launch: no commands, no pending click.
    static void Reset();
};

}  // namespace platform
