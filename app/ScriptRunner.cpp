#include "app/ScriptRunner.h"

#include <chrono>
#include <thread>

#include "platform/core/Core.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/ui/UI.h"

namespace game {

using platform::EventSystem;
using platform::GameObject;
using platform::Input;
using platform::RectTransform;
using platform::Screen;
using platform::Vector2;

namespace {

// The free pointer of down / drag / up: finger 0, as the first finger on a phone.
constexpr int kFreePointer = 0;

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

EventSystem& Events(const std::function<void(const std::string&)>& fail) {
    EventSystem* es = EventSystem::current();
    if (!es) fail("no event system in the scene");
    return *es;
}

}  // namespace

ScriptRunner::ScriptRunner(Options options) : options_(std::move(options)) {}

bool ScriptRunner::stopped() const {
    if (options_.limitSeconds > 0.0 && simulatedSeconds() >= options_.limitSeconds - 1e-9) return true;
    return options_.interrupted && options_.interrupted();
}

void ScriptRunner::Frame() {
    if (options_.realTime) {
        if (frames_ == 0) wallStart_ = WallSeconds();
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
            if (stopped()) return true;
            if (a.kind == Script::Kind::Wait) {
                due += a.seconds;
                Advance(start + due - simulatedSeconds());
                continue;
            }
            Apply(a, script.file);
        }
        if (!stopped()) Frame();
        if (options_.limitSeconds > 0.0) Advance(options_.limitSeconds - simulatedSeconds());
    } catch (const ScriptError& e) {
        error_ = e.what();
        return false;
    }
    return true;
}

GameObject* ScriptRunner::FindWidget(const std::string& name) {
    GameObject* last = nullptr;
    EventSystem* es = EventSystem::current();
    for (GameObject* g : GameObject::AllObjects()) {
        if (g->isDestroyed() || g->isTemplate() || g->name() != name || !g->activeInHierarchy()) continue;
        if (!g->GetComponent<RectTransform>()) continue;
        if (es) {
            const Vector2 c = WidgetCentre(*g);
            GameObject* reached = es->WidgetAt(c, Screen::size());
            if (reached == g) return g;
        }
        last = g;
    }
    return last;
}

Vector2 ScriptRunner::WidgetCentre(const GameObject& widget) {
    const platform::Rect r = widget.GetComponent<RectTransform>()->GetScreenRect(Screen::size());
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

void ScriptRunner::PointerDown(int pointer, Vector2 at) {
    Input::BeginTouch(pointer, at);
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
    const auto fail = [&](const std::string& what) {
        throw ScriptError(file + ":" + std::to_string(a.line) + ": " + verb +
                          (a.name.empty() ? "" : " " + a.name) + ": " + what);
    };
    switch (a.kind) {
        case Script::Kind::Wait:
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
            const int pointer = it->second.pointer;
            held_.erase(it);
            PointerUp(pointer, at);
            break;
        }
        case Script::Kind::Tap: {
            Events(fail);
            GameObject* w = FindWidget(a.name);
            if (!w) fail("no active widget by that name");
            const Vector2 at = WidgetCentre(*w);
            const int pointer = nextPointer_++;
            PointerDown(pointer, at);
            PointerUp(pointer, at);
            break;
        }
        case Script::Kind::Down:
            Events(fail);
            if (pointerDown_) fail("the pointer is already down (up first)");
            pointerDown_ = true;
            PointerDown(kFreePointer, {a.value.x, a.value.y});
            break;
        case Script::Kind::Drag:
            Events(fail);
            if (!pointerDown_) fail("the pointer is not down");
            PointerMove(kFreePointer, {a.value.x, a.value.y});
            break;
        case Script::Kind::Up:
            Events(fail);
            if (!pointerDown_) fail("the pointer is not down");
            pointerDown_ = false;
            PointerUp(kFreePointer, {a.value.x, a.value.y});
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
    }
}

}  // namespace game
