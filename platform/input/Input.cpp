/*
 * Keeps one process-wide state of keys, mouse, gamepad, tilt and touches, which the Set and Touch
 * feeds write and the getters read. Buttons store the frame number in which a press or release
 * counts, and the Down and Up getters compare it with the current frame. Touches are records with
 * a similar stamp, which SyncTouches copies into the plain list that callers see. EndFrame, run by
 * a service that the first feed registers, expires what the finished frame has read and leaves
 * feeds stamped for the next one.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace platform {

namespace {

// A held control with the frames in which its last press and release are read. A feed is stamped with the
// frame that follows it, so a feed made inside a frame is not lost to that frame's end.
struct ButtonState {
    bool held = false;
    // -1 means no press is waiting to be read. A press fed while frameCount is 7 stores 8:
    // GetKeyDown is true during frame 8, and EndFrame then puts back -1.
    int downFrame = -1;
    int upFrame = -1;
};

struct TouchRecord {
    Touch touch;
    int frame = 0;  // the frame in which the current phase is read
};

constexpr int kMouseButtons = 5;

struct InputState {
    std::array<ButtonState, static_cast<int>(KeyCode::Count)> keys{};
    std::array<ButtonState, kMouseButtons> mouse{};
    std::array<ButtonState, static_cast<int>(GamepadButton::Count)> pad{};
    std::array<float, static_cast<int>(GamepadAxis::Count)> axes{};
    bool padConnected = false;
    bool tiltSensor = false;
    InputDevice lastDevice = InputDevice::Keyboard;
    Vector3 acceleration{};
    Vector3 mousePosition{};
    std::vector<TouchRecord> records;
    std::vector<Touch> touches;  // the readable copy of records
};

InputState& S() {
    static InputState s;
    return s;
}

int NextFrame() {
    return Time::frameCount() + 1;
}
int CurrentFrame() {
    return Time::frameCount();
}

class InputService final : public EngineService {
public:
    void EndFrame() override { Input::EndFrame(); }
};

// Joins the frame loop on the first feed; the service lives for the whole process.
void Ensure() {
    static bool done = false;
    // The flag lives outside InputState, so resetting the state does not add the service a second
    // time.
    if (done) return;
    done = true;
    static InputService service;
    Engine::AddService(&service, 100);
    ProcessState::OnReset("Input", [] { S() = InputState{}; });
}

void Press(ButtonState& b, bool down) {
    Ensure();
    // Repeated feeds of the same state stop here and leave the stamps alone. A press and a release
    // fed between two frames stamp both fields with the same frame: GetKeyDown and GetKeyUp are
    // both true there while GetKey is false.
    if (down == b.held) return;
    b.held = down;
    (down ? b.downFrame : b.upFrame) = NextFrame();
}

// Must follow each change to records, since touchCount, GetTouch and touches read only the copy.
void SyncTouches() {
    auto& s = S();
    s.touches.clear();
    for (auto& r : s.records) s.touches.push_back(r.touch);
}

// Skips lifted and cancelled records, which stay listed until EndFrame drops them, so a late move
// cannot bring one back. The pointer is into records and must not be kept once that vector grows
// or shrinks.
TouchRecord* FindTouch(int id) {
    for (auto& r : S().records)
        if (r.touch.fingerId == id && r.touch.phase != TouchPhase::Ended &&
            r.touch.phase != TouchPhase::Canceled)
            return &r;
    return nullptr;
}

// A touch whose current phase has not been read yet keeps Began, so a touch that starts and moves between
// two frames still reads as a new touch.
void MoveRecord(TouchRecord& r, Vector2 pos, TouchPhase phase) {
    // A stamp ahead of the current frame means the record has not been read yet, so movement adds
    // up: a touch begun at x 10, then moved to 14 and 20 before the next frame, reads Began with a
    // delta of 10. Once it has been read, the delta starts again from zero.
    const bool unread = r.frame > CurrentFrame();
    r.touch.deltaPosition = (unread ? r.touch.deltaPosition : Vector2{}) + (pos - r.touch.position);
    r.touch.position = pos;
    if (phase == TouchPhase::Moved && unread && r.touch.phase == TouchPhase::Began) phase = TouchPhase::Began;
    r.touch.phase = phase;
    r.frame = NextFrame();
}

bool Held(const ButtonState& b) {
    return b.held;
}
bool Down(const ButtonState& b) {
    return b.downFrame == CurrentFrame();
}
bool Up(const ButtonState& b) {
    return b.upFrame == CurrentFrame();
}

template <class A>
const ButtonState* At(const A& arr, int i) {
    return i >= 0 && i < static_cast<int>(arr.size()) ? &arr[i] : nullptr;
}

}  // namespace

int Input::touchCount() {
    return static_cast<int>(S().touches.size());
}

Touch Input::GetTouch(int index) {
    const auto& t = S().touches;
    if (index < 0 || index >= static_cast<int>(t.size())) {
        Debug::LogError("Input.GetTouch: index " + std::to_string(index) + " out of range (touchCount " +
                        std::to_string(t.size()) + ")");
        return Touch{};
    }
    return t[index];
}

// The reference is to the live list that SyncTouches clears and refills, so iterators into it do
// not survive a touch feed or EndFrame.
const std::vector<Touch>& Input::touches() {
    return S().touches;
}
Vector3 Input::acceleration() {
    return S().acceleration;
}
bool Input::tiltSensorPresent() {
    return S().tiltSensor;
}
InputDevice Input::lastDevice() {
    return S().lastDevice;
}

bool Input::GetKey(KeyCode key) {
    auto* b = At(S().keys, static_cast<int>(key));
    return b && Held(*b);
}
bool Input::GetKeyDown(KeyCode key) {
    auto* b = At(S().keys, static_cast<int>(key));
    return b && Down(*b);
}
bool Input::GetKeyUp(KeyCode key) {
    auto* b = At(S().keys, static_cast<int>(key));
    return b && Up(*b);
}
bool Input::anyKey() {
    return std::any_of(S().keys.begin(), S().keys.end(), [](const ButtonState& b) { return b.held; });
}

Vector3 Input::mousePosition() {
    return S().mousePosition;
}
bool Input::GetMouseButton(int button) {
    auto* b = At(S().mouse, button);
    return b && Held(*b);
}
bool Input::GetMouseButtonDown(int button) {
    auto* b = At(S().mouse, button);
    return b && Down(*b);
}
bool Input::GetMouseButtonUp(int button) {
    auto* b = At(S().mouse, button);
    return b && Up(*b);
}

bool Input::gamepadConnected() {
    return S().padConnected;
}
float Input::GetGamepadAxis(GamepadAxis axis) {
    int i = static_cast<int>(axis);
    return i >= 0 && i < static_cast<int>(GamepadAxis::Count) ? S().axes[i] : 0.0f;
}
bool Input::GetGamepadButton(GamepadButton button) {
    auto* b = At(S().pad, static_cast<int>(button));
    return b && Held(*b);
}
bool Input::GetGamepadButtonDown(GamepadButton button) {
    auto* b = At(S().pad, static_cast<int>(button));
    return b && Down(*b);
}
bool Input::GetGamepadButtonUp(GamepadButton button) {
    auto* b = At(S().pad, static_cast<int>(button));
    return b && Up(*b);
}

void Input::SetKey(KeyCode key, bool down) {
    int i = static_cast<int>(key);
    // None has a slot in the array but is refused here, so it never reads as held and never makes
    // anyKey true.
    if (key == KeyCode::None || i < 0 || i >= static_cast<int>(KeyCode::Count)) return;
    Press(S().keys[i], down);
}

void Input::SetAcceleration(Vector3 g) {
    Ensure();
    S().acceleration = g;
}

void Input::SetTiltSensorPresent(bool present) {
    Ensure();
    S().tiltSensor = present;
}

void Input::SetLastDevice(InputDevice device) {
    Ensure();
    S().lastDevice = device;
}

void Input::BeginTouch(int fingerId, Vector2 pos) {
    Ensure();
    auto& recs = S().records;
    // Dropping the record with this id, even one still reading Ended, keeps ids unique, so a later
    // move or lift finds the new touch.
    std::erase_if(recs, [&](const TouchRecord& r) { return r.touch.fingerId == fingerId; });
    recs.push_back({Touch{fingerId, pos, {}, TouchPhase::Began}, NextFrame()});
    SyncTouches();
}

void Input::MoveTouch(int fingerId, Vector2 pos) {
    Ensure();
    if (TouchRecord* r = FindTouch(fingerId)) {
        MoveRecord(*r, pos, TouchPhase::Moved);
        SyncTouches();
    }
}

void Input::EndTouch(int fingerId, Vector2 pos) {
    Ensure();
    if (TouchRecord* r = FindTouch(fingerId)) {
        MoveRecord(*r, pos, TouchPhase::Ended);
        SyncTouches();
    }
}

void Input::CancelTouch(int fingerId) {
    Ensure();
    if (TouchRecord* r = FindTouch(fingerId)) {
        MoveRecord(*r, r->touch.position, TouchPhase::Canceled);
        SyncTouches();
    }
}

void Input::SetMousePosition(Vector2 pos) {
    Ensure();
    S().mousePosition = {pos.x, pos.y, 0.0f};
}

void Input::SetMouseButton(int button, bool down) {
    if (button < 0 || button >= kMouseButtons) return;
    Press(S().mouse[button], down);
}

void Input::SetGamepadConnected(bool connected) {
    Ensure();
    S().padConnected = connected;
}

void Input::SetGamepadAxis(GamepadAxis axis, float value) {
    Ensure();
    int i = static_cast<int>(axis);
    if (i < 0 || i >= static_cast<int>(GamepadAxis::Count)) return;
    const bool trigger = axis == GamepadAxis::LeftTrigger || axis == GamepadAxis::RightTrigger;
    // Triggers have no negative half: -0.2 becomes 0 on a trigger but stays -0.2 on a stick, where
    // -1.5 becomes -1.
    S().axes[i] = Mathf::Clamp(value, trigger ? 0.0f : -1.0f, 1.0f);
}

void Input::SetGamepadButton(GamepadButton button, bool down) {
    int i = static_cast<int>(button);
    if (i < 0 || i >= static_cast<int>(GamepadButton::Count)) return;
    Press(S().pad[i], down);
}

void Input::ReleaseAll() {
    auto& s = S();
    // Press ignores controls that are not held, so only the held ones get a release stamp and read
    // as up in the next frame.
    for (auto& k : s.keys) Press(k, false);
    for (auto& m : s.mouse) Press(m, false);
    for (auto& p : s.pad) Press(p, false);
    s.axes.fill(0.0f);
    std::vector<int> ids;
    for (auto& r : s.records) ids.push_back(r.touch.fingerId);
    for (int id : ids) CancelTouch(id);
}

void Input::EndFrame() {
    auto& s = S();
    const int now = CurrentFrame();
    auto age = [now](ButtonState& b) {
        // Stamps for the next frame are greater than now and survive, so a press fed during this
        // frame is still read.
        if (b.downFrame <= now) b.downFrame = -1;
        if (b.upFrame <= now) b.upFrame = -1;
    };
    for (auto& k : s.keys) age(k);
    for (auto& m : s.mouse) age(m);
    for (auto& p : s.pad) age(p);
    // Finished touches leave once their frame is over; the others that were read turn Stationary
    // until the next feed.
    std::erase_if(s.records, [now](const TouchRecord& r) {
        return r.frame <= now &&
               (r.touch.phase == TouchPhase::Ended || r.touch.phase == TouchPhase::Canceled);
    });
    for (auto& r : s.records)
        if (r.frame <= now) {
            r.touch.phase = TouchPhase::Stationary;
            r.touch.deltaPosition = {};
        }
    SyncTouches();
}

void Input::Reset() {
    S() = InputState{};
}

}  // namespace platform
