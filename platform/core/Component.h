#pragma once
// A behaviour attached to a game object. Override only the callbacks you need:
//   Awake        once, when the object is first active in the hierarchy (even if the component is disabled)
//   OnEnable     each time the component becomes enabled on an active object
//   Start        once, before the component's first Update (or FixedUpdate)
//   FixedUpdate  every physics step (0.02 s); Update every frame; LateUpdate after all Updates
//   OnDisable    each time it stops being enabled on an active object (including deactivation, destroy)
//   OnDestroy    when the component or its object is destroyed, after OnDisable
//   OnGUI        the immediate-mode interface pass, once per frame after LateUpdate
//   OnTriggerEnter/Exit, OnCollisionEnter   contacts reported by physics after each step
// Disabling a component stops its callbacks but not its routines or invokes; deactivating or destroying
// its object ends its routines.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace platform {

class GameObject;
class Transform;
class Collider;
struct Collision;

// Original-to-copy map handed to components after Instantiate, to point references inside the copied
// hierarchy at the copies.
class CloneMap {
public:
    void Add(const Object* original, Object* copy) { map_[original] = copy; }
    Object* Lookup(const Object* original) const {
        auto it = map_.find(original);
        return it == map_.end() ? nullptr : it->second;
    }
    // Points r at the copy of its target when the target was copied too.
    template <class T>
    void Remap(Ref<T>& r) const {
        if (T* t = r.get())
            if (Object* c = Lookup(t)) r = Ref<T>(dynamic_cast<T*>(c));
    }

private:
    std::unordered_map<const Object*, Object*> map_;
};

class Component : public Object {
public:
    Component() = default;
    Component(const Component& o);
    Component& operator=(const Component&) = delete;
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform& transform() const;
    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The frame's passes. The defaults only tell the loop that this component has none of its own, so each
    // pass visits only the components that override it (after one call to learn it).
    virtual void Update() { noOwnPass_ |= kUpdatePass; }
    virtual void FixedUpdate() { noOwnPass_ |= kFixedUpdatePass; }
    virtual void LateUpdate() { noOwnPass_ |= kLateUpdatePass; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnGUI() { noOwnPass_ |= kGuiPass; }
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(Collision&) {}
    // After this component was copied by Instantiate; remap references into the copied hierarchy.
    virtual void OnAfterClone(const CloneMap&) {}

    // Starts a routine: it runs now up to its first wait. Returns its handle.
    RoutineHandle StartCoroutine(Routine r);
    // Stops one routine (no effect when it already ended).
    void StopCoroutine(RoutineHandle h);
    void StopAllCoroutines();
    // Number of this component's routines still running.
    int RunningCoroutines() const;

    // Calls method after delay seconds (scaled time).
    template <class C>
    void Invoke(void (C::*method)(), float delay) {
        AddInvoke(MethodKey(method), [this, method] { (static_cast<C*>(this)->*method)(); }, delay, -1.0f);
    }
    // Calls method after delay seconds, then every rate seconds.
    template <class C>
    void InvokeRepeating(void (C::*method)(), float delay, float rate) {
        AddInvoke(MethodKey(method), [this, method] { (static_cast<C*>(this)->*method)(); }, delay, rate);
    }
    // Cancels pending invokes of method, or all of this component's when none is named.
    template <class C>
    void CancelInvoke(void (C::*method)()) {
        CancelInvokeKey(MethodKey(method));
    }
    void CancelInvoke() { CancelInvokeKey({}); }
    template <class C>
    bool IsInvoking(void (C::*method)()) const {
        return IsInvokingKey(MethodKey(method));
    }

private:
    friend class GameObject;
    friend class World;
    template <class M>
    static std::string MethodKey(M m) {
        std::string k(sizeof(M), '\0');
        __builtin_memcpy(k.data(), &m, sizeof(M));
        return k;
    }
    void AddInvoke(std::string key, std::function<void()> fn, float delay, float rate);
    void CancelInvokeKey(const std::string& key);
    bool IsInvokingKey(const std::string& key) const;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroyed_ = false;
    // Passes (bits below) whose default ran: the component does not override them.
    std::uint8_t noOwnPass_ = 0;
    // Passes whose list holds this component (it may sit there disabled until the list is next tidied).
    std::uint8_t listed_ = 0;
    // Registration order: each pass calls its components in this order.
    std::uint64_t order_ = 0;
    static constexpr std::uint8_t kUpdatePass = 1, kFixedUpdatePass = 2, kLateUpdatePass = 4, kGuiPass = 8;
    std::function<std::unique_ptr<Component>(const Component&)> cloner_;
};

}  // namespace platform
