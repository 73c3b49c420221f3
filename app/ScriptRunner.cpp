/*
 * Turns script actions into touches, keys, tilt and whole engine frames, and keeps time as a count
 * of those frames. Run walks the actions in order, spends waits in Advance and hands the rest to
 * Apply, which acts between frames and reports failure by throwing; Run turns that exception into
 * a false result and a message. Driving goes through BeginDrive and DriveStep, where the aid's
 * wishes become presses and releases through Hold and Apply. Scripted presses and the driving aid
 * share one table of held widgets, so each sees what the other holds down. A drive must be begun
 * before it is stepped, and each step comes before the frame it steers.
 */
#include "app/ScriptRunner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <unordered_map>
#include <vector>

#include "autopilot/DriveAssist.h"
#include "city/CityPlan.h"
#include "city/StreetPlan.h"
#include "platform/core/Core.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/os/Application.h"
#include "platform/ui/UI.h"
#include "platform/vehicle/VehicleController.h"

namespace game {

using platform::EventSystem;
using platform::GameObject;
using platform::Input;
using platform::RectTransform;
using platform::Screen;
using platform::Vector2;

namespace {

// The steady clock does not jump when the system time is changed. Its starting point is arbitrary,
// so only differences between two readings mean anything.
double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The fail callback has to throw: the line after it dereferences the pointer without another
// check. Callers use this mostly as a guard, ahead of the pointer helpers that dereference the
// current event system themselves.
EventSystem& Events(const std::function<void(const std::string&)>& fail) {
    EventSystem* es = EventSystem::current();
    if (!es) fail("no event system in the scene");
    return *es;
}

}  // namespace

ScriptRunner::ScriptRunner(Options options) : options_(std::move(options)) {}

bool ScriptRunner::stopped() const {
    // Simulated time is a product of floating-point numbers, so it may land a hair below the
    // limit. The small tolerance keeps that from costing one frame too many. A limit of zero or
    // less never stops the run here.
    if (options_.limitSeconds > 0.0 && simulatedSeconds() >= options_.limitSeconds - 1e-9) return true;
    // The game's own quit (the exit confirmation's "Quit") ends the run as an interrupt would.
    return platform::Application::quitRequested() || (options_.interrupted && options_.interrupted());
}

void ScriptRunner::Frame() {
    if (options_.realTime) {
        if (frames_ == 0) wallStart_ = WallSeconds();
        // The due time is measured from the first frame, not from the previous one, so one slow
        // frame does not shift all later ones: the following frames skip the sleep until the run
        // has caught up.
        const double due = wallStart_ + simulatedSeconds();
        const double now = WallSeconds();
        if (due > now) std::this_thread::sleep_for(std::chrono::duration<double>(due - now));
    }
    platform::Engine::Tick(options_.frameSeconds);
    ++frames_;
}

void ScriptRunner::Advance(double seconds) {
    // Frames are counted, not summed, so long runs do not drift.
    const long long target = frames_ + static_cast<long long>(seconds / options_.frameSeconds + 0.5);
    while (frames_ < target && !stopped()) Frame();
}

bool ScriptRunner::Run(const Script& script) {
    error_.clear();
    try {
        double due = 0.0;  // script time of the next action
        const double start = simulatedSeconds();
        for (const Script::Action& a : script.actions) {
            // Being stopped by the limit, a quit or an interrupt is not a failure, so the
            // remaining actions are dropped and the result is still true.
            if (stopped()) return true;
            if (a.kind == Script::Kind::Wait) {
                due += a.seconds;
                // Each wait aims at the total script time, so rounding does not pile up. Five
                // waits of 0.02 s at 60 frames a second run 1, 1, 2, 1 and 1 frames, 6 in all for
                // 0.1 s, where rounding each alone would give 5.
                Advance(start + due - simulatedSeconds());
                continue;
            }
            Apply(a, script.file);
            // A drive takes as long as it takes: later waits count from its end.
            if (a.kind == Script::Kind::DriveTo || a.kind == Script::Kind::Roam) due = simulatedSeconds() - start;
        }
        if (!stopped()) Frame();
        // The limit covers all frames this runner has run, including those before this call. If it
        // has already been reached, the difference is not positive and no frame follows.
        if (options_.limitSeconds > 0.0) Advance(options_.limitSeconds - simulatedSeconds());
    } catch (const ScriptError& e) {
        error_ = e.what();
        return false;
    }
    return true;
}

GameObject* ScriptRunner::FindWidget(const std::string& name) {
    // The objects by each name, gathered again only when objects come, go or are renamed: the driving aid
    // presses and lets go of pedals many times a second.
    static std::uint64_t seen = 0;
    // Shared by all runners and kept without a lock, so lookups belong on one thread. The map
    // holds plain pointers and relies on the version changing before an object in it is freed.
    static std::unordered_map<std::string, std::vector<GameObject*>> byName;
    if (seen != GameObject::structureVersion()) {
        seen = GameObject::structureVersion();
        byName.clear();
        for (GameObject* g : GameObject::AllObjects())
            if (g->GetComponent<RectTransform>()) byName[g->name()].push_back(g);
    }
    const auto found = byName.find(name);
    if (found == byName.end()) return nullptr;
    // Checked at every lookup rather than when gathering, because a widget can be switched on or
    // off without the list being gathered again.
    const auto usable = [](const GameObject* g) {
        return !g->isDestroyed() && !g->isTemplate() && g->activeInHierarchy();
    };
    // The one widget by that name is the answer whatever lies over it: no need to ask what a finger at
    // its centre would reach.
    if (std::count_if(found->second.begin(), found->second.end(), usable) == 1)
        return *std::find_if(found->second.begin(), found->second.end(), usable);
    GameObject* last = nullptr;
    EventSystem* es = EventSystem::current();
    for (GameObject* g : found->second) {
        if (!usable(g)) continue;
        if (es) {
            const Vector2 c = WidgetCentre(*g);
            // Among several usable widgets of one name, the one the event system finds at its own
            // centre wins. If each is covered, or there is no event system, the last usable one in
            // gathering order is returned.
            GameObject* reached = es->WidgetAt(c, Screen::size());
            if (reached == g) return g;
        }
        last = g;
    }
    return last;
}

Vector2 ScriptRunner::WidgetCentre(const GameObject& widget) {
    // The widget must have a RectTransform, which holds for whatever FindWidget returns, since
    // only such objects are gathered.
    const platform::Rect r = widget.GetComponent<RectTransform>()->GetScreenRect(Screen::size());
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

void ScriptRunner::PointerDown(int pointer, Vector2 at) {
    Input::BeginTouch(pointer, at);
    // Needs a current event system; Apply and Finger check for one before they get here. The same
    // goes for moving and lifting.
    EventSystem::current()->PointerDown(pointer, at, Screen::size());
}

void ScriptRunner::PointerMove(int pointer, Vector2 at) {
    Input::MoveTouch(pointer, at);
    EventSystem::current()->PointerMove(pointer, at, Screen::size());
}

void ScriptRunner::PointerUp(int pointer, Vector2 at) {
    Input::EndTouch(pointer, at);
    EventSystem::current()->PointerUp(pointer, at, Screen::size());
}

void ScriptRunner::Apply(const Script::Action& a, const std::string& file) {
    const std::string verb = Script::KindName(a.kind);
    // Always throws, and the cases below count on it: after a failed check they use the widget or
    // the iterator without testing again.
    const auto fail = [&](const std::string& what) {
        throw ScriptError(file + ":" + std::to_string(a.line) + ": " + verb +
                          (a.name.empty() ? "" : " " + a.name) + ": " + what);
    };
    switch (a.kind) {
        case Script::Kind::Wait:
            // Run handles waits itself to keep its script clock, so this serves callers that apply
            // a single action directly. Here each wait is rounded on its own.
            Advance(a.seconds);
            break;
        case Script::Kind::Press: {
            Events(fail);
            if (held_.count(a.name)) fail("already pressed (release it first)");
            GameObject* w = FindWidget(a.name);
            if (!w) fail("no active widget by that name");
            const Held h{nextPointer_++, WidgetCentre(*w)};
            held_[a.name] = h;
            PointerDown(h.pointer, h.at);
            break;
        }
        case Script::Kind::Release: {
            Events(fail);
            auto it = held_.find(a.name);
            if (it == held_.end()) fail("not pressed");
            // Lifted over the widget where it is now; a widget that has gone leaves the finger where it was.
            GameObject* w = FindWidget(a.name);
            const Vector2 at = w ? WidgetCentre(*w) : it->second.at;
            // Copied out first, because erasing the entry invalidates the iterator.
            const int pointer = it->second.pointer;
            held_.erase(it);
            PointerUp(pointer, at);
            break;
        }
        case Script::Kind::Tap: {
            Events(fail);
            GameObject* w = FindWidget(a.name);
            if (!w) fail("no active widget by that name");
            // The centre is taken once, so the finger lifts where it went down even if the press
            // moves or removes the widget. No frame runs between the two, and the tap is not
            // entered among the held widgets.
            const Vector2 at = WidgetCentre(*w);
            const int pointer = nextPointer_++;
            PointerDown(pointer, at);
            PointerUp(pointer, at);
            break;
        }
        case Script::Kind::Down:
        case Script::Kind::Drag:
        case Script::Kind::Up:
            Finger(a, fail);
            break;
        case Script::Kind::Tilt:
            Input::SetAcceleration(a.value);
            break;
        case Script::Kind::Key:
            Input::SetKey(a.key, a.down);
            break;
        case Script::Kind::Mark:
            if (marked_) marked_(a.name, simulatedSeconds());
            break;
        case Script::Kind::DriveTo:
        case Script::Kind::Roam:
            DriveTo(a, file);
            break;
    }
}

void ScriptRunner::Finger(const Script::Action& a, const std::function<void(const std::string&)>& fail) {
    Events(fail);
    // The script's finger n is pointer n, as a phone numbers its fingers from 0.
    const int finger = a.finger;
    // Without a name the value is a screen position; with one it is an offset from the widget's
    // centre. An offset of (10, -5) on a widget centred at (200, 100) gives (210, 95). Unlike a
    // release, lifting a finger over a named widget fails if that widget has gone.
    Vector2 at{a.value.x, a.value.y};
    if (!a.name.empty()) {
        GameObject* w = FindWidget(a.name);
        if (!w) fail("no active widget by that name");
        at = WidgetCentre(*w) + at;
    }
    const bool down = fingers_.count(finger) > 0;
    const std::string which = "finger " + std::to_string(finger);
    if (a.kind == Script::Kind::Down) {
        if (down) fail(which + " is already down (up first)");
        fingers_.insert(finger);
        PointerDown(finger, at);
        return;
    }
    if (!down) fail(which + " is not down");
    if (a.kind == Script::Kind::Drag) {
        PointerMove(finger, at);
    } else {
        fingers_.erase(finger);
        PointerUp(finger, at);
    }
}

void ScriptRunner::Hold(const std::string& widget, bool down, const Script::Action& a,
                        const std::string& file) {
    // Does nothing when the widget is already in the wanted state, so the driving code can state
    // its wishes every frame without tripping the checks for double presses and releases.
    if (down == (held_.count(widget) > 0)) return;
    // The copy keeps the drive action's line number, so a missing pedal is reported at the line
    // that started the drive.
    Script::Action press = a;
    press.kind = down ? Script::Kind::Press : Script::Kind::Release;
    press.name = widget;
    Apply(press, file);
}

void ScriptRunner::DriveTo(const Script::Action& a, const std::string& file) {
    BeginDrive(a, file);
    while (DriveStep()) Frame();
}

void ScriptRunner::BeginDrive(const Script::Action& a, const std::string& file) {
    auto aid = std::make_shared<DriveAssist>();
    std::string why;
    const auto refuse = [&] {
        throw ScriptError(file + ":" + std::to_string(a.line) + ": " + Label(a) + ": " + why);
    };
    roaming_ = a.kind == Script::Kind::Roam;
    if (roaming_) {
        // The end is fixed as a frame number, rounded as in Advance.
        roamEnd_ = frames_ + static_cast<long long>(a.seconds / options_.frameSeconds + 0.5);
        // One draw from the game's own random source, so the round follows the run's seed.
        roamRandom_.seed(static_cast<std::uint32_t>(platform::Random::Range(0, 0x7fffffff)));
        if (!NextRoamPoint(*aid, why)) refuse();
    } else if (!aid->Begin(a.name, why)) {
        refuse();
    }
    // The aid is stored only once it has a destination, so a refused start does not replace the
    // stored one.
    aid_ = std::move(aid);
    driveAction_ = a;
    driveFile_ = file;
    driveFrames_ = 0;
}

std::string ScriptRunner::Label(const Script::Action& a) {
    return std::string(Script::KindName(a.kind)) + (a.name.empty() ? "" : " " + a.name);
}

bool ScriptRunner::NextRoamPoint(DriveAssist& aid, std::string& why) {
    const StreetPlan* plan = CityPlan::Current();
    GameObject* bus = GameObject::FindWithTag("Player");
    if (!plan || !bus) {
        why = plan ? "no bus in the scene" : "no city in the scene";
        return false;
    }
    const CityMap& city = plan->city();
    // The middle of every street stretch, in each direction of travel, well away from the bus.
    struct Goal {
        platform::Vector3 at;
        int heading;
    };
    std::vector<Goal> goals;
    const platform::Vector3 from = bus->transform().position();
    for (int i = 0; i <= city.blocksX; ++i)
        for (int j = 0; j <= city.blocksZ; ++j)
            for (int heading : {0, 90, 180, 270})
                if (city.HasStretch(i, j, heading)) {
                    // Half a pitch from the junction along the heading is the middle of the
                    // stretch. The loops include the upper bound because a grid of 3 blocks has 4
                    // lines of junctions.
                    const platform::Vector3 at =
                        city.Junction(i, j) + StreetPlan::Direction(heading) * (city.pitch() * 0.5f);
                    // The bus's height is dropped so that only its place on the ground counts
                    // towards the distance.
                    if (platform::Vector3::Distance(at, {from.x, 0.0f, from.z}) > kRoamNearest)
                        goals.push_back({at, heading});
                }
    // Stands as the reason when no point is far enough away and the loop below never runs.
    why = "no street point to drive to";
    // A point the grid has no way to is passed over for another.
    for (int tries = 0; tries < 20 && !goals.empty(); ++tries) {
        // Points are drawn with replacement, so the same one may come up twice within the 20
        // tries.
        const Goal& g = goals[roamRandom_() % goals.size()];
        if (aid.BeginAt(g.at, g.heading, why)) return true;
    }
    return false;
}

bool ScriptRunner::DriveStep() {
    if (!aid_) return false;
    const Script::Action& a = driveAction_;
    const std::string& file = driveFile_;
    const auto fail = [&](const std::string& what) {
        // The message is put together before the aid is released, and callers pass in the aid's
        // description as finished text, so nothing reads the aid afterwards.
        const std::string message = file + ":" + std::to_string(a.line) + ": " + Label(a) + ": " + what;
        aid_.reset();
        throw ScriptError(message);
    };
    // The order must match the hold array further down, and the braking code relies on the brake
    // being at index 1.
    const char* controls[] = {"Accelerator", "Brake", "Left", "Right"};
    DriveAssist& aid = *aid_;
    // A stopped roam skips this branch and ends below like a finished drive-to, letting go of the
    // controls at once without braking first.
    if (roaming_ && !stopped()) {
        if (frames_ >= roamEnd_) {
            // Time is up: the brake until the bus stands (held at a standstill it would back up), then
            // every finger off.
            GameObject* bus = GameObject::FindWithTag("Player");
            auto* vehicle = bus ? bus->GetComponent<platform::VehicleController>() : nullptr;
            // Speed counts in either direction. With no bus or no vehicle controller this is
            // false, so the roam ends straight away.
            const bool rolling = vehicle && std::fabs(vehicle->speed()) > 0.3f;
            for (int k = 0; k < 4; ++k)
                if (k != 1 || !rolling) Hold(controls[k], false, a, file);
            if (rolling) {
                Hold("Brake", true, a, file);
                // Returns before the time limit is checked and before the frame is counted, so the
                // final braking is not charged to the last leg.
                return true;
            }
            aid_.reset();
            return false;
        }
        if (aid.Arrived()) {
            std::string why;
            if (!NextRoamPoint(aid, why)) fail(why);
            // The time limit applies to each leg, so the count starts again here. The same call
            // then goes on to steer towards the new point.
            driveFrames_ = 0;
        }
    } else if (aid.Arrived() || stopped()) {
        // Parked: the doors hold the bus now; every finger comes off.
        for (const char* w : controls)
            if (held_.count(w)) Hold(w, false, a, file);
        aid_.reset();
        return false;
    }
    std::string why;
    if (aid.CannotGoOn(why)) fail(why + "; " + aid.Describe());
    // At 60 frames a second, 240 s is reached after 14400 counted steps.
    if (static_cast<double>(driveFrames_) * options_.frameSeconds >= kDriveToLimit)
        fail(std::string(roaming_ ? "not at its next street point" : "not in the bay") + " after " +
             std::to_string(static_cast<int>(kDriveToLimit)) + " s; " + aid.Describe());
    const DriveAssist::Controls c = aid.Step();
    const bool hold[] = {c.accelerator, c.brake, c.left, c.right};
    // Fingers come off before others go down: letting go of one pedal clears the demand of both.
    for (int k = 0; k < 4; ++k)
        if (!hold[k]) Hold(controls[k], false, a, file);
    for (int k = 0; k < 4; ++k)
        if (hold[k]) Hold(controls[k], true, a, file);
    // Indicators are tapped rather than held, so they bypass Hold and leave no entry among the
    // held widgets.
    for (const auto& [tap, name] : {std::pair{c.tapLeftIndicator, "LeftIndicator"},
                                    std::pair{c.tapRightIndicator, "RightIndicator"}})
        if (tap) {
            Script::Action t = a;
            t.kind = Script::Kind::Tap;
            t.name = name;
            Apply(t, file);
        }
    ++driveFrames_;
    return true;
}

}  // namespace game
