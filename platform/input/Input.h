#pragma once
// The player's input as the game reads it in a frame: touches, tilt, keys, mouse and gamepad.
//
// The front-end (from window events), tests and the script runner feed it between frames through the Set /
// Touch operations below. "This frame" readings (GetKeyDown, GetKeyUp, touch phases Began / Moved / Ended)
// hold for exactly the one frame that follows the feed: a key pressed before Engine::Tick reads as down in
// that Tick's callbacks and no longer in the next. Anything fed during a frame counts for the next one.
// Screen positions are pixels with the origin at the lower-left corner and y up.

#include <vector>

#include "platform/core/Math.h"
#include "platform/input/Gamepad.h"
#include "platform/input/KeyCode.h"
#include "platform/input/Touch.h"

namespace platform {

// The kind of device the player last used, for the prompts shown.
enum class InputDevice { Keyboard, Gamepad, Touch };

class Input {
public:
    // ---- reading ----
    // Fingers on the screen this frame, in the order they touched down (lifted ones stay for their Ended
    // frame).
    static int touchCount();
    // Touch by index 0..touchCount()-1; an index out of range gives a default Touch and a log line.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    // Device tilt in g along the screen's axes (x right, y up, z out of the screen toward the back); a phone
    // lying flat face up reads (0, 0, -1). Zero on a desktop without a sensor.
    static Vector3 acceleration();
    // A tilt sensor feeds acceleration() (a device accelerometer or a gamepad's motion sensor).
    static bool tiltSensorPresent();
    // The device the player last used (keyboard until another is used).
    static InputDevice lastDevice();
    // The key is held.
    static bool GetKey(KeyCode key);
    // The key went down since the last frame.
    static bool GetKeyDown(KeyCode key);
    // The key went up since the last frame.
    static bool GetKeyUp(KeyCode key);
    // Some key is held.
    static bool anyKey();
    // Mouse position in screen pixels (z is 0).
    static Vector3 mousePosition();
    // Mouse buttons 0 left, 1 right, 2 middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static bool gamepadConnected();
    // Stick axes -1..1 (dead zone applied by the feeder), triggers 0..1.
    static float GetGamepadAxis(GamepadAxis axis);
    static bool GetGamepadButton(GamepadButton button);
    static bool GetGamepadButtonDown(GamepadButton button);
    static bool GetGamepadButtonUp(GamepadButton button);

    // ---- feeding (front-end, tests, script runner) ----
    // Presses or releases a key; pressing a held key again is not a new press.
    static void SetKey(KeyCode key, bool down);
    static void SetAcceleration(Vector3 g);
    static void SetTiltSensorPresent(bool present);
    static void SetLastDevice(InputDevice device);
    // A finger touches down at pos; an id already down is lifted first.
    static void BeginTouch(int fingerId, Vector2 pos);
    // The finger moves to pos; unknown ids are ignored.
    static void MoveTouch(int fingerId, Vector2 pos);
    // The finger is lifted at pos; it reads Ended for one frame, then is gone.
    static void EndTouch(int fingerId, Vector2 pos);
    // The finger is taken away without a lift (focus lost); it reads Canceled for one frame.
    static void CancelTouch(int fingerId);
    static void SetMousePosition(Vector2 pos);
    static void SetMouseButton(int button, bool down);
    static void SetGamepadConnected(bool connected);
    static void SetGamepadAxis(GamepadAxis axis, float value);
    static void SetGamepadButton(GamepadButton button, bool down);
    // Releases everything held: keys, buttons, touches (Canceled), axes to 0; for focus loss.
    static void ReleaseAll();

    // Called at the end of each frame by the frame loop: ages this frame's readings.
    static void EndFrame();
    // Back to a fresh launch: nothing held, no touches, no tilt.
    static void Reset();
};

}  // namespace platform
