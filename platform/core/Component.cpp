/*
 * Passes a component's enable changes, routines and delayed calls to the shared World, which holds
 * them with the component as their owner. Invokes are later found again by that owner and by a key
 * made from the method pointer's bytes.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace platform {

// gameObject_ and the lifecycle flags are not copied, so the copy starts unattached and can get
// its own Awake and Start.
Component::Component(const Component& o) : Object(o), enabled_(o.enabled_), cloner_(o.cloner_) {}

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }

void Component::setEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    ++World::Get().activationVersion;
    // Before attachment only the flag changes.
    if (gameObject_) World::Get().EnableChanged(this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && gameObject_ && gameObject_->activeInHierarchy();
}

RoutineHandle Component::StartCoroutine(Routine r) { return World::Get().StartRoutine(this, std::move(r)); }
void Component::StopCoroutine(RoutineHandle h) { World::Get().StopRoutine(h); }
void Component::StopAllCoroutines() { World::Get().StopRoutinesOf(this); }
int Component::RunningCoroutines() const { return World::Get().RoutinesOf(this); }

void Component::AddInvoke(std::string key, std::function<void()> fn, float delay, float rate) {
    // A negative rate, as Invoke passes, means a single call.
    World::Get().invokes.push_back(
        {Ref<Component>(this), std::move(key), std::move(fn), Time::timeAsDouble() + delay, rate});
}

void Component::CancelInvokeKey(const std::string& key) {
    // An empty key matches every invoke of this component.
    for (auto& inv : World::Get().invokes)
        if (inv.owner.get() == this && (key.empty() || inv.key == key)) inv.cancelled = true;
}

bool Component::IsInvokingKey(const std::string& key) const {
    for (auto& inv : World::Get().invokes)
        if (!inv.cancelled && inv.owner.get() == this && (key.empty() || inv.key == key)) return true;
    return false;
}

}  // namespace platform
