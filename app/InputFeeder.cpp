/*
 * Turns SDL events into the game's input: keys, mouse, fingers, pad buttons and axes, and tilt.
 * Handle takes one event at a time, converts codes and coordinates to the game's own, and writes
 * them to Input; keys, pad input and tilt also go to the key bindings, and presses of the left
 * mouse button and fingers to the current EventSystem and the GUI. Window events only set flags in
 * the returned Outcome. The object holds at most one pad and one accelerometer, opened at
 * construction, with a pad replaced as pads come and go. Finger ids, the mouse's pressed state and
 * the axis values persist between events.
 */
#include "app/InputFeeder.h"

#include <SDL2/SDL.h>

#include <cmath>

#include "app/KeyBindings.h"
#include "app/Window.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/input/KeyRebinding.h"
#include "platform/input/Screen.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GUI.h"

namespace game {

using platform::EventSystem;
using platform::GamepadAxis;
using platform::GamepadButton;
using platform::Input;
using platform::KeyCode;
using platform::Vector2;

namespace {

// The mouse acts as a touch with this id. FingerId hands out ids from 1, so the mouse and a finger
// cannot be taken for each other.
constexpr int kMousePointer = 0;
// Stick or trigger travel that counts as using the pad (for the prompts), beyond its dead zone.
constexpr float kPadUse = 0.3f;

// Works from SDL's keycode, which follows the keyboard layout, not the key's position. The three
// ranges rely on KeyCode numbering its letters, digits and function keys in unbroken order: SDLK_c
// is SDLK_a + 2, so it becomes KeyCode::A + 2.
KeyCode KeyOf(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_RETURN:
        // Both Enter keys arrive as Return, so the game cannot tell them apart.
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        // None marks a key the game has no code for; Handle then sends it neither to Input nor to
        // the bindings.
        default:
            return KeyCode::None;
    }
}

// Returns false for a button without a case here and leaves *out unwritten, so a caller must check
// the result before reading it.
bool PadButtonOf(Uint8 b, GamepadButton* out) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A:
            *out = GamepadButton::South;
            return true;
        case SDL_CONTROLLER_BUTTON_B:
            *out = GamepadButton::East;
            return true;
        case SDL_CONTROLLER_BUTTON_X:
            *out = GamepadButton::West;
            return true;
        case SDL_CONTROLLER_BUTTON_Y:
            *out = GamepadButton::North;
            return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            *out = GamepadButton::LeftShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            *out = GamepadButton::RightShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_BACK:
            *out = GamepadButton::Back;
            return true;
        case SDL_CONTROLLER_BUTTON_START:
            *out = GamepadButton::Start;
            return true;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            *out = GamepadButton::LeftStick;
            return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            *out = GamepadButton::RightStick;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            *out = GamepadButton::DPadUp;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            *out = GamepadButton::DPadDown;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            *out = GamepadButton::DPadLeft;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            *out = GamepadButton::DPadRight;
            return true;
        case SDL_CONTROLLER_BUTTON_GUIDE:
            *out = GamepadButton::Guide;
            return true;
        default:
            return false;
    }
}

// Converts mouse coordinates, in window points from the top left, to pixels from the bottom left.
// The half moves to the middle of the point. With 2 pixels per point and a height of 1440, pointY
// 100 becomes 100.5 * 2 = 201 from the top, so 1439 - 200 = 1239 from the bottom.
Vector2 ScreenPoint(const Window& w, float pointX, float pointY) {
    const float x = (pointX + 0.5f) * w.pixelsPerPointX();
    const float y = (pointY + 0.5f) * w.pixelsPerPointY();
    return {x, static_cast<float>(w.height()) - y};
}

// The three router helpers look up the current EventSystem on each call and drop the event when
// there is none; Input has been told by then.
void RouterDown(int pointer, Vector2 at) {
    if (EventSystem* es = EventSystem::current()) es->PointerDown(pointer, at, platform::Screen::size());
}
void RouterMove(int pointer, Vector2 at) {
    if (EventSystem* es = EventSystem::current()) es->PointerMove(pointer, at, platform::Screen::size());
}
void RouterUp(int pointer, Vector2 at) {
    if (EventSystem* es = EventSystem::current()) es->PointerUp(pointer, at, platform::Screen::size());
}

}  // namespace

