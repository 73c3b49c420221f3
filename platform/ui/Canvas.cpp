/*
 * Works out how large a canvas is drawn, whether it shows, and in which order canvases and their
 * objects are drawn. RootCanvasesInDrawOrder gives the visible top-level canvases bottom first,
 * and ObjectsInDrawOrder lists the objects of one of them. Both cache their walks over the scene
 * and compare GameObject's version counters to know when to walk again, while visibility is
 * checked on every call.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/GameObject.h"

namespace platform {

float Canvas::ScaleFactor(Vector2 screenSize) const {
    if (renderMode == RenderMode::WorldSpace) return 1.0f;
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) return 1.0f;
    if (screenSize.x <= 0.0f || screenSize.y <= 0.0f) return 1.0f;
    // For a 1280x720 reference on a 2560x720 screen the ratios are 2 and 1, so the scale is 1.
    if (expand)
        return std::min(screenSize.x / referenceResolution.x, screenSize.y / referenceResolution.y);
    // Blend in log space so that a screen twice as wide and half as high keeps the scale at 1 for match 0.5.
    const float w = std::log2(screenSize.x / referenceResolution.x);
    const float h = std::log2(screenSize.y / referenceResolution.y);
    // On the same 2560x720 screen w is 1 and h is 0, so match 0.5 gives 2^0.5, about 1.41.
    return std::exp2(w + (h - w) * Mathf::Clamp01(matchWidthOrHeight));
}

Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    // Goes on to the top instead of stopping at the first canvas found, so the outermost one wins.
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>()) root = c;
    return root;
}

bool Canvas::isVisible() const {
    if (!isActiveAndEnabled()) return false;
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>(); c && !c->enabled()) return false;
    return true;
}

namespace {
void Collect(GameObject* g, std::vector<GameObject*>& out, bool isRoot) {
    // The object's own flag is enough: the walk starts at a visible canvas and never goes below an
    // inactive object.
    if (!g->activeSelf()) return;
    if (!isRoot)
        if (Canvas* c = g->GetComponent<Canvas>(); c && !c->enabled()) return;
    out.push_back(g);
    for (Transform* child : g->transform().children()) Collect(child->gameObject(), out, false);
}
}  // namespace

std::vector<GameObject*> Canvas::ObjectsInDrawOrder() const {
    // Tested before the cache, so a hidden canvas returns nothing and its stored list can still
    // serve once it shows again.
    if (!isVisible()) return {};
    if (drawOrderStructure_ != GameObject::structureVersion() ||
        drawOrderActivation_ != GameObject::activationVersion()) {
        drawOrderStructure_ = GameObject::structureVersion();
        drawOrderActivation_ = GameObject::activationVersion();
        drawOrder_.clear();
        Collect(gameObject(), drawOrder_, true);
    }
    return drawOrder_;
}

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder() {
    // Every canvas of the scene, found again only when objects or components come or go: the event system
    // and the HUD ask each frame, and a walk over every object was most of their cost.
    static std::uint64_t seen = 0;
    static std::vector<Canvas*> all;
    if (seen != GameObject::structureVersion()) {
        seen = GameObject::structureVersion();
        all.clear();
        for (GameObject* g : GameObject::AllObjects())
            for (Canvas* c : g->GetComponents<Canvas>()) all.push_back(c);
    }
    std::vector<Canvas*> roots;
    // The cached list holds hidden and nested canvases too, so these filters run on each call.
    for (Canvas* c : all) {
        const GameObject* g = c->gameObject();
        if (g->isDestroyed() || g->isTemplate() || !g->activeInHierarchy()) continue;
        if (c->isRootCanvas() && c->isVisible()) roots.push_back(c);
    }
    // World-space canvases sort first, then lower sortingOrder; the stable sort leaves ties in the
    // order they were collected.
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        const bool aw = a->renderMode == RenderMode::WorldSpace, bw = b->renderMode == RenderMode::WorldSpace;
        if (aw != bw) return aw;
        return a->sortingOrder < b->sortingOrder;
    });
    return roots;
}

}  // namespace platform
