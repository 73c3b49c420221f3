#pragma once
// A scene object: name, tag, layer, active flag, one Transform and a list of components.
// Active in hierarchy = its own flag and every parent's flag are set. Objects are created into the active
// scene and are owned by the engine; hold them through Ref<GameObject>. Templates are never updated or found
// and only serve to be copied; like every object they belong to the scene that made them and go with it,
// unless kept with DontDestroyOnLoad.

#include <initializer_list>
#include <memory>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <typeinfo>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace platform {

namespace detail {
// A component as T, or nullptr. dynamic_cast walks the class tree and compares type names, and a frame
// asks the same few questions of the same component types thousands of times; whether one most-derived
// type is a T never changes, so each T keeps the answer for the types it has met (a small table per
// thread; types beyond its room are simply asked again).
template <class T>
T* ComponentAs(Component* c) {
    if constexpr (!std::is_base_of_v<Component, T>) {
        return dynamic_cast<T*>(c);
    } else {
        constexpr std::size_t kSlots = 64;
        struct Answer {
            const std::type_info* type;
            bool is;
        };
        thread_local Answer answers[kSlots];
        const std::type_info* type = &typeid(*c);
        std::size_t i = (reinterpret_cast<std::uintptr_t>(type) >> 4) % kSlots;
        for (std::size_t probe = 0; probe < kSlots; ++probe, i = (i + 1) % kSlots) {
            if (answers[i].type == type) return answers[i].is ? static_cast<T*>(c) : nullptr;
            if (!answers[i].type) {
                T* t = dynamic_cast<T*>(c);
                answers[i] = {type, t != nullptr};
                return t;
            }
        }
        return dynamic_cast<T*>(c);
    }
}
}  // namespace detail

class GameObject final : public Object {
public:
    // Creates an active object in the active scene (under parent, keeping local placement zero, if given).
    static GameObject* Create(std::string name, Transform* parent = nullptr);
    // Creates a template in the active scene: never updated, never found; copy it with Instantiate.
    static GameObject* CreateTemplate(std::string name);

    const std::string& name() const { return name_; }
    void setName(std::string n);
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    // Layer index 0..31 (see Layers).
    int layer() const { return layer_; }
    void setLayer(int l);
    // Raised by every layer change of any object.
    static std::uint64_t layerVersion();

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return hierActive_; }
    // Activating runs Awake (first time) and OnEnable; deactivating runs OnDisable and ends routines.
    void SetActive(bool active);
    bool isTemplate() const { return template_; }
    // Static: this object and everything under it are meant to stay where they are and look the same for the
    // scene's life (streets, buildings, ground), so the renderer merges them from the first frame instead of
    // waiting to see them keep still. A static object that does move or change is simply drawn on its own.
    bool isStatic() const { return static_; }
    void setStatic(bool s) { static_ = s; }
    // Whether this object or a parent is static.
    bool staticInHierarchy() const;
    bool isDestroyed() const { return destroyed_; }
    // Scene handle of the scene this object belongs to (-1 for objects kept across loads).
    int sceneHandle() const { return scene_; }

    // Adds a component of type T constructed from args. Awake/OnEnable run now when the object is active
    // (or when the scene being built finishes), Start before its first Update.
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        if constexpr (std::is_copy_constructible_v<T>)
            raw->cloner_ = [](const Component& src) -> std::unique_ptr<Component> {
                return std::make_unique<T>(static_cast<const T&>(src));
            };
        AttachComponent(std::move(c));
        return raw;
    }

    // First component of type T on this object, or nullptr.
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = detail::ComponentAs<T>(c.get()); t && !c->destroyed_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = detail::ComponentAs<T>(c.get()); t && !c->destroyed_) out.push_back(t);
        return out;
    }
    // Self first, then children depth-first; inactive objects only with includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* c : transform_.children())
            if (T* t = c->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // Self first, then each parent upward; inactive objects only with includeInactive.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const Transform* t = &transform_; t; t = t->parent()) {
            const GameObject* g = t->gameObject();
            if (!includeInactive && !g->activeInHierarchy()) continue;
            if (T* c = g->GetComponent<T>()) return c;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Finding objects in the loaded scenes (templates never match).
    // First active object with this name, or nullptr.
    static GameObject* Find(std::string_view name);
    // First active object with this tag, or nullptr.
    static GameObject* FindWithTag(std::string_view tag);
    static GameObject* FindGameObjectWithTag(std::string_view tag) { return FindWithTag(tag); }
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
    // Every object, inactive ones too, in creation order.
    static std::vector<GameObject*> AllObjects();
    // Grows whenever an object is made, destroyed, renamed or moved to another parent, or a component is
    // added or destroyed (not on activation): lookups that a frame needs cache on it.
    static std::uint64_t structureVersion();
    // Grows whenever an object's own active flag or a component's enabled flag changes.
    static std::uint64_t activationVersion();
    // Grows whenever an object's own active flag changes (a component's enabled flag leaves it alone).
    static std::uint64_t objectActivationVersion();

    ~GameObject() override;

private:
    friend class World;
    friend class Transform;
    friend class Component;
    GameObject(std::string name, bool isTemplate);
    void AttachComponent(std::unique_ptr<Component> c);
    void OnParentChanged();
    void RefreshActive();
    // Runs the activation callbacks of the subtree after its active-in-hierarchy may have changed.
    void HierarchyActiveChanged(bool wasActive);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (T* t : GetComponents<T>()) out.push_back(t);
        for (Transform* c : transform_.children()) c->gameObject()->CollectInChildren<T>(out, includeInactive);
    }

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool template_ = false;
    bool static_ = false;
    // Cached active-in-hierarchy, kept up to date on every activation, re-parenting and destroy: the frame
    // loop asks it of every component several times a frame.
    bool hierActive_ = true;
    bool destroyed_ = false;  // destroy requested; removed at the end of the frame
    int scene_ = 0;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

// Copies a template or a live object with its children and components; the copy is named after the
// original followed by "(Clone)" and is placed in the active scene, under parent when given.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr, bool worldPositionStays = false);
GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
// Destroys an object (with its children) or a component at the end of the frame, or after delay seconds.
void Destroy(GameObject* obj, float delaySeconds = 0.0f);
void Destroy(Component* c);
// Destroys at once; for builders and tests, never from inside a callback of the object itself.
void DestroyImmediate(GameObject* obj);
// Keeps a root object (and its children) alive across scene loads.
void DontDestroyOnLoad(GameObject* obj);

// First active component of type T in the loaded scenes (inactive too when asked), or nullptr.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    for (GameObject* g : GameObject::AllObjects()) {
        if (g->isDestroyed() || (!includeInactive && !g->activeInHierarchy())) continue;
        if (T* t = g->GetComponent<T>()) {
            if (includeInactive || t->enabled()) return t;
        }
    }
    return nullptr;
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    for (GameObject* g : GameObject::AllObjects()) {
        if (g->isDestroyed() || (!includeInactive && !g->activeInHierarchy())) continue;
        for (T* t : g->GetComponents<T>())
            if (includeInactive || t->enabled()) out.push_back(t);
    }
    return out;
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return gameObject_->GetComponentInParent<T>(includeInactive);
}

// Named layers 0..31 with the game's defaults ("Default" is 0).
class Layers {
public:
    // Index of a named layer, or -1.
    static int NameToLayer(std::string_view name);
    static std::string LayerToName(int layer);
    static void Define(int layer, std::string name);
    // Bit mask of the named layers.
    static int GetMask(std::initializer_list<std::string_view> names);
    static void Reset();
};

}  // namespace platform
