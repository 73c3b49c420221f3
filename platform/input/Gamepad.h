#pragma once
// Gamepad controls, named by position (South is A on one pad layout and Cross on another).

namespace platform {

enum class GamepadAxis {
    LeftX,  // -1 left .. 1 right
    LeftY,  // -1 down .. 1 up
    RightX,
    RightY,
    LeftTrigger,  // 0 released .. 1 fully pressed
    RightTrigger,
    Count
};

// clang-format off
enum class GamepadButton {
    South, East, West, North,
    LeftShoulder, RightShoulder,
    Back, Start,
    LeftStick, RightStick,
    DPadUp, DPadDown, DPadLeft, DPadRight,
    Guide,  // the pad's middle (home / logo) button
    Count
};
// clang-format on

}  // namespace platform
