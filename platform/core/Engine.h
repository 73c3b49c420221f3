#pragma once
// The frame loop. One Tick advances simulated time by one frame:
//   1. Start for components enabled since the last frame
//   2. fixed steps: FixedUpdate, then each service's FixedStep (physics and its contacts), while the
//      accumulator holds a whole step (0.02 s)
//   3. Update, invokes that are due, routines that are due, services' FrameUpdate, LateUpdate
//   4. the interface pass (services' BeginGUI, then OnGUI)
//   5. destroys, then a requested scene load, then services' EndFrame (input clears its per-frame state)
// The desktop program and the headless runner call Tick with the measured or fixed frame time; tests call
// it with fixed frame times so every run repeats exactly.

#include <functional>
#include <string>

namespace platform {

// A platform service that takes part in the frame loop (physics, navigation, audio, input, ui).
class EngineService {
public:
    virtual ~EngineService() = default;
    virtual void FixedStep(float /*dt*/) {}
    virtual void FrameUpdate(float /*dt*/) {}
    virtual void BeginGUI() {}
    virtual void EndFrame() {}
};

class Engine {
public:
    // Runs one frame of frameSeconds (clamped to Time::maximumDeltaTime).
    static void Tick(float frameSeconds);
    // Runs frames of frameSeconds until at least seconds of simulated time have passed.
    static void RunSeconds(float seconds, float frameSeconds = 1.0f / 60.0f);
    static void RunFrames(int frames, float frameSeconds = 1.0f / 60.0f);
    // Services run in the order added; lower order first.
    static void AddService(EngineService* s, int order = 0);
    static void RemoveService(EngineService* s);
    // Number of live objects, templates included.
    static int ObjectCount();
    // Number of running routines.
    static int RoutineCount();
    // Removes every object at once without callbacks, and the pending work of the frame loop.
    static void ResetWorld();
};

// Holds back Awake and OnEnable while a scene or a copy is being put together, so components find the
// complete hierarchy when they wake. Nested scopes release at the outermost.
class ActivationHold {
public:
    ActivationHold();
    ~ActivationHold();
    ActivationHold(const ActivationHold&) = delete;
    ActivationHold& operator=(const ActivationHold&) = delete;
};

// The process-lifetime reset: one call puts the whole layer (and, through the registered resets, the game)
// back to a fresh launch. Services register their reset on first use; registering a name again replaces it.
class ProcessState {
public:
    static void OnReset(const std::string& name, std::function<void()> reset);
    static void ResetAll();
};

}  // namespace platform
