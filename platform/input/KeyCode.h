#pragma once
// Keyboard keys the game and its key bindings read.

#include <string_view>

namespace platform {

// clang-format off
enum class KeyCode {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    Space, Escape, Return, Tab, Backspace,
    LeftShift, RightShift, LeftControl, RightControl,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count  // number of key codes; not a key
};
// clang-format on

// The key's name as written in bindings and scripts: "A", "Alpha1", "UpArrow", "Space", "F5".
std::string_view KeyCodeName(KeyCode key);
// The key of a name written as KeyCodeName gives (exact case); KeyCode::None when there is none.
KeyCode KeyCodeFromName(std::string_view name);

}  // namespace platform
