#pragma once
// The size of the game's screen (the window's drawable area) in pixels. The front-end sets it when the window
// opens or changes size; headless runs keep the default 1280 x 720.

#include "platform/core/Math.h"

namespace platform {

class Screen {
public:
    static int width();
    static int height();
    // (width, height) as a vector, for widget layout.
    static Vector2 size();
    // Sizes below 1 pixel are raised to 1.
    static void SetSize(int width, int height);
    // Back to 1280 x 720.
    static void Reset();
};

}  // namespace platform
