#pragma once
// Simulated time. Update reads a variable frame time; FixedUpdate and physics run at a fixed 0.02 s step,
// driven by an accumulator. Game code reads only this clock, never the system clock. All values in seconds.

namespace platform {

class Time {
public:
    // Frame time of this frame, scaled; inside FixedUpdate it is the fixed step.
    static float deltaTime();
    static float unscaledDeltaTime();
    // The fixed physics step, 0.02 s unless changed.
    static float fixedDeltaTime();
    static void setFixedDeltaTime(float seconds);
    // Scaled time since launch at the start of this frame.
    static float time();
    static double timeAsDouble();
    // Unscaled time since launch, also advanced while timeScale is 0.
    static float unscaledTime();
    static float realtimeSinceStartup() { return unscaledTime(); }
    // Time of the current fixed step.
    static float fixedTime();
    static float timeScale();
    static void setTimeScale(float scale);
    // Frames begun since launch; the first frame is 1.
    static int frameCount();
    // Largest frame time one frame may advance the clock by.
    static float maximumDeltaTime();
    static bool inFixedTimeStep();

    // Called by the engine's frame loop only.
    static void BeginFrame(float frameSeconds);
    static void BeginFixedStep();
    static void EndFixedStep();
    // Back to a fresh launch.
    static void Reset();
};

}  // namespace platform