float InputFeeder::Stick(int raw) {
    // SDL's range is lopsided: -32768 / 32767 falls just below -1 and is clamped here.
    const float v = std::fmax(-1.0f, static_cast<float>(raw) / 32767.0f);
    const float m = std::fmin(1.0f, std::fabs(v));
    if (m < kDeadZone) return 0.0f;
    // Travel is measured from the edge of the dead zone, so the output starts at 0 there instead
    // of jumping, and full travel gives (1 - kDeadZone) / (1 - kDeadZone) = 1 whatever the curve.
    // The power is taken of the magnitude and the sign put back afterwards, since a negative base
    // has no real result for a fractional exponent.
    return std::copysign(std::pow((m - kDeadZone) / (1.0f - kDeadZone), kCurve), v);
}

// Rescaled past the dead zone like Stick, but linear and without a sign: negative readings count
// as 0, and 32767 gives 1.
float InputFeeder::Trigger(int raw) {
    const float m = std::fmin(1.0f, std::fmax(0.0f, static_cast<float>(raw) / 32767.0f));
    return m < kTriggerDeadZone ? 0.0f : (m - kTriggerDeadZone) / (1.0f - kTriggerDeadZone);
}

// Dividing by standard gravity gives units of g: a device at rest face up reads about (0, 0, 9.81)
// and comes out as (0, 0, -1).
void InputFeeder::TiltFromSensor(const float* data, float* g) {
    // SDL reads the push away from the earth (+y up when the device stands upright, +z toward the player);
    // the game reads the pull of gravity, so a phone lying face up reads (0, 0, -1).
    for (int k = 0; k < 3; ++k) g[k] = -data[k] / SDL_STANDARD_GRAVITY;
}

InputFeeder::InputFeeder(KeyBindings& bindings) : bindings_(bindings) {
    // When pads and sensors cannot be started together, pads are tried alone. If that fails too,
    // no device is opened and keys, mouse and fingers still work through Handle.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) != 0 &&
        SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        return;
    // The sensor comes first because OpenPad looks at sensor_ to decide whether the pad's own
    // accelerometer is needed.
    OpenSensor();
    OpenAnyPad();
}

InputFeeder::~InputFeeder() {
    // ClosePad still sends releases to bindings_, so the bindings must be alive at this point.
    // Both handles are closed before their subsystems are shut down.
    ClosePad();
    if (sensor_) SDL_SensorClose(sensor_);
    Input::SetTiltSensorPresent(false);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
}

void InputFeeder::OpenSensor() {
    // Sensors may be missing when the constructor fell back to pads alone.
    if (!SDL_WasInit(SDL_INIT_SENSOR)) return;
    // A device that fails to open leaves sensor_ null, so the search goes on to the next
    // accelerometer.
    for (int i = 0; i < SDL_NumSensors() && !sensor_; ++i)
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) sensor_ = SDL_SensorOpen(i);
    if (sensor_) Input::SetTiltSensorPresent(true);
}

// Takes the first pad that opens; joysticks SDL has no controller mapping for are passed over.
void InputFeeder::OpenAnyPad() {
    for (int i = 0; i < SDL_NumJoysticks() && !pad_; ++i)
        if (SDL_IsGameController(i)) OpenPad(i);
}

// Takes a device index, which shifts as devices come and go. The instance id read below stays with
// the pad while it is connected, and later events are matched against that.
void InputFeeder::OpenPad(int deviceIndex) {
    pad_ = SDL_GameControllerOpen(deviceIndex);
    if (!pad_) return;
    padInstance_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_));
    Input::SetGamepadConnected(true);
    // A pad's motion sensor tilts when the machine has no accelerometer of its own.
    padSensor_ = !sensor_ && SDL_GameControllerHasSensor(pad_, SDL_SENSOR_ACCEL) &&
                 SDL_GameControllerSetSensorEnabled(pad_, SDL_SENSOR_ACCEL, SDL_TRUE) == 0;
    if (padSensor_) Input::SetTiltSensorPresent(true);
}

void InputFeeder::Tilt(const float* data) {
    float g[3];
    TiltFromSensor(data, g);
    bindings_.OnTilt({g[0], g[1], g[2]});
}

