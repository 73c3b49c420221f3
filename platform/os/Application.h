#pragma once
// The app's own life: a request to quit, which the frame loop (window or headless) honours after the current
// frame, closing the settings store on its way out.

namespace platform {

class Application {
public:
    // Asks the program to end after this frame.
    static void Quit();
    static bool quitRequested();
    // Back to a fresh launch.
    static void Reset();
};

}  // namespace platform
