#pragma once
// Turns the window's SDL events into the game's input between frames: keys into Input and the key
// bindings; the left mouse button as finger 0 (a touch in Input and pointer 0 of the event system, whose
// lift also clicks the immediate-mode boxes); touch fingers as fingers 1 and up; the first game controller's
// sticks, triggers and buttons into Input and the bindings. Positions become screen pixels, origin
// lower-left, y up.

#include <map>

union SDL_Event;
struct _SDL_GameController;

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

private:
    void OpenPad(int deviceIndex);
    void ClosePad();
    void PadAxes();
    int FingerId(long long sdlFinger, bool create);

    KeyBindings& bindings_;
    _SDL_GameController* pad_ = nullptr;
    int padInstance_ = -1;
    bool mouseDown_ = false;
    std::map<long long, int> fingers_;
    float axes_[6] = {0, 0, 0, 0, 0, 0};
};

}  // namespace game
