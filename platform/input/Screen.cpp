/*
 * Holds one process-wide screen size, which starts at the defaults and returns to them on a
 * process reset.
 */
#include "platform/input/Screen.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace platform {

namespace {
constexpr int kDefaultWidth = 1280;
constexpr int kDefaultHeight = 720;
struct ScreenState {
    int width = kDefaultWidth;
    int height = kDefaultHeight;
};
ScreenState& State() {
    static ScreenState s;
    // A static initializer runs once, so the reset hook is registered at the first access and not
    // on each call.
    static bool registered = [] {
        ProcessState::OnReset("Screen", [] { s = ScreenState{}; });
        return true;
    }();
    (void)registered;
    return s;
}
}  // namespace

int Screen::width() {
    return State().width;
}
int Screen::height() {
    return State().height;
}
Vector2 Screen::size() {
    return {static_cast<float>(State().width), static_cast<float>(State().height)};
}

void Screen::SetSize(int width, int height) {
    // Both sides are raised separately: (0, 600) becomes 1 x 600.
    State().width = std::max(1, width);
    State().height = std::max(1, height);
}

void Screen::Reset() {
    State() = ScreenState{};
}

}  // namespace platform
