#pragma once
// Plays a Script against the running game with the fixed frame time, so a run repeats exactly. Widget
// actions go through the scene's event system as a finger would (press = pointer down on the widget's
// centre, release = pointer up there, so a button clicks on release and an event trigger gets down and up)
// and are fed to Input as touches too; tilt and keys go to Input. Game code sees only simulated time; with
// realTime the runner also keeps pace with the wall clock.

#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>

#include "app/Script.h"
#include "platform/core/Math.h"

namespace platform {
class GameObject;
}

namespace game {

class DriveAssist;

class ScriptRunner {
public:
    struct Options {
        // Seconds of simulated time per frame.
        float frameSeconds = 1.0f / 60.0f;
        // Keep one simulated second per wall-clock second.
        bool realTime = false;
        // Stop after this many simulated seconds; 0 for no limit.
        double limitSeconds = 0.0;
        // Polled between frames; true ends the run early (an interrupt).
        std::function<bool()> interrupted;
    };

    ScriptRunner() : ScriptRunner(Options{}) {}
    explicit ScriptRunner(Options options);

    // Plays every action, then (with a limit) runs on until the limit; one frame follows the last action so
    // its effects are seen. Returns false when an action could not be done: error() says which line and why.
    bool Run(const Script& script);
    // Runs frames until `seconds` more of simulated time have passed (or the limit or an interrupt).
    void Advance(double seconds);
    // Runs one frame.
    void Frame();
    // Simulated seconds a drive-to (or one leg of a roam) may take before the run stops with an error.
    static constexpr double kDriveToLimit = 240.0;
    // A roam picks street points at least this far (metres, straight) from where the bus is.
    static constexpr float kRoamNearest = 150.0f;
    // Does one action now, between frames; throws ScriptError "FILE:LINE: ..." when it cannot.
    void Apply(const Script::Action& action, const std::string& file = "script");
    // A drive-to (or a roam) a frame at a time, for a caller that runs its own frames (the window, which draws each
    // one): BeginDrive starts the driving aid; DriveStep, before each frame, sets the controls for it and
    // returns false once the bus has parked (every control let go) or the run has stopped. Both throw
    // ScriptError as Apply does.
    void BeginDrive(const Script::Action& action, const std::string& file = "script");
    bool DriveStep();
    bool driving() const { return aid_ != nullptr; }

    // Called by each mark action with its name and the simulated seconds run so far; without one, marks
    // do nothing.
    void SetMarkHandler(std::function<void(const std::string&, double)> handler) {
        marked_ = std::move(handler);
    }

    // Simulated seconds and frames this runner has run.
    double simulatedSeconds() const { return static_cast<double>(frames_) * options_.frameSeconds; }
    long long frames() const { return frames_; }
    bool stopped() const;
    const std::string& error() const { return error_; }

    // The active widget named name that a finger on its centre reaches (the topmost when several share the
    // name), else the last active one by that name; nullptr when none is active.
    static platform::GameObject* FindWidget(const std::string& name);
    // Centre of the widget's rectangle on the screen, pixels (lower-left origin).
    static platform::Vector2 WidgetCentre(const platform::GameObject& widget);

private:
    struct Held {
        int pointer = 0;
        platform::Vector2 at;
    };
    void PointerDown(int pointer, platform::Vector2 at);
    void PointerMove(int pointer, platform::Vector2 at);
    void PointerUp(int pointer, platform::Vector2 at);
    // drive-to: runs frames with the driving aid holding the pedals and steering buttons until the bus has
    // parked in the stop's bay (or the limit or an interrupt); throws when it cannot get there.
    void DriveTo(const Script::Action& action, const std::string& file);
    // roam: starts the aid toward the next street point, picked from the roam's own random sequence.
    bool NextRoamPoint(DriveAssist& aid, std::string& why);
    // "drive-to Stop1", "roam", for messages.
    static std::string Label(const Script::Action& action);
    // down / drag / up of one of the script's fingers; fail reports at the action's line.
    void Finger(const Script::Action& action, const std::function<void(const std::string&)>& fail);
    // Holds (or lets go of) a widget as press / release would, reporting failures at action's line.
    void Hold(const std::string& widget, bool down, const Script::Action& action, const std::string& file);

    Options options_;
    long long frames_ = 0;
    // The drive under way: the aid, its action and file (for messages) and the frames it has run.
    std::shared_ptr<DriveAssist> aid_;
    Script::Action driveAction_;
    std::string driveFile_;
    long long driveFrames_ = 0;
    // A roam under way: the frame it ends at and the sequence its street points are drawn from.
    bool roaming_ = false;
    long long roamEnd_ = 0;
    std::mt19937 roamRandom_;
    double wallStart_ = 0.0;
    std::string error_;
    std::function<void(const std::string&, double)> marked_;
    std::map<std::string, Held> held_;
    // press and tap use pointers of their own from here, clear of the script's fingers 0 to 9.
    int nextPointer_ = 100;
    // The script's fingers that are down.
    std::set<int> fingers_;
};

}  // namespace game
