#pragma once
// The desktop program's frame loop, for the scene already loaded. Each frame:
//   1. window events into the game's input (InputFeeder) and the key bindings' widget presses;
//      due script actions (as the headless runner plays them)
//   2. Engine::Tick with the measured frame time (or the fixed 1/60 s)
//   3. the 3D scene (GlRenderer), then every widget over it (WidgetPainter), shown with vsync and a cap
// When the window loses focus everything held is let go, the game's pause button is pressed when it is on
// screen, and the engine stops ticking until focus returns. A screenshot run ticks without drawing up to
// its time, then writes the frame; a benchmark draws every frame and prints the frame rate.

#include <string>

#include "app/FrontEndOptions.h"

namespace game {

struct Script;

class FrameLoop {
public:
    struct Settings {
        FrontEndOptions window;
        // Played against the game as the headless runner plays it (fixed 1/60 s frames); nullptr for none.
        const Script* script = nullptr;
        // Stop after this many simulated seconds; 0 for no limit.
        double limitSeconds = 0.0;
        // With a fixed step: as fast as the machine draws, rather than one simulated second per second.
        bool maxSpeed = false;
        std::string title = "City Bus";
        // Open the sound device (else the silent backend stays).
        bool sound = true;
    };
    struct Result {
        // 0 done; 1 the window, a script action or the screenshot failed (error says why).
        int exitCode = 0;
        std::string error;
        long long frames = 0;
        double simulatedSeconds = 0.0;
        // Benchmark figures (0 otherwise).
        double framesPerSecond = 0.0;
        double launchToFirstFrameSeconds = 0.0;
    };

    // Simulated seconds per frame with the fixed step.
    static constexpr float kFixedStep = 1.0f / 60.0f;

    static Result Run(const Settings& settings);
    // Wall-clock seconds since the program started (its static initialisation).
    static double SecondsSinceLaunch();
};

}  // namespace game
