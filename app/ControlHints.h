#pragma once
// Gives the objective line's first-run hints the keys or gamepad buttons bound to each control, for the
// device the player last used (a touch or mouse player is shown the on-screen buttons).

#include <string>

#include "platform/input/Input.h"

namespace game {

class ControlHints {
public:
    // The hint's words ("engine", "drive", "open", "close") for that device.
    static std::string For(const std::string& hint, platform::InputDevice device);
    // Makes the objective line ask For with the device in use.
    static void Install();
};

}  // namespace game
