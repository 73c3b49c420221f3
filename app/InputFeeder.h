#pragma once
// Turns the window's SDL events into the game's input between frames: keys into Input and the key
// bindings; the left mouse button as finger 0 (a touch in Input and pointer 0 of the event system, whose
// lift also clicks the immediate-mode boxes); touch fingers as fingers 1 and up; the first game controller's
// sticks, triggers and buttons into Input and the bindings. Positions become screen pixels, origin
// lower-left, y up.
//
// Gamepads come and go during play: a pad plugged in is opened when none is, a pad pulled out lets go of
// everything it held and the next plugged-in pad (if any) takes over. Sticks get a dead zone and a response
// curve (fine near the centre, full at the edge), triggers a small dead zone; both then steer and press the
// pedals in proportion. A tilt sensor, the machine's accelerometer or the pad's motion sensor, feeds the
// tilt scheme. The kind of the last device used goes to Input for the prompts.

#include <map>

union SDL_Event;
struct _SDL_GameController;
struct _SDL_Sensor;

namespace game {

class KeyBindings;
class Window;

class InputFeeder {
public:
    // What an event meant for the frame loop.
    struct Outcome {
        bool quit = false;
        bool focusLost = false;
        bool focusGained = false;
        bool resized = false;
    };

    // Opens the game-controller subsystem and any controller already plugged in.
    explicit InputFeeder(KeyBindings& bindings);
    ~InputFeeder();
    InputFeeder(const InputFeeder&) = delete;
    InputFeeder& operator=(const InputFeeder&) = delete;

    // Feeds one event; window gives the pixel scale and height for positions.
    Outcome Handle(const SDL_Event& e, const Window& window);
    // Lifts the mouse and every finger without a click, and lets go of the gamepad (focus lost).
    void ReleaseAll();

    // Stick travel below which a stick reads 0, and the power of the curve beyond it.
    static constexpr float kDeadZone = 0.15f;
    static constexpr float kCurve = 1.6f;
    static constexpr float kTriggerDeadZone = 0.05f;
    // A raw stick axis (-32768..32767) as the game reads it: dead zone, then the curve, -1..1.
    static float Stick(int raw);
    // A raw trigger axis (0..32767) as the game reads it, 0..1.
    static float Trigger(int raw);
    // A sensor's reading in m/s^2 on SDL's axes as the game's tilt in g.
    static void TiltFromSensor(const float* data, float* g);

    // A game controller is open.
    bool padOpen() const { return pad_ != nullptr; }

private:
    void OpenPad(int deviceIndex);
    void ClosePad();
    // Opens the first game controller plugged in, when none is open.
    void OpenAnyPad();
    void OpenSensor();
    void Tilt(const float* data);
    void PadAxes();
    int FingerId(long long sdlFinger, bool create);

    KeyBindings& bindings_;
    _SDL_GameController* pad_ = nullptr;
    int padInstance_ = -1;
    bool padSensor_ = false;
    _SDL_Sensor* sensor_ = nullptr;
    bool mouseDown_ = false;
    std::map<long long, int> fingers_;
    float axes_[6] = {0, 0, 0, 0, 0, 0};
};

}  // namespace game
