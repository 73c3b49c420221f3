#pragma once
// A scripted run: a plain-text list of timed actions, one per line, played against the running game the
// way a player's fingers, tilt and keys would. "#" starts a comment; blank lines are skipped.
//   wait SECONDS        let simulated time run on (0 to kMaxSeconds seconds)
//   press NAME          a finger goes down on the named widget (through the event system)
//   release NAME        that finger is lifted over the widget (a button clicks)
//   tap NAME            press and release at once (a click)
//   down [FINGER] X Y   a finger goes down at a screen point (pixels, origin lower-left, y up); FINGER is
//                       0 to 9 (0 when left out), so several fingers can be down at once
//   down FINGER WIDGET DX DY   the same at DX DY pixels from the named widget's centre
//   drag ..., up ...    that finger moves there / is lifted there (the same three forms)
//   tilt X Y Z          the device tilt in g
//   key NAME down|up    a key by its name ("UpArrow", "E", "Space")
//   mark NAME           the report keeps the world around the bus at this moment under marks.NAME
//   drive-to STOP       the driving aid drives the bus to the bay of the named stop ("Stop1") by the
//                       pedals and steering buttons, as a careful player would, until the doors are offered
//   roam SECONDS        the driving aid drives through the city for that long, to street points picked
//                       in turn from the run's random seed, then brakes to a halt (free mode's drive)
// Every action happens between frames, at the time the waits before it add up to.

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/KeyCode.h"

namespace game {

class ScriptError : public std::runtime_error {
public:
    // Control bytes in the message (from the file) are escaped, and a long message is cut.
    explicit ScriptError(const std::string& message);
};

struct Script {
    enum class Kind { Wait, Press, Release, Tap, Down, Drag, Up, Tilt, Key, Mark, DriveTo, Roam };
    struct Action {
        Kind kind = Kind::Wait;
        // The line of the file it came from, from 1.
        int line = 0;
        double seconds = 0.0;
        std::string name;
        platform::Vector3 value;
        platform::KeyCode key = platform::KeyCode::None;
        bool down = false;
        // down / drag / up: the finger (0 to kMaxFinger); with a widget name, value is the offset from its
        // centre.
        int finger = 0;
        bool operator==(const Action&) const = default;
    };

    // What a script may ask for (content/FORMAT.md states the same): a wait, and a run's --seconds, of
    // about eleven days at most; the size of the file, its lines and the marks the report keeps.
    static constexpr double kMaxSeconds = 1e6;
    static constexpr std::size_t kMaxFileBytes = 8u << 20;
    static constexpr int kMaxLines = 100000;
    static constexpr std::size_t kMaxLineBytes = 4096;
    static constexpr std::size_t kMaxMarks = 1000;
    static constexpr int kMaxFinger = 9;

    std::string file;
    std::vector<Action> actions;

    // Total of the waits, seconds.
    double Duration() const;

    // Throws ScriptError "FILE:LINE: what is wrong".
    static Script Parse(const std::string& text, const std::string& file = "script");
    static Script Load(const std::string& file);
    static const char* KindName(Kind kind);
};

}  // namespace game
