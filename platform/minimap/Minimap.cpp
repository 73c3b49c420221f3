#include "platform/minimap/Minimap.h"

#include <cmath>

#include "platform/core/Engine.h"

namespace platform {

namespace {

std::vector<Ref<MinimapItem>>& Registry() {
    static std::vector<Ref<MinimapItem>> items;
    return items;
}

// The answer of Minimap::First and the object model's structure it was found in: the cabin display asks
// every frame, and walking every object of the city for it showed in profiles of the window.
struct FirstMap {
    std::uint64_t structure = 0;
    Ref<Minimap> map;
};
FirstMap& FirstCache() {
    static FirstMap first;
    return first;
}

void SetAll(const std::vector<Ref<GameObject>>& list, bool active) {
    for (const Ref<GameObject>& o : list)
        if (o) o->SetActive(active);
}

// Degrees about the vertical of a forward direction (0 = world +Z, 90 = +X).
float HeadingOf(const Transform& t) {
    const Vector3 f = t.forward();
    if (std::fabs(f.x) < 1e-6f && std::fabs(f.z) < 1e-6f) return 0.0f;
    return std::atan2(f.x, f.z) / Mathf::Deg2Rad;
}

}  // namespace

void Minimap::EnsureResetRegistered() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    ProcessState::OnReset("platform.minimap", [] {
        isFullScreen = false;
        Registry().clear();
        FirstCache() = {};
    });
}

void Minimap::Register(MinimapItem* item) {
    EnsureResetRegistered();
    auto& items = Registry();
    std::erase_if(items, [](const Ref<MinimapItem>& r) { return !r; });
    items.emplace_back(item);
}

void Minimap::Awake() {
    EnsureResetRegistered();
    LateUpdate();
}

void Minimap::LateUpdate() {
    if (GameObject* t = target.get()) {
        centre_ = t->transform().position();
        heading_ = HeadingOf(t->transform());
    }
}

Minimap* Minimap::First() {
    EnsureResetRegistered();
    // Which map comes first changes only with the objects and components there are.
    FirstMap& first = FirstCache();
    if (first.structure != GameObject::structureVersion()) {
        first.map = FindObjectOfType<Minimap>(true);
        first.structure = GameObject::structureVersion();
    }
    return first.map.get();
}

void Minimap::SetTarget(GameObject* t) {
    target = t;
    LateUpdate();
}

void Minimap::ToggleSize() {
    EnsureResetRegistered();
    isFullScreen = !isFullScreen;
    if (switchObjectsWhen && !switchObjectsWhen()) return;
    SetAll(fullScreenObjects, isFullScreen);
    SetAll(smallScreenObjects, !isFullScreen);
    if (!isFullScreen && afterSmallLayout) afterSmallLayout();
}

Vector2 Minimap::MapPoint(Vector3 world) const {
    Vector3 centre = centre_;
    float heading = heading_;
    if (GameObject* t = target.get()) {
        centre = t->transform().position();
        heading = HeadingOf(t->transform());
    }
    const float dx = world.x - centre.x;
    const float dz = world.z - centre.z;
    const float h = rotateWithTarget ? heading * Mathf::Deg2Rad : 0.0f;
    // Offsets in the map's own axes: right and up (the target's heading is up when the map turns).
    const float right = dx * std::cos(h) - dz * std::sin(h);
    const float up = dx * std::sin(h) + dz * std::cos(h);
    const float r = range() > 0.0f ? range() : 1.0f;
    return {0.5f + right / r, 0.5f - up / r};
}

std::vector<MinimapItem*> Minimap::Items() {
    std::vector<MinimapItem*> out;
    for (const Ref<MinimapItem>& r : Registry())
        if (MinimapItem* i = r.get()) out.push_back(i);
    return out;
}

std::vector<MinimapMarker> Minimap::Markers() {
    std::vector<MinimapMarker> out;
    for (MinimapItem* item : Items()) {
        GameObject* m = item->marker();
        if (!m || m->isDestroyed() || !m->activeInHierarchy()) continue;
        out.push_back({Ref<GameObject>(m), m->transform().position(), HeadingOf(m->transform())});
    }
    return out;
}

// ---- MinimapItem ----

MinimapItem::MinimapItem() {
    Minimap::Register(this);
}

MinimapItem::MinimapItem(const MinimapItem& o)
    : Component(o), markerTemplate(o.markerTemplate), marker_(o.marker_) {
    Minimap::Register(this);
}

void MinimapItem::OnAfterClone(const CloneMap& map) {
    // A copied item owns the copy of the original's marker, which came along as its child.
    map.Remap(marker_);
    if (marker_ && !marker_->transform().IsChildOf(&transform())) marker_.reset();
}

void MinimapItem::SetMarkerTemplate(GameObject* templ) {
    if (GameObject* old = marker_.get()) Destroy(old);
    marker_.reset();
    markerTemplate = templ;
    if (!templ) return;
    marker_ = Instantiate(templ, &transform(), false);
}

}  // namespace platform