// Does nothing without a pad, so it can be called twice. An unplugged pad sends no releases, so
// every button is let go and every axis centred here; otherwise a control held at that moment
// would stay held.
void InputFeeder::ClosePad() {
    if (!pad_) return;
    SDL_GameControllerClose(pad_);
    pad_ = nullptr;
    padInstance_ = -1;
    // padSensor_ has to be read before it is cleared: tilt is withdrawn only if this pad was
    // supplying it.
    if (padSensor_) Input::SetTiltSensorPresent(sensor_ != nullptr);
    padSensor_ = false;
    for (float& a : axes_) a = 0.0f;
    for (int b = 0; b < static_cast<int>(GamepadButton::Count); ++b) {
        Input::SetGamepadButton(static_cast<GamepadButton>(b), false);
        bindings_.OnPadButton(static_cast<GamepadButton>(b), false);
    }
    // Sends the zeroed axes on while the pad still counts as connected.
    PadAxes();
    Input::SetGamepadConnected(false);
}

// Sends all six axes each time, whichever one moved. The loop index is cast to GamepadAxis, so the
// enum's first six values must be the slots of axes_. The bindings get only the left stick's
// sideways travel and the triggers.
void InputFeeder::PadAxes() {
    for (int a = 0; a < 6; ++a) Input::SetGamepadAxis(static_cast<GamepadAxis>(a), axes_[a]);
    bindings_.OnPadAxes(axes_[static_cast<int>(GamepadAxis::LeftX)],
                        axes_[static_cast<int>(GamepadAxis::LeftTrigger)],
                        axes_[static_cast<int>(GamepadAxis::RightTrigger)]);
}

// Without create, an unknown finger gives -1, so a motion or release whose press was forgotten by
// ReleaseAll is ignored.
int InputFeeder::FingerId(long long sdlFinger, bool create) {
    if (auto it = fingers_.find(sdlFinger); it != fingers_.end()) return it->second;
    if (!create) return -1;
    // The lowest free id from 1 (0 is the mouse), as a phone numbers its fingers.
    int id = 1;
    // Tries each id against all the held ones. With 1 and 3 held, 1 is taken, 2 is free and the
    // break keeps it before the loop can count on.
    for (bool taken = true; taken; ++id) {
        taken = false;
        for (const auto& [k, v] : fingers_)
            if (v == id) taken = true;
        if (!taken) break;
    }
    fingers_[sdlFinger] = id;
    return id;
}

