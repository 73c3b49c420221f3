/*
 * Turns anchors, pivots and scales into screen rectangles, computed afresh on each query. Chain
 * lists the objects from the outermost canvas down to the widget, Layout sets up the starting
 * frame for that canvas, and Place derives each child's frame from its parent's. Parents must be
 * placed first, because a child's size and position are fractions of the parent's rectangle.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/input/Screen.h"
#include "platform/ui/Canvas.h"

namespace platform {

namespace {

// A rectangle in some node's own units and the map from those units to the screen (offset + scale * p).
struct Frame {
    Vector2 min, size;
    Vector2 offset;
    Vector2 scale{1.0f, 1.0f};
    Vector2 ToScreen(Vector2 p) const { return {offset.x + scale.x * p.x, offset.y + scale.y * p.y}; }
};

Vector2 Mul(Vector2 a, Vector2 b) {
    return {a.x * b.x, a.y * b.y};
}

// In a parent of 800 by 600 at the origin, unscaled, a widget with centre anchors and pivot,
// sizeDelta 100 by 100 and anchoredPosition (10, 0) has its pivot at (410, 300) and covers x 360
// to 460, y 250 to 350.
Frame Place(const RectTransform& rt, const Frame& parent) {
    const Vector2 lo = parent.min + Mul(parent.size, rt.anchorMin);
    const Vector2 hi = parent.min + Mul(parent.size, rt.anchorMax);
    const Vector2 size = Mul(rt.anchorMax - rt.anchorMin, parent.size) + rt.sizeDelta;
    const Vector2 pivotPos = lo + Mul(hi - lo, rt.pivot) + rt.anchoredPosition;
    const Vector3 s3 = rt.transform().localScale();
    const Vector2 s{s3.x, s3.y};
    Frame f;
    // The frame's origin is the pivot, so the local scale grows the rectangle around that point
    // without moving it.
    f.min = -Mul(size, rt.pivot);
    f.size = size;
    f.offset = parent.ToScreen(pivotPos);
    f.scale = Mul(parent.scale, s);
    return f;
}

// The chain from the top canvas (or the top of the tree when there is none) down to `self`.
std::vector<const GameObject*> Chain(const GameObject* self, Canvas** rootOut) {
    std::vector<const GameObject*> chain;
    std::size_t rootIndex = 0;
    Canvas* root = nullptr;
    for (const Transform* t = &self->transform(); t; t = t->parent()) {
        chain.push_back(t->gameObject());
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>()) {
            // Overwritten at each canvas on the way up, so the outermost one wins and nested
            // canvases count as ordinary nodes.
            root = c;
            rootIndex = chain.size() - 1;
        }
    }
    if (root) chain.resize(rootIndex + 1);
    std::reverse(chain.begin(), chain.end());
    *rootOut = root;
    return chain;
}

Frame Layout(const RectTransform& self, Vector2 screenSize) {
    Canvas* root = nullptr;
    auto chain = Chain(self.gameObject(), &root);
    Frame f;
    std::size_t first = 0;
    if (root && root->renderMode == RenderMode::WorldSpace) {
        Vector2 size = screenSize;
        Vector2 pivot{0.5f, 0.5f};
        if (auto* rt = root->GetComponent<RectTransform>()) {
            size = rt->sizeDelta;
            pivot = rt->pivot;
        }
        // A world-space canvas supplies its own rectangle around its pivot at scale 1; screenSize
        // matters only if it has no RectTransform.
        f.min = -Mul(size, pivot);
        f.size = size;
        first = 1;
    } else {
        const float k = root ? root->ScaleFactor(screenSize) : 1.0f;
        f.min = {0.0f, 0.0f};
        // Size in reference units: with k = 2, a 1920 by 1080 screen is laid out as 960 by 540 and
        // scaled back up by ToScreen.
        f.size = screenSize / k;
        f.scale = {k, k};
        // The canvas itself is not placed, as the starting frame already stands for it.
        first = root ? 1 : 0;
    }
    for (std::size_t i = first; i < chain.size(); ++i)
        if (auto* rt = chain[i]->GetComponent<RectTransform>()) f = Place(*rt, f);
    return f;
}

}  // namespace

Rect RectTransform::GetScreenRect(Vector2 screenSize) const {
    const Frame f = Layout(*this, screenSize);
    const Vector2 a = f.ToScreen(f.min), b = f.ToScreen(f.min + f.size);
    // A negative scale swaps the corners, so they are sorted to keep width and height from going
    // negative.
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x, b.x) - x0, std::max(a.y, b.y) - y0};
}

Rect RectTransform::GetScreenRect() const {
    return GetScreenRect(Screen::size());
}

std::array<Vector2, 4> RectTransform::GetScreenCorners(Vector2 screenSize) const {
    const Rect r = GetScreenRect(screenSize);
    return {Vector2{r.x, r.y}, Vector2{r.x, r.y + r.height}, Vector2{r.x + r.width, r.y + r.height},
            Vector2{r.x + r.width, r.y}};
}

Rect RectTransform::GetGuiRect(Vector2 screenSize) const {
    Rect r = GetScreenRect(screenSize);
    // Flips the axis and moves to the top edge: on a screen 600 high, y 50 with height 100 becomes
    // 450.
    r.y = screenSize.y - (r.y + r.height);
    return r;
}

bool RectTransform::Contains(Vector2 screenPoint, Vector2 screenSize) const {
    return GetScreenRect(screenSize).Contains(screenPoint);
}

bool RectTransform::Contains(Vector2 screenPoint) const {
    return Contains(screenPoint, Screen::size());
}

float RectTransform::ScreenRotation() const {
    Canvas* root = canvas();
    float deg = 0.0f;
    for (const Transform* t = &transform(); t; t = t->parent()) {
        // The canvas's own rotation is left out of the sum.
        if (root && t->gameObject() == root->gameObject()) break;
        float z = t->localEulerAngles().z;
        // Angles above 180 count as negative turns, so 350 adds -10.
        deg += z > 180.0f ? z - 360.0f : z;
    }
    return deg;
}

Canvas* RectTransform::canvas() const {
    Canvas* root = nullptr;
    for (const Transform* t = &transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>()) root = c;
    return root;
}

}  // namespace platform
