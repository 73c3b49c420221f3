/*
 * Keeps each object's cached active flag, scene and component list in step with the hierarchy, and
 * builds copies of whole object trees. Changes to the active flag or the parent first refresh the
 * cached flags from the top down; SetActive then runs the callbacks for the components affected.
 * The objects themselves live in the shared World, whose version counters are raised here so that
 * cached lookups know when to refresh. The layer names at the end are a separate process-wide
 * table.
 */
#include "platform/core/GameObject.h"

#include <array>
#include <functional>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/World.h"

namespace platform {

GameObject::GameObject(std::string name, bool isTemplate)
    : name_(std::move(name)), template_(isTemplate), hierActive_(!isTemplate), transform_(this) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
    GameObject* g = World::Get().NewObject(std::move(name), false);
    if (parent) g->transform_.SetParent(parent, false);
    return g;
}

void GameObject::setName(std::string n) {
    name_ = std::move(n);
    ++World::Get().structureVersion;
}

std::uint64_t GameObject::structureVersion() { return World::Get().structureVersion; }

void GameObject::setLayer(int l) {
    // Setting the same layer again leaves the version alone, so caches built on it stay valid.
    if (l == layer_) return;
    layer_ = l;
    ++World::Get().layerVersion;
}

std::uint64_t GameObject::layerVersion() { return World::Get().layerVersion; }

std::uint64_t GameObject::activationVersion() { return World::Get().activationVersion; }

std::uint64_t GameObject::objectActivationVersion() { return World::Get().objectActivationVersion; }

GameObject* GameObject::CreateTemplate(std::string name) { return World::Get().NewObject(std::move(name), true); }

void GameObject::RefreshActive() {
    const Transform* p = transform_.parent_;
    // Reads the parent's cached flag, so a parent must be refreshed before its children. With a
    // parent switched off, a child whose own flag is on still gets false here, and passes that on
    // to its own children.
    hierActive_ = activeSelf_ && !template_ && !destroyed_ && (!p || p->gameObject_->hierActive_);
    for (Transform* k : transform_.children_) k->gameObject_->RefreshActive();
}

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
    c->gameObject_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    ++World::Get().structureVersion;
    // Registration comes last because it can run Awake and OnEnable, which need gameObject_ set
    // and the component already in the list.
    World::Get().RegisterComponent(raw);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Must be read before RefreshActive overwrites the cached flag; otherwise no change would be
    // seen and no callbacks would run.
    bool was = activeInHierarchy();
    activeSelf_ = active;
    ++World::Get().activationVersion;
    ++World::Get().objectActivationVersion;
    RefreshActive();
    HierarchyActiveChanged(was);
}

void GameObject::HierarchyActiveChanged(bool wasActive) {
    bool now = activeInHierarchy();
    // Switching on an object under an inactive parent ends here: it was inactive and still is, so
    // nothing wakes.
    if (now == wasActive) return;
    World& w = World::Get();
    // Objects whose own flag is off were inactive before and after: their subtree is skipped.
    std::function<void(GameObject*)> walk = [&](GameObject* g) {
        // The starting object is exempt because, when it is being deactivated, its own flag is
        // already off and its components still need their callbacks.
        if (g != this && !g->activeSelf_) return;
        // Copy: callbacks may add components.
        std::vector<Component*> comps;
        for (auto& c : g->components_) comps.push_back(c.get());
        for (Component* c : comps) {
            if (now)
                w.ActivateComponent(c);
            else
                w.DeactivateComponent(c);
        }
        // The child list is copied too, since a callback may add, remove or re-parent children
        // during the walk.
        auto kids = g->transform_.children_;
        for (Transform* k : kids) walk(k->gameObject_);
    };
    walk(this);
}

void GameObject::OnParentChanged() {
    Transform* p = transform_.parent_;
    // An object moved to the root joins the active scene; otherwise the whole subtree takes the
    // parent's scene.
    int scene = p ? p->gameObject_->scene_ : World::Get().activeSceneHandle;
    if (p && p->gameObject_->template_) template_ = true;
    std::function<void(GameObject*)> set = [&](GameObject* g) {
        g->scene_ = scene;
        for (Transform* k : g->transform_.children_) set(k->gameObject_);
    };
    set(this);
    // Needs the new template_ value from above. This updates only the cached flags and runs no
    // activation callbacks.
    RefreshActive();
    ++World::Get().structureVersion;
}

