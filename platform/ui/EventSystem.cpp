/*
 * Routes pointer input to widgets. A press is hit-tested front to back, the hit is resolved to the
 * nearest object with a widget, and that object is remembered under the pointer's id. Later moves
 * and the release go to the remembered object wherever the pointer is by then, and a button clicks
 * only if the release resolves to the same object. Handlers may destroy objects or call back in,
 * so targets are held by Ref and the pointer table is updated before they run.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

namespace platform {

namespace {

// Enabled systems, the latest enabled last. The static flag registers the reset hook once, on the
// first call.
std::vector<Ref<EventSystem>>& Systems() {
    static std::vector<Ref<EventSystem>> systems;
    static bool registered = [] {
        ProcessState::OnReset("EventSystem", [] { systems.clear(); });
        return true;
    }();
    (void)registered;
    return systems;
}

bool HasWidget(const GameObject* g) {
    for (auto* s : g->GetComponents<Selectable>())
        if (s->isActiveAndEnabled()) return true;
    for (auto* t : g->GetComponents<EventTrigger>())
        if (t->isActiveAndEnabled()) return true;
    return false;
}

// An object with graphics is hit only through an enabled one marked raycastTarget; one without
// graphics is hit only if it carries an enabled widget. The RectTransform test comes first because
// RaycastAt uses that component unchecked.
bool IsRaycastTarget(const GameObject* g) {
    if (!g->GetComponent<RectTransform>()) return false;
    auto graphics = g->GetComponents<Graphic>();
    if (graphics.empty()) return HasWidget(g);
    return std::any_of(graphics.begin(), graphics.end(),
                       [](const Graphic* gr) { return gr->raycastTarget && gr->isActiveAndEnabled(); });
}

// The widgets of one object, held by Ref so a handler that destroys its own object cannot leave them
// dangling.
struct Widgets {
    std::vector<Ref<Selectable>> selectables;
    std::vector<Ref<EventTrigger>> triggers;
};
Widgets WidgetsOf(GameObject* g) {
    Widgets w;
    if (!g) return w;
    for (auto* s : g->GetComponents<Selectable>()) w.selectables.emplace_back(s);
    for (auto* t : g->GetComponents<EventTrigger>()) w.triggers.emplace_back(t);
    return w;
}

}  // namespace

EventSystem* EventSystem::current() {
    auto& list = Systems();
    // Searched from the back, so the system enabled last wins; when it is disabled, the one
    // enabled before it takes over.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (EventSystem* es = it->get()) return es;
    return nullptr;
}

void EventSystem::OnEnable() {
    auto& list = Systems();
    // Removing an old entry before appending keeps each system in the list once and makes this one
    // current.
    std::erase_if(list, [this](const Ref<EventSystem>& r) { return !r || r.get() == this; });
    list.emplace_back(this);
}

void EventSystem::OnDisable() {
    std::erase_if(Systems(), [this](const Ref<EventSystem>& r) { return !r || r.get() == this; });
    // Held widgets get their pointer-up here, without a click, so that none stays pressed.
    CancelPointers();
}

GameObject* EventSystem::RaycastAt(Vector2 screenPoint, Vector2 screenSize) const {
    auto canvases = Canvas::RootCanvasesInDrawOrder();
    // Both loops run backwards through drawing order, so the first match is the one drawn on top.
    for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
        if ((*c)->renderMode == RenderMode::WorldSpace) continue;
        auto objects = (*c)->ObjectsInDrawOrder();
        for (auto o = objects.rbegin(); o != objects.rend(); ++o)
            if (IsRaycastTarget(*o) && (*o)->GetComponent<RectTransform>()->Contains(screenPoint, screenSize))
                return *o;
    }
    return nullptr;
}

GameObject* EventSystem::WidgetAt(Vector2 screenPoint, Vector2 screenSize) const {
    GameObject* hit = RaycastAt(screenPoint, screenSize);
    if (!hit) return nullptr;
    Canvas* root = hit->GetComponent<RectTransform>()->canvas();
    // Climbs from the hit object, so a label inside a button resolves to the button. The root
    // canvas's object is the last one tried. A hit with no widget above it gives null and still
    // blocks whatever lies beneath.
    for (Transform* t = &hit->transform(); t; t = t->parent()) {
        if (HasWidget(t->gameObject())) return t->gameObject();
        if (root && t->gameObject() == root->gameObject()) break;
    }
    return nullptr;
}

void EventSystem::PointerDown(int pointerId, Vector2 screenPoint, Vector2 screenSize) {
    // An id that is still held missed its release; the old press is ended without a click before
    // the new one starts.
    if (pointers_.count(pointerId)) Release(pointerId, screenPoint, screenSize, false);
    GameObject* target = WidgetAt(screenPoint, screenSize);
    // Pressing anything but the selected object, empty space included, drops the selection.
    if (target != selected_.get()) selected_ = nullptr;
    // Stored even when target is null, and before the handlers run, so they can already query the
    // press.
    pointers_[pointerId] = Pointer{target, screenPoint, screenPoint};

    const PointerEventData data{pointerId, screenPoint, {}, screenPoint};
    Widgets w = WidgetsOf(target);
    for (auto& s : w.selectables)
        if (Selectable* sel = s.get(); sel && sel->isActiveAndEnabled()) {
            sel->OnPointerDown(data);
            // Fetched from the Ref again because OnPointerDown may have destroyed the component;
            // the cast of null is then null.
            if (auto* slider = dynamic_cast<Slider*>(s.get()))
                slider->SetValueFromScreenPoint(screenPoint, screenSize);
        }
    for (auto& t : w.triggers)
        if (EventTrigger* trig = t.get()) trig->PointerDown(data);
}

void EventSystem::PointerMove(int pointerId, Vector2 screenPoint, Vector2 screenSize) {
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) return;
    Pointer& p = it->second;
    const Vector2 delta = screenPoint - p.lastPosition;
    if (delta == Vector2{}) return;
    // Each delta counts from the previous move: going from x 100 to 104 and then 110 reports 4 and
    // 6.
    p.lastPosition = screenPoint;
    const PointerEventData data{pointerId, screenPoint, delta, p.pressPosition};
    // The last use of p: a handler called below may release this pointer and erase its entry.
    Widgets w = WidgetsOf(p.press.get());
    for (auto& s : w.selectables)
        if (auto* slider = dynamic_cast<Slider*>(s.get()); slider && slider->isActiveAndEnabled())
            slider->SetValueFromScreenPoint(screenPoint, screenSize);
    for (auto& t : w.triggers)
        if (EventTrigger* trig = t.get()) trig->Drag(data);
}

void EventSystem::PointerUp(int pointerId, Vector2 screenPoint, Vector2 screenSize) {
    Release(pointerId, screenPoint, screenSize, true);
}

void EventSystem::Release(int pointerId, Vector2 screenPoint, Vector2 screenSize, bool mayClick) {
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) return;
    // Copied and erased before any handler runs, so a nested release of the same id finds nothing
    // and no widget gets a second pointer-up.
    const Pointer p = it->second;
    pointers_.erase(it);
    GameObject* pressed = p.press.get();
    if (!pressed) return;

    const PointerEventData data{pointerId, screenPoint, screenPoint - p.lastPosition, p.pressPosition};
    Widgets w = WidgetsOf(pressed);
    for (auto& s : w.selectables)
        if (Selectable* sel = s.get()) sel->OnPointerUp(data);
    for (auto& t : w.triggers)
        if (EventTrigger* trig = t.get()) trig->PointerUp(data);

    // The pressed object is tested again because a pointer-up handler may have destroyed it.
    if (!mayClick || !p.press) return;
    // Sliding off before lifting cancels the click, as does something else now covering the
    // widget.
    if (WidgetAt(screenPoint, screenSize) != p.press.get()) return;
    // Press() makes its own interactable check, so a button disabled by the handlers above does
    // not click.
    for (auto& s : w.selectables)
        if (auto* button = dynamic_cast<Button*>(s.get())) button->Press();
}

void EventSystem::CancelPointers() {
    std::vector<std::pair<int, Vector2>> held;
    // Ids are copied out first because Release erases from pointers_, which would break a loop
    // over the map.
    for (auto& [id, p] : pointers_) held.emplace_back(id, p.lastPosition);
    for (auto& [id, pos] : held) Release(id, pos, Screen::size(), false);
}

void EventSystem::Tap(Vector2 screenPoint, Vector2 screenSize) {
    // Both calls share one id, so the release finds the press just stored.
    PointerDown(kTapPointer, screenPoint, screenSize);
    PointerUp(kTapPointer, screenPoint, screenSize);
}

void EventSystem::PointerDown(int pointerId, Vector2 screenPoint) {
    PointerDown(pointerId, screenPoint, Screen::size());
}
void EventSystem::PointerMove(int pointerId, Vector2 screenPoint) {
    PointerMove(pointerId, screenPoint, Screen::size());
}
void EventSystem::PointerUp(int pointerId, Vector2 screenPoint) {
    PointerUp(pointerId, screenPoint, Screen::size());
}
void EventSystem::Tap(Vector2 screenPoint) {
    Tap(screenPoint, Screen::size());
}

GameObject* EventSystem::PressedObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    // Null when the id is not held, when the press hit no widget, or when the pressed object has
    // since gone.
    return it == pointers_.end() ? nullptr : it->second.press.get();
}

std::vector<GameObject*> EventSystem::PressedObjects() const {
    std::vector<GameObject*> out;
    // Two fingers on one object list it once.
    for (const auto& [id, p] : pointers_)
        if (GameObject* g = p.press.get(); g && std::find(out.begin(), out.end(), g) == out.end()) out.push_back(g);
    return out;
}

}  // namespace platform