// Handles one event; a type without a case changes nothing and returns an Outcome with no flag set
// here.
InputFeeder::Outcome InputFeeder::Handle(const SDL_Event& e, const Window& window) {
    Outcome out;
    switch (e.type) {
        case SDL_QUIT:
            out.quit = true;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    out.quit = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    out.focusLost = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    out.focusGained = true;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    out.resized = true;
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat is dropped, so a held key counts as one press.
            if (e.key.repeat) break;
            const KeyCode k = KeyOf(e.key.keysym.sym);
            if (k == KeyCode::None) {
                // The key list says so when such a key is offered for a control.
                if (e.type == SDL_KEYDOWN) platform::KeyRebinding::UnusableKey(SDL_GetKeyName(e.key.keysym.sym));
                break;
            }
            const bool down = e.type == SDL_KEYDOWN;
            if (down) Input::SetLastDevice(platform::InputDevice::Keyboard);
            Input::SetKey(k, down);
            bindings_.OnKey(k, down);
            break;
        }
        case SDL_MOUSEMOTION: {
            // SDL also makes mouse events out of touches. The finger cases handle those touches,
            // so taking these too would count each one twice.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            const Vector2 at =
                ScreenPoint(window, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            Input::SetMousePosition(at);
            // Motion with the left button up moves only the mouse position; there is no touch to
            // drag.
            if (mouseDown_) {
                Input::MoveTouch(kMousePointer, at);
                RouterMove(kMousePointer, at);
            }
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            const Vector2 at =
                ScreenPoint(window, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            const int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                               : e.button.button == SDL_BUTTON_RIGHT  ? 1
                               : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                      : -1;
            if (button < 0) break;
            Input::SetMousePosition(at);
            Input::SetMouseButton(button, down);
            // Only the left button acts as a touch, and only on a change of state. A release that
            // follows ReleaseAll finds mouseDown_ already false and ends no touch.
            if (button != 0 || down == mouseDown_) break;
            mouseDown_ = down;
            if (down) {
                Input::BeginTouch(kMousePointer, at);
                RouterDown(kMousePointer, at);
            } else {
                Input::EndTouch(kMousePointer, at);
                RouterUp(kMousePointer, at);
                // The GUI counts y from the top, so the flip made by ScreenPoint is undone. A
                // click is injected on release, wherever the press began.
                platform::GUI::InjectClick({at.x, static_cast<float>(window.height()) - at.y});
            }
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives finger positions as fractions of the window from the top left. In a 1280 x
            // 720 window, (0.25, 0.25) becomes (320, 540).
            const Vector2 at{e.tfinger.x * static_cast<float>(window.width()),
                             (1.0f - e.tfinger.y) * static_cast<float>(window.height())};
            const int id = FingerId(static_cast<long long>(e.tfinger.fingerId), e.type == SDL_FINGERDOWN);
            if (id < 0) break;
            Input::SetLastDevice(platform::InputDevice::Touch);
            if (e.type == SDL_FINGERDOWN) {
                Input::BeginTouch(id, at);
                RouterDown(id, at);
            } else if (e.type == SDL_FINGERMOTION) {
                Input::MoveTouch(id, at);
                RouterMove(id, at);
            } else {
                Input::EndTouch(id, at);
                RouterUp(id, at);
                platform::GUI::InjectClick({at.x, static_cast<float>(window.height()) - at.y});
                // Frees the id for the next finger, after the calls above have used it.
                fingers_.erase(static_cast<long long>(e.tfinger.fingerId));
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // Here which is a device index, unlike the instance id in the other controller events.
            // A pad the constructor already opened is announced as well, and the check on pad_
            // ignores it.
            if (!pad_) OpenPad(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (pad_ && e.cdevice.which == padInstance_) {
                ClosePad();
                // Another pad still plugged in takes over.
                OpenAnyPad();
            }
            break;
        case SDL_CONTROLLERSENSORUPDATE:
            // Readings count only from the held pad, and only while it stands in for a missing
            // accelerometer.
            if (padSensor_ && e.csensor.which == padInstance_ && e.csensor.sensor == SDL_SENSOR_ACCEL)
                Tilt(e.csensor.data);
            break;
        case SDL_SENSORUPDATE:
            if (sensor_ && e.sensor.which == SDL_SensorGetInstanceID(sensor_)) Tilt(e.sensor.data);
            break;
        case SDL_CONTROLLERAXISMOTION: {
            if (!pad_ || e.caxis.which != padInstance_) break;
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX:
                    axes_[static_cast<int>(GamepadAxis::LeftX)] = Stick(e.caxis.value);
                    break;
                // SDL counts down as positive; the game counts up.
                case SDL_CONTROLLER_AXIS_LEFTY:
                    // Fully up arrives as -32768, which Stick turns into -1 and the minus into 1.
                    axes_[static_cast<int>(GamepadAxis::LeftY)] = -Stick(e.caxis.value);
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTX:
                    axes_[static_cast<int>(GamepadAxis::RightX)] = Stick(e.caxis.value);
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTY:
                    axes_[static_cast<int>(GamepadAxis::RightY)] = -Stick(e.caxis.value);
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
                    axes_[static_cast<int>(GamepadAxis::LeftTrigger)] = Trigger(e.caxis.value);
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
                    axes_[static_cast<int>(GamepadAxis::RightTrigger)] = Trigger(e.caxis.value);
                    break;
                default:
                    break;
            }
            // Tested after the dead zone and curve, so a stick that drifts at rest does not switch
            // the prompts to the pad. SDL's axis number is used directly as a slot of axes_, which
            // relies on GamepadAxis having SDL's order; a number above 5 reads slot 0 to stay
            // inside the array.
            if (std::fabs(axes_[e.caxis.axis < 6 ? e.caxis.axis : 0]) >= kPadUse)
                Input::SetLastDevice(platform::InputDevice::Gamepad);
            PadAxes();
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            if (!pad_ || e.cbutton.which != padInstance_) break;
            GamepadButton b;
            // Leaves before b is read, as it has no value when the button is unknown.
            if (!PadButtonOf(e.cbutton.button, &b)) break;
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            if (down) Input::SetLastDevice(platform::InputDevice::Gamepad);
            Input::SetGamepadButton(b, down);
            bindings_.OnPadButton(b, down);
            break;
        }
        default:
            break;
    }
    return out;
}

// Resets only what this object remembers; Input and bindings_ are not told from here. Fingers
// still down are ignored until they touch again, and are then numbered from 1. A stick still held
// counts as centred until its next axis event.
void InputFeeder::ReleaseAll() {
    mouseDown_ = false;
    fingers_.clear();
    for (float& a : axes_) a = 0.0f;
}

}  // namespace game