GameObject* GameObject::Find(std::string_view name) {
    // Templates need no test of their own, as their cached active flag is false. AllObjects also
    // returns inactive objects, so it has to test template_ itself.
    for (auto& o : World::Get().objects)
        if (!o->destroyed_ && o->name_ == name && o->activeInHierarchy()) return o.get();
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    for (auto& o : World::Get().objects)
        if (!o->destroyed_ && o->tag_ == tag && o->activeInHierarchy()) return o.get();
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (auto& o : World::Get().objects)
        if (!o->destroyed_ && o->tag_ == tag && o->activeInHierarchy()) out.push_back(o.get());
    return out;
}

std::vector<GameObject*> GameObject::AllObjects() {
    std::vector<GameObject*> out;
    for (auto& o : World::Get().objects)
        if (!o->destroyed_ && !o->template_) out.push_back(o.get());
    return out;
}

bool GameObject::staticInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (t->gameObject()->static_) return true;
    return false;
}

// ---- copying ----

GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
    if (!original) return nullptr;
    // Held until return, so no copied component wakes before OnAfterClone has pointed its
    // references at the copies.
    ActivationHold hold;
    CloneMap map;
    std::vector<Component*> copied;
    GameObject* g = World::Get().CopyTree(original, map, copied, true);
    if (parent) {
        if (worldPositionStays) {
            // The copy takes the original's world placement first, so that SetParent has the right
            // one to preserve.
            g->transform().setPosition(original->transform().position());
            g->transform().setRotation(original->transform().rotation());
        }
        g->transform().SetParent(parent, worldPositionStays);
    }
    // Runs after the whole tree is copied, because a component may refer to any object or
    // component in it, including one copied later than itself.
    for (Component* c : copied) c->OnAfterClone(map);
    return g;
}

GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation, Transform* parent) {
    if (!original) return nullptr;
    // This outer hold outlasts the one in the nested Instantiate. Without it, components would
    // wake there, before the position and rotation below are set.
    ActivationHold hold;
    GameObject* g = Instantiate(original, parent, false);
    // Set after parenting, so the given position and rotation are final in world space whatever
    // the parent's placement.
    g->transform().setPosition(position);
    g->transform().setRotation(rotation);
    return g;
}

void Destroy(GameObject* obj, float delaySeconds) { World::Get().QueueDestroy(obj, delaySeconds); }
void Destroy(Component* c) { World::Get().QueueDestroy(c); }

void DestroyImmediate(GameObject* obj) {
    World::Get().DestroyNow(obj);
    World::Get().ProcessDestroys();
}

void DontDestroyOnLoad(GameObject* obj) {
    if (obj) World::Get().Keep(obj);
}

// ---- layers ----

namespace {
// Indexes not assigned here stay empty, which marks them as unnamed and free for Define.
std::array<std::string, 32> DefaultLayers() {
    std::array<std::string, 32> l{};
    l[0] = "Default";
    l[1] = "TransparentFX";
    l[2] = "Ignore Raycast";
    l[4] = "Water";
    l[5] = "UI";
    l[8] = "Road";
    l[9] = "Passenger";
    l[10] = "Traffic";
    l[11] = "Player";
    l[12] = "Obstacle";
    l[13] = "Ground";
    return l;
}
std::array<std::string, 32> g_layers = DefaultLayers();
}  // namespace

int Layers::NameToLayer(std::string_view name) {
    // Unnamed slots are skipped, so an empty name gives -1 instead of the first free index.
    for (int i = 0; i < 32; ++i)
        if (!g_layers[static_cast<std::size_t>(i)].empty() && g_layers[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int layer) {
    return layer >= 0 && layer < 32 ? g_layers[static_cast<std::size_t>(layer)] : std::string();
}

void Layers::Define(int layer, std::string name) {
    if (layer >= 0 && layer < 32) g_layers[static_cast<std::size_t>(layer)] = std::move(name);
}

int Layers::GetMask(std::initializer_list<std::string_view> names) {
    // Unknown names add no bit. With the default table, "Default" (0) and "Ground" (13) give 1 +
    // 8192 = 8193.
    int mask = 0;
    for (auto n : names)
        if (int l = NameToLayer(n); l >= 0) mask |= 1 << l;
    return mask;
}

void Layers::Reset() { g_layers = DefaultLayers(); }

}  // namespace platform
