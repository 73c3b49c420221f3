/*
 * Assembles game objects out of a few layered helpers. World helpers create an object under a
 * parent, place it, then add a collider, a mesh or both. For the interface, Widget and Fill make
 * the rectangle, AddImage and AddText give it a look, and the button and slider makers add the
 * control on top. Callers get back raw pointers to the new object or component and adjust it from
 * there. The state kept between calls is the material cache, which Paint fills and Reset or a
 * process reset empties.
 */
#include "scenes/SceneKit.h"

#include <cmath>
#include <map>
#include <tuple>

#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/UI.h"

using namespace platform;

namespace game {

namespace {

using Key = std::tuple<int, int, int, int, bool>;

// The map and its reset hook are both set up on the first call. The comma expression turns the
// registration into an initializer, so it runs once however often the cache is asked for. Clearing
// drops the map's own pointers: a material someone still holds lives on, but the next Paint of
// that colour makes a new one.
std::map<Key, SceneKit::MaterialPtr>& Materials() {
    static std::map<Key, SceneKit::MaterialPtr> m;
    // Scenes sit above the game folders, so the cache registers its own fresh-launch reset.
    static const bool registered = (ProcessState::OnReset("SceneKit", [] { m.clear(); }), true);
    (void)registered;
    return m;
}

int Q(float v) {
    return static_cast<int>(std::lround(v * 255.0f));
}

}  // namespace

void SceneKit::Reset() {
    Materials().clear();
}

SceneKit::MaterialPtr SceneKit::Paint(Color c, bool glowing) {
    const Key k{Q(c.r), Q(c.g), Q(c.b), Q(c.a), glowing};
    // The lookup inserts an empty pointer for a new key, and the null test below reads that as not
    // built yet. Since m is a reference into the map, assigning to it stores the material.
    auto& m = Materials()[k];
    if (!m) {
        // Takes the first caller's exact colour; later colours that round to the same key get this
        // material. Everyone painted with the key shares it, so changing the returned material
        // changes them all.
        m = std::make_shared<Material>("Paint", c);
        // Glowing is tested before alpha, so a glowing colour with alpha 0.5 becomes Unlit and not
        // Transparent.
        if (glowing) {
            m->shading = Material::Shading::Unlit;
            m->setEmissionColor(c);
        } else if (c.a < 1.0f) {
            m->shading = Material::Shading::Transparent;
        }
    }
    return m;
}

GameObject* SceneKit::Visual(const std::string& name, Transform* parent, Vector3 localPosition,
                             std::shared_ptr<Mesh> mesh, MaterialPtr material) {
    GameObject* g = GameObject::Create(name, parent);
    g->transform().setLocalPosition(localPosition);
    g->AddComponent<MeshFilter>(std::move(mesh));
    g->AddComponent<MeshRenderer>()->setSharedMaterial(std::move(material));
    return g;
}

std::shared_ptr<Mesh> SceneKit::Boxes(const std::vector<std::pair<Vector3, Vector3>>& boxes) {
    std::vector<Vector3> vertices, normals;
    std::vector<Vector2> uv;
    std::vector<int> triangles;
    for (const auto& [centre, size] : boxes) {
        const std::shared_ptr<Mesh> box = Mesh::Box(size);
        // Each box numbers its vertices from zero, so its indices must be shifted by the vertices
        // already gathered. Read this before the box's own vertices are appended: if 24 are there,
        // index 0 of this box becomes 24.
        const int base = static_cast<int>(vertices.size());
        for (const Vector3& v : box->vertices()) vertices.push_back(v + centre);
        normals.insert(normals.end(), box->normals().begin(), box->normals().end());
        uv.insert(uv.end(), box->uv().begin(), box->uv().end());
        for (int i : box->triangles()) triangles.push_back(base + i);
    }
    auto mesh = std::make_shared<Mesh>("Boxes");
    mesh->setVertices(std::move(vertices));
    mesh->setNormals(std::move(normals));
    mesh->setUv(std::move(uv));
    mesh->setTriangles(std::move(triangles));
    mesh->RecalculateBounds();
    return Mesh::Shared(std::move(mesh));
}

// Collider and mesh get the same size, so what is seen is what is hit. Unlike Visual and
// TriggerBox, the centre is not set as a local position, so it does not move with the parent's
// placement.
GameObject* SceneKit::Solid(const std::string& name, Transform* parent, Vector3 centre, Vector3 size,
                            int layer, Color colour, float yawDegrees) {
    GameObject* g = GameObject::Create(name, parent);
    g->transform().SetPositionAndRotation(centre, Heading(yawDegrees));
    g->setLayer(layer);
    g->AddComponent<BoxCollider>()->setSize(size);
    g->AddComponent<MeshFilter>(Mesh::Box(size));
    g->AddComponent<MeshRenderer>()->setSharedMaterial(Paint(colour));
    return g;
}

// Turns edges into centre and size: x0 = -4, x1 = 4, topY = 0 and depth = 0.5 give a centre at x
// 0, y -0.25 and a width of 8. Pass x0 below x1 and z0 below z1, or the size turns negative.
GameObject* SceneKit::Slab(const std::string& name, Transform* parent, float x0, float z0, float x1, float z1,
                           float topY, float depth, int layer, Color colour) {
    return Solid(name, parent, {(x0 + x1) * 0.5f, topY - depth * 0.5f, (z0 + z1) * 0.5f},
                 {x1 - x0, depth, z1 - z0}, layer, colour);
}

GameObject* SceneKit::TriggerBox(const std::string& name, Transform* parent, Vector3 localCentre,
                                 Vector3 size, int layer) {
    GameObject* g = GameObject::Create(name, parent);
    g->transform().setLocalPosition(localCentre);
    g->setLayer(layer);
    auto* box = g->AddComponent<BoxCollider>();
    box->setSize(size);
    box->setIsTrigger(true);
    return g;
}

// With both anchors on one point the rectangle does not stretch, so sizeDelta is its full size.
// The pivot shares that point, so offset {-10, -10} at the upper right leaves a margin of 10 to
// both edges.
GameObject* SceneKit::Widget(const std::string& name, Transform* parent, Anchor anchor, Vector2 offset,
                             Vector2 size) {
    GameObject* g = GameObject::Create(name, parent);
    g->setLayer(Layers::NameToLayer("UI"));
    auto* rt = g->AddComponent<RectTransform>();
    rt->anchorMin = anchor;
    rt->anchorMax = anchor;
    rt->pivot = anchor;
    rt->anchoredPosition = offset;
    rt->sizeDelta = size;
    return g;
}

// The anchors sit in opposite corners, so here sizeDelta is the difference from the parent's size,
// and zero means just as large.
GameObject* SceneKit::Fill(const std::string& name, Transform* parent) {
    GameObject* g = GameObject::Create(name, parent);
    g->setLayer(Layers::NameToLayer("UI"));
    auto* rt = g->AddComponent<RectTransform>();
    rt->anchorMin = {0.0f, 0.0f};
    rt->anchorMax = {1.0f, 1.0f};
    rt->sizeDelta = {0.0f, 0.0f};
    return g;
}

Image* SceneKit::AddImage(GameObject* g, Color colour, const std::string& sprite) {
    auto* img = g->AddComponent<Image>();
    img->color = colour;
    img->sprite = sprite;
    return img;
}

Text* SceneKit::AddText(GameObject* g, const std::string& text, int fontSize, Color colour) {
    auto* t = g->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = colour;
    t->alignment = TextAnchor::MiddleCenter;
    // Labels never take the pointer: a press on a label belongs to the control under it.
    t->raycastTarget = false;
    return t;
}

Text* SceneKit::Label(const std::string& name, Transform* parent, Anchor anchor, Vector2 offset, Vector2 size,
                      const std::string& text, int fontSize) {
    return AddText(Widget(name, parent, anchor, offset, size), text, fontSize);
}

Button* SceneKit::MakeButton(const std::string& name, Transform* parent, Anchor anchor, Vector2 offset,
                             Vector2 size, const std::string& label, Color colour,
                             std::function<void()> onClick) {
    GameObject* g = Widget(name, parent, anchor, offset, size);
    AddImage(g, colour, "button");
    auto* b = g->AddComponent<Button>();
    // An empty std::function throws when called, so a button without an action gets no subscriber.
    if (onClick) b->onClick.Subscribe(std::move(onClick));
    // The text is 40% of the height, at most 40: a height of 80 gives 32, and 120 would give 48
    // and is held at 40. With an empty label there is no "Label" child to find later.
    if (!label.empty())
        AddText(Fill("Label", &g->transform()), label, static_cast<int>(std::fmin(size.y * 0.4f, 40.0f)));
    return b;
}

EventTrigger* SceneKit::MakeHoldButton(const std::string& name, Transform* parent, Anchor anchor,
                                       Vector2 offset, Vector2 size, const std::string& label, Color colour,
                                       std::function<void()> down, std::function<void()> up) {
    GameObject* g = Widget(name, parent, anchor, offset, size);
    AddImage(g, colour, "pedal");
    auto* t = g->AddComponent<EventTrigger>();
    // Both handlers are called without a test for empty, unlike onClick in MakeButton, so a caller
    // must supply down and up.
    t->Add(EventTriggerType::PointerDown, [down = std::move(down)](const PointerEventData&) { down(); });
    t->Add(EventTriggerType::PointerUp, [up = std::move(up)](const PointerEventData&) { up(); });
    if (!label.empty())
        AddText(Fill("Label", &g->transform()), label, static_cast<int>(std::fmin(size.y * 0.3f, 36.0f)));
    return t;
}

Slider* SceneKit::MakeSlider(const std::string& name, Transform* parent, Anchor anchor, Vector2 offset,
                             Vector2 size, Vector2 handleSize, Color fillColour) {
    GameObject* g = Widget(name, parent, anchor, offset, size);
    AddImage(g, {0.2f, 0.2f, 0.22f, 1.0f}, "slider");
    auto* s = g->AddComponent<Slider>();
    // The slider moves the fill's right anchor.
    GameObject* fill = Widget("Fill", &g->transform(), kLowerLeft, {0, 0}, {0, 0});
    // Opens the zero-sized fill to the track's full height but no width. As its sizeDelta is zero,
    // the width comes from the anchors alone: a right anchor of 0.5 fills half the track.
    fill->GetComponent<RectTransform>()->anchorMax = {0.0f, 1.0f};
    AddImage(fill, fillColour, "slider")->raycastTarget = false;
    s->fillRect = fill->GetComponent<RectTransform>();
    GameObject* area = Fill("HandleArea", &g->transform());
    // Narrower than the track by one handle: a track of 300 with a handle of 40 leaves 260, an
    // inset of 20 at each end.
    area->GetComponent<RectTransform>()->sizeDelta = {-handleSize.x, 0.0f};
    GameObject* handle = Widget("Handle", &area->transform(), kLeft, {0, 0}, handleSize);
    // Widget put the pivot on the handle's left edge. Centred, the handle reaches half its width
    // past the area at either end, which the inset makes up for.
    handle->GetComponent<RectTransform>()->pivot = {0.5f, 0.5f};
    AddImage(handle, Color::white())->raycastTarget = false;
    s->handleRect = handle->GetComponent<RectTransform>();
    return s;
}

}  // namespace game
