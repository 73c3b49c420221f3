#pragma once
// The keyboard and gamepad controls of the desktop program. Every binding presses the same widget a finger
// would, through the scene's event system at the widget's centre: a tap for buttons, a held pointer for the
// pedals and the steering buttons, a drag around the wheel for the steering-wheel scheme, and the device
// tilt for the tilt scheme. A widget that is hidden or covered (a panel over the driving screen) is not
// reached, exactly as for a finger. The table below is the one list of controls; the README and the
// in-game controls overlay print it.

#include <array>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/Gamepad.h"
#include "platform/input/Input.h"
#include "platform/input/KeyCode.h"

namespace game {

class KeyBindings {
public:
    enum class Control {
        Accelerate,
        Brake,
        SteerLeft,
        SteerRight,
        Handbrake,
        Engine,
        Camera,
        Pause,
        Help,
        LeftIndicator,
        RightIndicator,
        Hazard,
        Lights,
        Wipers,
        Horn,
        Doors,
        SeatBelt,
        GearForward,
        GearReverse,
        ControlsOverlay,
        Fullscreen,
        Map,
        Count
    };
    enum class Kind {
        Hold,   // a pointer held on the widget while the key is down
        Tap,    // a click on the first reachable widget of the list
        Steer,  // the steering of whichever scheme is on screen
        Key,    // passed on as a key for the game code that reads one
        Local   // handled by the front-end itself
    };
    struct Binding {
        Control control;
        Kind kind;
        // What it does, for the controls table.
        const char* action;
        std::vector<platform::KeyCode> keys;
        std::vector<platform::GamepadButton> buttons;
        // The gamepad's analogue input, for the table ("" when none).
        const char* padAxis;
        // Widget names, tried in order (Tap: the first one a finger on its centre reaches).
        std::vector<std::string> widgets;
    };

    // Trigger travel (0..1) that presses a pedal, and the travel below which it lets go. In between and
    // beyond, the pedal is pressed as deep as the trigger (PressDepth).
    static constexpr float kTriggerPress = 0.08f;
    static constexpr float kTriggerRelease = 0.04f;
    // Steering demand that holds a steering button in the buttons scheme; the button is pressed as deep as
    // the demand, so the stick steers in proportion.
    static constexpr float kStickSteer = 0.02f;
    // Wheel angle a full steering demand turns the on-screen wheel to, degrees, and the speed keys turn it.
    static constexpr float kWheelFullAngle = 180.0f;
    static constexpr float kWheelKeySpeed = 360.0f;
    // Pointer ids of the held controls: kPointerBase + control index (fingers use small ids).
    static constexpr int kPointerBase = 1000;

    // Clicks the named widget through the event system when a finger on its centre reaches it; false when
    // it is hidden, covered or missing.
    static bool TapWidget(const std::string& name);

    // The controls as bound now (the player's own keys in place of the defaults), in the table's order.
    static const std::vector<Binding>& Table();
    // The controls with their default keys (the README's table).
    static const std::vector<Binding>& Defaults();
    // Binds key to control c in place of its keys and keeps it in the store ("KeyBind" + the control's
    // index). Refused, with a message naming the other control, when key is bound to another one; refused
    // for controls whose key the game reads itself. message also says what was done.
    static bool Rebind(Control c, platform::KeyCode key, std::string& message);
    // The defaults, then the player's stored keys (a damaged or clashing entry keeps its default, logged).
    static void LoadStoredBindings();
    static void ResetBindings();
    // Offers the table to the settings menu's key list (platform KeyRebinding).
    static void InstallRebinding();
    static const Binding& Of(Control c);
    // "Key(s) | Gamepad | Action" lines of the table, for the overlay.
    static std::vector<std::string> HelpLines();
    // The overlay's lines for the device the player last used: the keys, or the gamepad's controls, each
    // with its action (touch shows the keys, the desktop's own).
    static std::vector<std::string> HelpLines(platform::InputDevice device);
    // The table as Markdown, for the README.
    static std::string MarkdownTable();

    // ---- fed by the front-end between frames ----
    // A key went down or up (repeats filtered out by the caller).
    void OnKey(platform::KeyCode key, bool down);
    void OnPadButton(platform::GamepadButton button, bool down);
    // Left stick x (-1..1, dead zone and response curve applied) and the triggers (0..1).
    void OnPadAxes(float steer, float leftTrigger, float rightTrigger);
    // A tilt sensor's reading in g (Input's axes); once one is fed, the tilt scheme follows the sensor, and
    // the stick or the steering keys take over its sideways axis while they are held.
    void OnTilt(platform::Vector3 g);
    // Steps the continuous controls (wheel drag, tilt) by dt seconds of wall time; call once per frame before
    // the engine ticks.
    void Update(float dt);
    // Lets go of everything held (focus lost); the event system's pointers are cancelled by the caller.
    void ReleaseAll();

    // The controls overlay is toggled on.
    bool overlayShown() const { return overlay_; }
    // Steering demand of keys and stick, -1 (left) .. 1 (right).
    float steerDemand() const;
    // A Local control went down since the last call (e.g. the overlay toggle), for the front-end.
    bool TakeLocal(Control c);

private:
    static std::vector<Binding>& Bound();
    static std::string StoreKey(Control c);
    struct Hold {
        int sources = 0;    // keys and pad inputs holding it
        bool down = false;  // a pointer is down on the widget
    };
    void Press(Control c, bool down);
    void SetHeld(Control c, bool held);
    void TapWidgets(const Binding& b);
    void SteerButtons(float s);
    void SteerWheel(float dt);
    void SteerTilt(float s);
    // Presses the held widget of c as deep as depth, where it takes a depth.
    void SetDepth(Control c, float depth);

    std::array<Hold, static_cast<int>(Control::Count)> holds_{};
    std::array<bool, static_cast<int>(Control::Count)> localPending_{};
    // Which key / pad button is down, so a source is counted once.
    std::array<bool, static_cast<int>(platform::KeyCode::Count)> keyDown_{};
    std::array<bool, static_cast<int>(platform::GamepadButton::Count)> padDown_{};
    float stick_ = 0.0f;
    bool leftTrigger_ = false, rightTrigger_ = false;
    float leftTravel_ = 0.0f, rightTravel_ = 0.0f;
    bool sensor_ = false;
    platform::Vector3 sensorTilt_{};
    // The wheel drag: the pointer is on the wheel at pointer angle wheelAt_ (degrees, clockwise from up).
    bool wheelHeld_ = false;
    float wheelAt_ = 0.0f;
    float wheelKeyAngle_ = 0.0f;
    bool tiltSet_ = false;
    bool overlay_ = false;
};

}  // namespace game
