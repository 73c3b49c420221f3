/*
 * Routes key, pad button, trigger, stick and tilt input to the widgets on screen through one table
 * of bindings. OnKey, OnPadButton and OnPadAxes drop repeats and call Press, which holds a pointer
 * on a pedal, clicks a button once, or only counts the sources of a steering control. Update, run
 * each frame, turns those counts and the stick into steering by buttons, wheel drag or tilt,
 * whichever the screen offers. The table is static and shared by every instance, while holds,
 * pointers and tilt belong to the instance. Rebinding edits the live table and writes the store;
 * the defaults stay untouched.
 */
#include "app/KeyBindings.h"

#include <cmath>

#include "app/ScriptRunner.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/input/KeyRebinding.h"
#include "platform/input/Screen.h"
#include "platform/settings/KeyValueStore.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "vehicle/PressDepth.h"

namespace game {

using platform::EventSystem;
using platform::GameObject;
using platform::GamepadButton;
using platform::Input;
using platform::KeyCode;
using platform::RectTransform;
using platform::Screen;
using platform::Vector2;
using C = KeyBindings::Control;
using K = KeyBindings::Kind;
using B = GamepadButton;

namespace {

constexpr const char* kWheel = "SteeringWheel";

// The enum value is at once the array slot, the store key's suffix and the pointer id's offset:
// Handbrake is 4, so "KeyBind4" and pointer 1004. Reordering Control would hand stored keys to
// other controls.
int Index(C c) {
    return static_cast<int>(c);
}

// The widget of that name a finger on its centre reaches now, or nullptr (hidden, covered or no event
// system).
GameObject* Reachable(const std::string& name) {
    EventSystem* es = EventSystem::current();
    if (!es) return nullptr;
    GameObject* g = ScriptRunner::FindWidget(name);
    if (!g) return nullptr;
    // The hit test must return this very object; a different one at the centre counts as covering
    // it.
    return es->WidgetAt(ScriptRunner::WidgetCentre(*g), Screen::size()) == g ? g : nullptr;
}

// No default case, so a compiler that warns about unhandled enum values points out a button added
// without a name.
const char* PadName(B b) {
    switch (b) {
        case B::South:
            return "A";
        case B::East:
            return "B";
        case B::West:
            return "X";
        case B::North:
            return "Y";
        case B::LeftShoulder:
            return "LB";
        case B::RightShoulder:
            return "RB";
        case B::Back:
            return "Back";
        case B::Start:
            return "Start";
        case B::LeftStick:
            return "L3";
        case B::RightStick:
            return "R3";
        case B::DPadUp:
            return "D-pad up";
        case B::DPadDown:
            return "D-pad down";
        case B::DPadLeft:
            return "D-pad left";
        case B::DPadRight:
            return "D-pad right";
        case B::Guide:
            return "Guide";
        case B::Count:
            break;
    }
    return "?";
}

// Returns nullptr for a key without a short name here; callers then fall back to
// platform::KeyCodeName.
const char* KeyName(KeyCode k) {
    switch (k) {
        case KeyCode::UpArrow:
            return "Up";
        case KeyCode::DownArrow:
            return "Down";
        case KeyCode::LeftArrow:
            return "Left";
        case KeyCode::RightArrow:
            return "Right";
        case KeyCode::Escape:
            return "Esc";
        default:
            return nullptr;
    }
}

std::string KeysText(const KeyBindings::Binding& b) {
    std::string s;
    for (KeyCode k : b.keys) {
        if (!s.empty()) s += " / ";
        const char* n = KeyName(k);
        s += n ? std::string(n) : std::string(platform::KeyCodeName(k));
    }
    return s;
}

// The axis comes first, then the buttons: SteerLeft gives "Left stick / D-pad left". The "-" for a
// control with no pad input is also what HelpLines(device) tests to skip a row.
std::string PadText(const KeyBindings::Binding& b) {
    std::string s = b.padAxis;
    for (B p : b.buttons) {
        if (!s.empty()) s += " / ";
        s += PadName(p);
    }
    return s.empty() ? "-" : s;
}

}  // namespace

// Row order is what the help and the settings list show, and it differs from the enum's (Map
// follows Pause), so a row must be found by its control, not by index. The steering rows need at
// least one widget, because Update reads the front of their lists.
const std::vector<KeyBindings::Binding>& KeyBindings::Defaults() {
    using KC = KeyCode;
    static const std::vector<Binding> table = {
        {C::Accelerate,
         K::Hold,
         "Accelerator pedal",
         {KC::UpArrow, KC::W},
         {},
         "Right trigger",
         {"Accelerator"}},
        {C::Brake,
         K::Hold,
         "Brake pedal (reverse when stopped)",
         {KC::DownArrow, KC::S},
         {},
         "Left trigger",
         {"Brake"}},
        {C::SteerLeft, K::Steer, "Steer left", {KC::LeftArrow, KC::A}, {B::DPadLeft}, "Left stick", {"Left"}},
        {C::SteerRight,
         K::Steer,
         "Steer right",
         {KC::RightArrow, KC::D},
         {B::DPadRight},
         "Left stick",
         {"Right"}},
        {C::Handbrake, K::Hold, "Handbrake", {KC::Space}, {B::East}, "", {"Handbrake"}},
        {C::Engine, K::Tap, "Engine on / off", {KC::E}, {B::South}, "", {"Engine"}},
        {C::Camera, K::Tap, "Next camera view", {KC::C}, {B::North}, "", {"CameraButton"}},
        {C::Pause,
         K::Tap,
         "Pause / resume (closes the full map first)",
         {KC::Escape},
         {B::Start},
         "",
         // In the menus, the panel on top closes (its cancel, close or OK), else the screen goes back, and
         // the main menu asks to leave; every panel covers the buttons behind it.
         {"Dismiss", "Resume", "CloseMap", "Pause", "Cancel", "CloseUpgrade", "CloseNotEnough", "Ok", "Back",
          "Exit"}},
        {C::Map, K::Tap, "Full map open / close", {KC::M}, {B::Guide}, "", {"CloseMap", "Minimap"}},
        {C::Help, K::Key, "Hide / show the help box", {KC::H}, {}, "", {}},
        {C::LeftIndicator, K::Tap, "Left indicator", {KC::Z}, {B::LeftShoulder}, "", {"LeftIndicator"}},
        {C::RightIndicator, K::Tap, "Right indicator", {KC::X}, {B::RightShoulder}, "", {"RightIndicator"}},
        {C::Hazard, K::Tap, "Hazard lights", {KC::V}, {B::Back}, "", {"Hazard"}},
        {C::Lights, K::Tap, "Head lights", {KC::L}, {B::DPadUp}, "", {"Lights"}},
        {C::Wipers, K::Tap, "Wipers", {KC::K}, {B::DPadDown}, "", {"Wiper"}},
        {C::Horn, K::Tap, "Horn", {KC::N}, {B::West}, "", {"Horn"}},
        {C::Doors,
         K::Tap,
         "Open / close the doors at a stop",
         {KC::O},
         {B::LeftStick},
         "",
         {"DoorOpen", "DoorClose"}},
        {C::SeatBelt, K::Tap, "Fasten the seat belt", {KC::B}, {B::RightStick}, "", {"SeatBelt"}},
        {C::GearForward, K::Tap, "Gear lever: drive (lever scheme)", {KC::F}, {}, "", {"Forward"}},
        {C::GearReverse, K::Tap, "Gear lever: reverse (lever scheme)", {KC::R}, {}, "", {"Reverse"}},
        {C::ControlsOverlay, K::Local, "Show / hide the list of controls", {KC::F1}, {}, "", {}},
        {C::Fullscreen, K::Local, "Window / full screen", {KC::F11}, {}, "", {}},
    };
    return table;
}

// The live table, copied from the defaults on first use and changed in place by Rebind.
std::vector<KeyBindings::Binding>& KeyBindings::Bound() {
    static std::vector<Binding> table = Defaults();
    return table;
}

const std::vector<KeyBindings::Binding>& KeyBindings::Table() {
    return Bound();
}

std::string KeyBindings::StoreKey(Control c) {
    return "KeyBind" + std::to_string(Index(c));
}

// Checks the range, then clashes, then whether the control can change; nothing is altered or
// stored unless all three pass. The new key replaces the whole list, so Accelerate bound to P
// loses both Up and W.
bool KeyBindings::Rebind(Control c, KeyCode key, std::string& message) {
    const int k = static_cast<int>(key);
    // OnKey refuses the same codes, since keyDown_ is indexed by them; a key bound outside this
    // range could never fire.
    if (k <= 0 || k >= static_cast<int>(KeyCode::Count)) {
        message = "That key cannot be bound";
        return false;
    }
    Binding* target = nullptr;
    for (Binding& b : Bound()) {
        if (b.control == c) {
            // The control's own row is no clash: binding Accelerate to W, already one of its keys,
            // succeeds and drops Up.
            target = &b;
            continue;
        }
        for (KeyCode bound : b.keys)
            if (bound == key) {
                const char* name = KeyName(key);
                message = std::string(name ? name : platform::KeyCodeName(key)) + " is already bound to \"" +
                          b.action + "\"";
                return false;
            }
    }
    if (!target || target->kind == Kind::Key) {
        message = "This control keeps its key";
        return false;
    }
    target->keys = {key};
    // Also runs when LoadStoredBindings replays an entry, which then writes back the value just
    // read.
    platform::KeyValueStore::Current().SetInt(StoreKey(c), k);
    message = KeysText(*target) + " now: " + target->action;
    return true;
}

// Starts again from the defaults, so a repeated call does not build on keys bound before it. The
// loop walks Defaults() because Rebind edits the live table meanwhile.
void KeyBindings::LoadStoredBindings() {
    Bound() = Defaults();
    const platform::KeyValueStore& kv = platform::KeyValueStore::Current();
    for (const Binding& d : Defaults()) {
        const std::string key = StoreKey(d.control);
        if (!kv.HasKey(key)) continue;
        const int code = kv.GetInt(key);
        std::string why;
        // A damaged or clashing entry keeps the default key; the store is left as it is.
        if (!Rebind(d.control, static_cast<KeyCode>(code), why))
            platform::Debug::LogWarning("keys: \"" + key + "\" holds " + std::to_string(code) + ": " + why +
                                        "; the default key stays");
    }
}

// Changes only the table in memory; stored keys remain and come back with the next
// LoadStoredBindings.
void KeyBindings::ResetBindings() {
    Bound() = Defaults();
}

// Both callbacks capture nothing and use static members, so they do not depend on any KeyBindings
// object staying alive. The row number handed back is an index into Table(), in the order the
// first callback listed it.
void KeyBindings::InstallRebinding() {
    platform::KeyRebinding::Install({[] {
                                         std::vector<platform::KeyRebinding::Row> rows;
                                         for (const Binding& b : Table())
                                             rows.push_back({b.action, KeysText(b), b.kind != Kind::Key});
                                         return rows;
                                     },
                                     [](int row, KeyCode key, std::string& message) {
                                         if (row < 0 || row >= static_cast<int>(Table().size())) {
                                             message = "No such control";
                                             return false;
                                         }
                                         return Rebind(Table()[static_cast<std::size_t>(row)].control, key,
                                                       message);
                                     }});
}

// Falls back to the first row, so a new Control without a row of its own would act as Accelerate.
const KeyBindings::Binding& KeyBindings::Of(Control c) {
    for (const Binding& b : Table())
        if (b.control == c) return b;
    return Table().front();
}

std::vector<std::string> KeyBindings::HelpLines() {
    std::vector<std::string> lines;
    for (const Binding& b : Table()) lines.push_back(KeysText(b) + "  |  " + PadText(b) + "  |  " + b.action);
    return lines;
}

// Rows without an input on the device are left out: the gamepad list has no gear lever lines, for
// example.
std::vector<std::string> KeyBindings::HelpLines(platform::InputDevice device) {
    std::vector<std::string> lines;
    const bool pad = device == platform::InputDevice::Gamepad;
    lines.push_back(pad ? "Gamepad controls (a key shows the keyboard's)"
                        : "Keyboard controls (a gamepad button shows the gamepad's)");
    for (const Binding& b : Table()) {
        const std::string with = pad ? PadText(b) : KeysText(b);
        if (with.empty() || with == "-") continue;
        lines.push_back(with + "  |  " + b.action);
    }
    return lines;
}

// Built from the defaults, so a player's own keys do not alter the text.
std::string KeyBindings::MarkdownTable() {
    std::string s = "| Keys | Gamepad | Action |\n|---|---|---|\n";
    for (const Binding& b : Defaults())
        s += "| " + KeysText(b) + " | " + PadText(b) + " | " + b.action + " |\n";
    return s;
}

// Opposite keys cancel out, and the stick adds to what remains: the right key with the stick at
// -0.3 gives 0.7, and with the stick at 0.5 the sum of 1.5 is clamped to 1.
float KeyBindings::steerDemand() const {
    float keys = (holds_[Index(C::SteerRight)].sources > 0 ? 1.0f : 0.0f) -
                 (holds_[Index(C::SteerLeft)].sources > 0 ? 1.0f : 0.0f);
    return platform::Mathf::Clamp(keys + stick_, -1.0f, 1.0f);
}

// Reading clears the flag, so several presses between two calls count as one.
bool KeyBindings::TakeLocal(Control c) {
    const bool pending = localPending_[Index(c)];
    localPending_[Index(c)] = false;
    return pending;
}

void KeyBindings::OnKey(KeyCode key, bool down) {
    const int k = static_cast<int>(key);
    // Only a change of state passes. A repeated down would add a source that no release takes
    // away, and an up arriving after ReleaseAll is dropped because the key already counts as up.
    if (k <= 0 || k >= static_cast<int>(KeyCode::Count) || keyDown_[k] == down) return;
    keyDown_[k] = down;
    for (const Binding& b : Table())
        for (KeyCode bound : b.keys)
            // Keys the game reads itself already reach it through Input.
            if (bound == key && b.kind != Kind::Key) Press(b.control, down);
}

void KeyBindings::OnPadButton(GamepadButton button, bool down) {
    const int i = static_cast<int>(button);
    if (i < 0 || i >= static_cast<int>(B::Count) || padDown_[i] == down) return;
    padDown_[i] = down;
    for (const Binding& b : Table())
        for (B bound : b.buttons)
            if (bound == button) {
                if (b.kind == Kind::Key && !b.keys.empty())
                    Input::SetKey(b.keys.front(), down);
                else
                    Press(b.control, down);
            }
}

// Each trigger acts as one source of its pedal, with a gap between the press and release travel so
// that a trigger resting near the threshold does not flutter. At 0.06 a pressed pedal stays
// pressed, but a released one stays up.
void KeyBindings::OnPadAxes(float steer, float leftTrigger, float rightTrigger) {
    stick_ = platform::Mathf::Clamp(steer, -1.0f, 1.0f);
    const auto pedal = [this](bool& pressed, float& kept, float travel, C control) {
        kept = platform::Mathf::Clamp01(travel);
        const bool now = pressed ? travel > kTriggerRelease : travel >= kTriggerPress;
        if (now != pressed) {
            pressed = now;
            // Must come before the depth is set, because SetDepth does nothing until the pointer
            // is down.
            Press(control, now);
        }
        // A key on the same pedal presses it fully.
        const int keys = holds_[Index(control)].sources - (pressed ? 1 : 0);
        // The trigger's own source was subtracted above. With W held and the trigger at 0.4 there
        // are two sources, one of them a key, so the depth is 1; once W is released it becomes
        // 0.4.
        SetDepth(control, keys > 0 || !pressed ? 1.0f : kept);
    };
    pedal(rightTrigger_, rightTravel_, rightTrigger, C::Accelerate);
    pedal(leftTrigger_, leftTravel_, leftTrigger, C::Brake);
}

// Only keeps the reading; SteerTilt applies it during Update, and only when the tilt scheme is the
// one in use.
void KeyBindings::OnTilt(platform::Vector3 g) {
    sensor_ = true;
    sensorTilt_ = g;
}

void KeyBindings::SetDepth(Control c, float depth) {
    EventSystem* es = EventSystem::current();
    if (!es || !holds_[Index(c)].down) return;
    // Asks which object the control's pointer pressed instead of searching by name, so the depth
    // goes to the widget actually held. One without a PressDepth is left alone.
    if (GameObject* pressed = es->PressedObject(kPointerBase + Index(c)))
        if (auto* d = pressed->GetComponent<PressDepth>()) d->SetDepth(depth);
}

void KeyBindings::Press(Control c, bool down) {
    const Binding& b = Of(c);
    Hold& h = holds_[Index(c)];
    switch (b.kind) {
        case Kind::Hold:
        case Kind::Steer:
            // Counts sources so that releasing one of two leaves the pedal down: Up and W make 2,
            // letting go of W leaves 1.
            h.sources += down ? 1 : -1;
            // An unmatched release must not go negative, or the next press would only bring the
            // count back to 0 and hold nothing.
            if (h.sources < 0) h.sources = 0;
            // Steering controls stop at the count; Update decides each frame what the demand
            // moves.
            if (b.kind == Kind::Hold) SetHeld(c, h.sources > 0);
            break;
        case Kind::Tap:
            if (down) TapWidgets(b);
            break;
        case Kind::Local:
            if (down) {
                // The overlay is toggled right here, yet the press is also left pending for
                // TakeLocal, as for any Local control.
                localPending_[Index(c)] = true;
                if (c == C::ControlsOverlay) overlay_ = !overlay_;
            }
            break;
        case Kind::Key:
            break;
    }
}

// Puts the control's own pointer down on its first reachable widget, or lifts it. Each control has
// a separate pointer id, so pedals and steering can be held together.
void KeyBindings::SetHeld(Control c, bool held) {
    Hold& h = holds_[Index(c)];
    if (h.down == held) return;
    EventSystem* es = EventSystem::current();
    const int pointer = kPointerBase + Index(c);
    if (held) {
        GameObject* w = nullptr;
        for (const std::string& name : Of(c).widgets)
            if ((w = Reachable(name))) break;
        // With nothing reachable, down stays false, so the later release sends no lift for a press
        // that never happened.
        if (!w || !es) return;
        es->PointerDown(pointer, ScriptRunner::WidgetCentre(*w), Screen::size());
        h.down = true;
    } else {
        // Cleared before the event system is checked, so the hold ends even when there is none.
        h.down = false;
        // Lifted where it went down, so a pedal always gets its release.
        if (es) {
            GameObject* pressed = es->PressedObject(pointer);
            // A finger that presses it next presses it fully.
            if (auto* d = pressed ? pressed->GetComponent<PressDepth>() : nullptr) d->SetDepth(1.0f);
            const Vector2 at = pressed && pressed->GetComponent<RectTransform>()
                                   ? ScriptRunner::WidgetCentre(*pressed)
                                   : Vector2{};
            es->PointerUp(pointer, at, Screen::size());
        }
    }
}

bool KeyBindings::TapWidget(const std::string& name) {
    EventSystem* es = EventSystem::current();
    GameObject* w = Reachable(name);
    if (!es || !w) return false;
    es->Tap(ScriptRunner::WidgetCentre(*w), Screen::size());
    return true;
}

// Clicks one widget at most, so list order is priority. Doors relies on this: DoorOpen is clicked
// if reachable, otherwise DoorClose, which lets one key do both.
void KeyBindings::TapWidgets(const Binding& b) {
    for (const std::string& name : b.widgets) {
        // The advertising consent waits for the player's own answer: no key gives it for them.
        if (GameObject* w = Reachable(name); w && w->transform().parent() &&
                                              w->transform().parent()->gameObject()->name() == "ConsentPanel")
            return;
        // Returning here matters: the click may bring up the next widget in the list, which the
        // same key press must not click too.
        if (TapWidget(name)) return;
    }
}

void KeyBindings::Update(float dt) {
    const float s = steerDemand();
    // A steering button still held keeps this scheme chosen even when both are covered, so
    // SteerButtons gets to lift its pointer once the demand ends.
    const bool buttons = Reachable(Of(C::SteerLeft).widgets.front()) ||
                         Reachable(Of(C::SteerRight).widgets.front()) || holds_[Index(C::SteerLeft)].down ||
                         holds_[Index(C::SteerRight)].down;
    if (buttons) {
        SteerButtons(s);
        return;
    }
    // A drag in progress likewise goes on while something covers the wheel.
    if (wheelHeld_ || Reachable(kWheel)) {
        SteerWheel(dt);
        return;
    }
    SteerTilt(s);
}

void KeyBindings::SteerButtons(float s) {
    SetHeld(C::SteerLeft, s <= -kStickSteer);
    SetHeld(C::SteerRight, s >= kStickSteer);
    SetDepth(s < 0.0f ? C::SteerLeft : C::SteerRight, std::fabs(s));
}

void KeyBindings::SteerWheel(float dt) {
    EventSystem* es = EventSystem::current();
    // One id past the last control's, 1022 with the present enum, so the drag never shares a
    // pointer with a held widget.
    const int pointer = kPointerBase + Index(C::Count);
    // Keys are taken apart from the stick, because they turn the wheel gradually while the stick
    // sets its angle directly.
    const float keys = (holds_[Index(C::SteerRight)].sources > 0 ? 1.0f : 0.0f) -
                       (holds_[Index(C::SteerLeft)].sources > 0 ? 1.0f : 0.0f);
    // Full lock takes half a second: 180 degrees at 360 per second, or 6 degrees in a frame of
    // 1/60 s.
    wheelKeyAngle_ =
        platform::Mathf::MoveTowards(wheelKeyAngle_, keys * kWheelFullAngle, kWheelKeySpeed * dt);
    // Without a key demand the angle drops to 0 at once, so the next press starts from the middle.
    if (keys == 0.0f) wheelKeyAngle_ = 0.0f;
    // Stick travel beyond 0.05 overrides the keys: 0.5 asks for 90 degrees.
    const float target = std::fabs(stick_) > 0.05f ? stick_ * kWheelFullAngle : wheelKeyAngle_;

    GameObject* wheel = ScriptRunner::FindWidget(kWheel);
    if (!es || !wheel) {
        wheelHeld_ = false;
        return;
    }
    const platform::Rect r = wheel->GetComponent<RectTransform>()->GetScreenRect(Screen::size());
    const Vector2 centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    // Half the shorter side would be the very edge; 0.42 of it keeps the pointer at 84% of that
    // distance, inside the widget.
    const float radius = 0.42f * std::fmin(r.width, r.height);
    // Pointer angle theta, clockwise from straight up; the wheel turns by the change of the angle.
    const auto at = [&](float theta) {
        const float a = theta * platform::Mathf::Deg2Rad;
        return Vector2{centre.x + radius * std::sin(a), centre.y + radius * std::cos(a)};
    };
    // A target under one degree means no demand. The pointer is lifted at its last angle, so the
    // lift itself adds no turn.
    if (std::fabs(target) < 1.0f) {
        if (wheelHeld_) es->PointerUp(pointer, at(wheelAt_), Screen::size());
        wheelHeld_ = false;
        return;
    }
    constexpr float kOffTop = 0.5f;  // just off the top, so the side of the centre is never in doubt
    if (!wheelHeld_) {
        // Grab the rim where the wheel's top now is, so the wheel follows the pointer from where it stands.
        const float current = -wheel->GetComponent<RectTransform>()->ScreenRotation();
        // Stays short of 180 on both sides, where clockwise and anticlockwise meet and the sign
        // would become ambiguous.
        float theta = platform::Mathf::Clamp(current, -179.0f, 179.0f);
        // A wheel standing upright is grabbed on the side it is about to turn to: with a target of
        // 90 the pointer goes down at 0.5.
        if (std::fabs(theta) < kOffTop) theta = target > 0 ? kOffTop : -kOffTop;
        es->PointerDown(pointer, at(theta), Screen::size());
        // The drag counts as held only if the press landed on something; otherwise the pointer is
        // lifted again and the next Update retries.
        wheelHeld_ = es->PressedObject(pointer) != nullptr;
        wheelAt_ = theta;
        if (!wheelHeld_) {
            es->PointerUp(pointer, at(theta), Screen::size());
            return;
        }
    }
    // Full demand of 180 becomes 179, for the same reason as when grabbing.
    const float goal = platform::Mathf::Clamp(target, -179.0f, 179.0f);
    if ((wheelAt_ > 0) != (goal > 0)) {
        // Over the top, never through the centre: the wheel measures the angle on each side separately.
        const float side = wheelAt_ > 0 ? kOffTop : -kOffTop;
        // From 60 to -90 the pointer visits 0.5, then -0.5, and then goes on to -90 below.
        es->PointerMove(pointer, at(side), Screen::size());
        es->PointerMove(pointer, at(-side), Screen::size());
    }
    es->PointerMove(pointer, at(goal), Screen::size());
    wheelAt_ = goal;
}

// Writes the demand into the sideways axis of the device acceleration, on top of the sensor's
// reading if there is one.
void KeyBindings::SteerTilt(float s) {
    if (sensor_ && !Input::tiltSensorPresent()) {
        // The sensor has gone (its pad was pulled out): its last reading must not keep steering.
        sensor_ = false;
        platform::Vector3 level = Input::acceleration();
        level.x = 0.0f;
        Input::SetAcceleration(level);
    }
    // Without a sensor only a steering input writes the tilt, so a script's tilt stands.
    if (!sensor_ && s == 0.0f && !tiltSet_) return;
    // Without a sensor the other two axes keep whatever Input holds now; only x is replaced.
    platform::Vector3 g = sensor_ ? sensorTilt_ : Input::acceleration();
    // The stick (or a steering key) wins over the sensor while it is held.
    if (s != 0.0f || !sensor_) g.x = s;
    Input::SetAcceleration(g);
    // Remembers that a steering input wrote the tilt. After the key is released, the next call
    // still passes the check above, writes x = 0 once and clears this, so the tilt does not stay
    // at its last value.
    tiltSet_ = s != 0.0f;
}

// Clears the state without sending any lifts, which is why the caller has to cancel the pointers.
// The overlay switch and pending Local presses are kept.
void KeyBindings::ReleaseAll() {
    for (int i = 0; i < static_cast<int>(Control::Count); ++i) {
        holds_[i].sources = 0;
        holds_[i].down = false;
    }
    // With these cleared, a key still physically down needs a new down event before it acts again.
    keyDown_.fill(false);
    padDown_.fill(false);
    stick_ = 0.0f;
    leftTrigger_ = rightTrigger_ = false;
    leftTravel_ = rightTravel_ = 0.0f;
    wheelHeld_ = false;
    wheelKeyAngle_ = 0.0f;
    // Levels a tilt left by a steering input, since waiting for the next Update would leave it in
    // Input until then.
    if (tiltSet_) SteerTilt(0.0f);
}

}  // namespace game
