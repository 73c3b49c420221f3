/*
 * Owns the game objects and drives their life: activation, per-frame passes, routines, timed
 * invokes, copying and destruction. Tick runs one frame in a fixed order, with destroys and scene
 * switches at its end. Destroying happens in two stages, first callbacks and a destroyed mark,
 * then Compact frees the memory, so pointers held during a callback stay valid until then.
 * Callbacks can start routines, enable components or queue destroys while a list is being walked,
 * so loops work on moved-out batches, fixed counts or an adjusted cursor. The Engine,
 * ActivationHold and ProcessState functions at the end are thin entry points to this state.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <map>

#include "platform/core/Debug.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"

namespace platform {

World& World::Get() {
    static World w;
    return w;
}

World::~World() {
    // Coroutine handles do not free their frames by themselves. This body runs before the members
    // are destroyed, so the frames go while the objects still exist.
    for (auto& e : routines_) e->handle.destroy();
}

GameObject* World::NewObject(std::string name, bool isTemplate) {
    // The vector holds owning pointers, so the returned address stays valid when the vector grows.
    objects.push_back(std::unique_ptr<GameObject>(new GameObject(std::move(name), isTemplate)));
    GameObject* g = objects.back().get();
    g->scene_ = activeSceneHandle;
    ++structureVersion;
    return g;
}

void World::RegisterComponent(Component* c) {
    behaviours.push_back(c);
    // The rising number is the sort key of the passes, so components are called in the order they
    // were registered.
    c->order_ = nextOrder_++;
    if (c->gameObject()->activeInHierarchy()) ActivateComponent(c);
}

void World::ActivateComponent(Component* c) {
    // While a hold is open the component is just noted; ReleaseHold brings it back here later.
    if (holdDepth > 0) {
        heldActivations.emplace_back(c);
        return;
    }
    if (c->destroyed_) return;
    if (!c->awoken_) {
        // Set before the call so that Awake runs once even if it leads back into this method.
        c->awoken_ = true;
        c->Awake();
    }
    // Awake may have disabled the component or deactivated the object.
    if (c->enabled_ && !c->enabledCalled_ && !c->destroyed_ && c->gameObject()->activeInHierarchy()) {
        // The flag and the pass lists are updated before OnEnable, so if OnEnable disables the
        // component, EnableChanged finds a state it can undo. The start queued below is then
        // skipped by FlushStarts.
        c->enabledCalled_ = true;
        JoinPasses(c);
        c->OnEnable();
        if (!c->started_) pendingStarts.emplace_back(c);
    }
}

void World::DeactivateComponent(Component* c) {
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        LeavePasses(c);
        c->OnDisable();
    }
    // Deactivating the object ends its components' routines. Merely disabling a component goes
    // through EnableChanged, which leaves them running.
    StopRoutinesOf(c);
}

void World::EnableChanged(Component* c) {
    // Before Awake there is nothing to switch; ActivateComponent reads the enabled flag when the
    // time comes.
    if (!c->gameObject()->activeInHierarchy() || !c->awoken_) return;
    if (c->enabled_ && !c->enabledCalled_) {
        c->enabledCalled_ = true;
        JoinPasses(c);
        c->OnEnable();
        if (!c->started_) pendingStarts.emplace_back(c);
    } else if (!c->enabled_ && c->enabledCalled_) {
        c->enabledCalled_ = false;
        LeavePasses(c);
        c->OnDisable();
    }
}

void World::JoinPasses(Component* c) {
    for (int p = 0; p < kPasses; ++p) {
        const std::uint8_t bit = static_cast<std::uint8_t>(1u << p);
        // Bit p stands for pass p. A component that was disabled and enabled again before Tidy is
        // still listed and keeps its place, and a second entry would call it twice.
        if ((c->noOwnPass_ | c->listed_) & bit) continue;
        c->listed_ |= bit;
        std::vector<Component*>& list = passes[p];
        // Mostly the newest component: it goes at the end.
        auto at = list.end();
        // An older component that is enabled late goes back to its own place: order 5 entering 3,
        // 7, 9 lands at index 1.
        if (!list.empty() && list.back()->order_ > c->order_)
            at = std::lower_bound(list.begin(), list.end(), c->order_,
                                  [](const Component* a, std::uint64_t order) { return a->order_ < order; });
        const auto index = static_cast<std::size_t>(at - list.begin());
        list.insert(at, c);
        // Keep the walking pass on the component it is calling.
        if (walking_[p] && index <= cursor_[p]) ++cursor_[p];
    }
}

// Marks the lists without removing anything, so indices do not shift under a running pass. The
// listed bits stay set until Tidy takes the component out.
void World::LeavePasses(Component* c) {
    for (int p = 0; p < kPasses; ++p)
        if (c->listed_ & (1u << p)) untidy_[p] = true;
}

void World::Tidy(Pass pass) {
    untidy_[pass] = false;
    const std::uint8_t bit = static_cast<std::uint8_t>(1u << pass);
    std::erase_if(passes[pass], [bit](Component* c) {
        // Judges the state as it is now, so a component that left and came back in the meantime
        // stays.
        if (c->enabledCalled_ && !c->destroyed_ && !(c->noOwnPass_ & bit)) return false;
        c->listed_ &= static_cast<std::uint8_t>(~bit);
        return true;
    });
}

void World::ReleaseHold() {
    // Holds nest, and the outermost one does the work.
    if (--holdDepth > 0) return;
    auto held = std::move(heldActivations);
    heldActivations.clear();
    // Works on a moved-out batch in the order of arrival, because an Awake may open another hold
    // and fill the list again. Components that have gone or whose object is inactive are passed
    // over.
    for (auto& r : held)
        if (Component* c = r.get(); c && c->gameObject()->activeInHierarchy()) ActivateComponent(c);
}

// ---- routines ----

RoutineHandle World::StartRoutine(Component* owner, Routine r) {
    // From here the frame belongs to this function, so each way out must either store the handle
    // or destroy it.
    Routine::Handle h = r.release();
    if (!h) return {};
    if (!owner->gameObject()->activeInHierarchy() || owner->destroyed_) {
        Debug::LogWarning("Coroutine couldn't be started because the game object '" + owner->gameObject()->name() +
                          "' is inactive");
        h.destroy();
        return {};
    }
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = nextRoutineId_++;
    entry->owner = Ref<Component>(owner);
    entry->handle = h;
    h.promise().current = h;
    RoutineHandle handle{entry->id};
    routines_.push_back(std::move(entry));
    // The vector may grow while the routine runs (it can start others), so address the entry by pointer.
    RoutineEntry* e = routines_.back().get();
    // The routine runs up to its first wait before StartRoutine returns, so an owner can see its
    // effects at once.
    ResumeRoutine(*e);
    return handle;
}

void World::ResumeRoutine(RoutineEntry& e) {
    auto& root = e.handle.promise();
    root.wait = {};
    // The flag keeps the cleanup in TickRoutines and Compact from destroying a frame that is
    // executing.
    e.running = true;
    root.current.resume();
    e.running = false;
    if (root.error) {
        try {
            std::rethrow_exception(root.error);
        } catch (const std::exception& ex) {
            Debug::LogError(std::string("Routine ended by an exception: ") + ex.what());
        } catch (...) {
            Debug::LogError("Routine ended by an exception");
        }
        // An exception ends this routine alone: it is logged, cleared and turned into a
        // cancellation.
        root.error = nullptr;
        e.cancelled = true;
    }
    if (e.handle.done()) e.cancelled = true;
}

void World::StopRoutine(RoutineHandle h) {
    // Only marks the entry, so a routine may stop itself; the frame is destroyed later by the
    // cleanup.
    for (auto& e : routines_)
        if (e->id == h.id) e->cancelled = true;
}

void World::StopRoutinesOf(const Component* owner) {
    for (auto& e : routines_)
        if (e->owner.get() == owner) e->cancelled = true;
}

int World::RoutinesOf(const Component* owner) const {
    int n = 0;
    for (auto& e : routines_)
        if (!e->cancelled && e->owner.get() == owner) ++n;
    return n;
}

void World::TickRoutines() {
    const int frame = Time::frameCount();
    const double now = Time::timeAsDouble();
    // Routines started during this walk lie beyond the count and wait for a later tick.
    std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count && i < routines_.size(); ++i) {
        RoutineEntry* e = routines_[i].get();
        if (e->cancelled || !e->owner) continue;
        const auto& w = e->handle.promise().wait;
        // A wait marked with frame 8 is passed over in frame 8 and first looked at in frame 9, so
        // a routine does not resume twice in one frame.
        if (w.frame >= frame) continue;
        bool due = false;
        switch (w.kind) {
            case detail::WaitKind::Frame: due = true; break;
            // The small margin absorbs rounding in the summed clock, which could otherwise delay
            // the routine by a whole frame.
            case detail::WaitKind::Seconds: due = now + 1e-7 >= w.until; break;
            case detail::WaitKind::Until: due = w.predicate && w.predicate(); break;
            case detail::WaitKind::None: due = true; break;
        }
        // Checked again because the predicate may itself have stopped the routine.
        if (due && !e->cancelled) ResumeRoutine(*e);
    }
    // Frames are destroyed here, never while they run.
    std::erase_if(routines_, [](const std::unique_ptr<RoutineEntry>& e) {
        if (e->running) return false;
        if (e->cancelled || !e->owner) {
            e->handle.destroy();
            return true;
        }
        return false;
    });
}

// ---- invokes ----

void World::TickInvokes() {
    const double now = Time::timeAsDouble();
    std::size_t count = invokes.size();
    for (std::size_t i = 0; i < count && i < invokes.size(); ++i) {
        if (invokes[i].cancelled || !invokes[i].owner) continue;
        if (now + 1e-7 < invokes[i].at) continue;
        auto fn = invokes[i].fn;  // the call may add invokes and move the vector
        if (invokes[i].rate > 0.0f)
            invokes[i].at += invokes[i].rate;
        else
            invokes[i].cancelled = true;
        fn();
    }
    std::erase_if(invokes, [](const InvokeEntry& e) { return e.cancelled || !e.owner; });
}

// ---- destroy ----

void World::QueueDestroy(GameObject* g, float delay) {
    if (!g) return;
    // A delay counts in scaled time. Zero or less joins the queue that the next ProcessDestroys
    // empties.
    if (delay > 0.0f)
        delayedDestroys_.push_back({Ref<GameObject>(g), Time::timeAsDouble() + delay});
    else
        destroyQueue_.emplace_back(g);
}

void World::QueueDestroy(Component* c) {
    if (c) componentDestroyQueue_.emplace_back(c);
}

void World::CollectSubtree(GameObject* g, std::vector<GameObject*>& out) {
    // Parents come before their children, so destroy callbacks run from the top down.
    out.push_back(g);
    for (Transform* c : g->transform().children()) CollectSubtree(c->gameObject(), out);
}

void World::DestroyNow(GameObject* g) {
    if (!g || g->destroyed_) return;
    std::vector<GameObject*> subtree;
    CollectSubtree(g, subtree);
    // The whole subtree is marked before the first callback, so no callback finds a part of it
    // that still looks alive and a nested DestroyNow on it returns at once.
    for (GameObject* o : subtree) {
        o->destroyed_ = true;
        o->hierActive_ = false;
    }
    // OnDisable runs for the whole subtree before the first OnDestroy.
    for (GameObject* o : subtree)
        for (auto& c : o->components_)
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                LeavePasses(c.get());
                c->OnDisable();
            }
    for (GameObject* o : subtree)
        for (auto& c : o->components_) {
            StopRoutinesOf(c.get());
            for (auto& inv : invokes)
                if (inv.owner.get() == c.get()) inv.cancelled = true;
            // A component that never had Awake gets no OnDestroy either.
            if (c->awoken_) c->OnDestroy();
            c->destroyed_ = true;
        }
    // Only the top needs unlinking, since its parent survives; the links below disappear together
    // with their objects.
    g->transform().DetachFromParent();
    needsCompact_ = true;
    ++structureVersion;
}

void World::DestroyComponentNow(Component* c) {
    if (!c || c->destroyed_) return;
    // Same order as in DestroyNow, for one component: leave the passes, OnDisable, stop routines
    // and invokes, then OnDestroy.
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        LeavePasses(c);
        c->OnDisable();
    }
    StopRoutinesOf(c);
    for (auto& inv : invokes)
        if (inv.owner.get() == c) inv.cancelled = true;
    if (c->awoken_) c->OnDestroy();
    c->destroyed_ = true;
    needsCompact_ = true;
    ++structureVersion;
}

// Frees what was marked destroyed. The order matters: raw pointers leave the lists first, then
// routine frames go, then components of surviving objects, and the objects last.
void World::Compact() {
    if (!needsCompact_) return;
    needsCompact_ = false;
    ++structureVersion;
    std::erase_if(behaviours, [](Component* c) { return c->destroyed_; });
    for (auto& list : passes) std::erase_if(list, [](Component* c) { return c->destroyed_; });
    // Routine frames may refer to components about to go: end them first.
    std::erase_if(routines_, [](const std::unique_ptr<RoutineEntry>& e) {
        Component* c = e->owner.get();
        if (e->running || (c && !c->destroyed_ && !e->cancelled)) return false;
        e->handle.destroy();
        return true;
    });
    for (auto& o : objects)
        if (!o->destroyed_) std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return c->destroyed_; });
    std::erase_if(objects, [](const std::unique_ptr<GameObject>& o) { return o->destroyed_; });
}

void World::ProcessDestroys() {
    const double now = Time::timeAsDouble();
    for (auto& d : delayedDestroys_)
        if (d.obj && now + 1e-7 >= d.at) {
            destroyQueue_.push_back(d.obj);
            d.obj.reset();
        }
    // Drops both the entries just moved to the queue and those whose object has gone in the
    // meantime.
    std::erase_if(delayedDestroys_, [](const Delayed& d) { return !d.obj; });
    // Destroy callbacks may queue more destroys; run until the queues are empty.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        auto objs = std::move(destroyQueue_);
        destroyQueue_.clear();
        auto comps = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        // Components go before objects in each round. A target queued twice is harmless, because
        // the second call finds the reference empty or the destroyed mark set.
        for (auto& c : comps)
            if (c) DestroyComponentNow(c.get());
        for (auto& g : objs)
            if (g) DestroyNow(g.get());
    }
    Compact();
}

void World::UnloadSceneObjects() {
    // Roots are collected first because destroy callbacks may change the object list. Scene -1
    // marks what Keep preserves, and children of a kept root stay with it.
    std::vector<GameObject*> roots;
    for (auto& o : objects)
        if (!o->destroyed_ && o->scene_ != -1 && o->transform().parent() == nullptr) roots.push_back(o.get());
    for (GameObject* r : roots) DestroyNow(r);
    Compact();
}

// Drops everything without calling OnDisable or OnDestroy. Services stay registered, and routine
// numbers keep rising, so a handle from before cannot match a later routine.
void World::Clear() {
    for (auto& e : routines_) e->handle.destroy();
    routines_.clear();
    invokes.clear();
    destroyQueue_.clear();
    componentDestroyQueue_.clear();
    delayedDestroys_.clear();
    pendingStarts.clear();
    heldActivations.clear();
    holdDepth = 0;
    // Has to happen while the transforms still exist, so before the objects are cleared.
    for (Transform* t : movedTransforms) t->listedMoved_ = false;
    movedTransforms.clear();
    behaviours.clear();
    for (auto& list : passes) list.clear();
    for (bool& u : untidy_) u = false;
    // Children are torn down with their objects; unlink first so no destructor walks a freed parent.
    for (auto& o : objects) {
        o->transform_.parent_ = nullptr;
        o->transform_.children_.clear();
        o->destroyed_ = true;
        for (auto& c : o->components_) c->destroyed_ = true;
    }
    objects.clear();
    ++structureVersion;
    activeSceneHandle = 0;
    fixedAccumulator_ = 0.0;
    needsCompact_ = false;
}

// ---- copies ----

GameObject* World::CopyTree(const GameObject* src, CloneMap& map, std::vector<Component*>& copied, bool isRoot) {
    // Copies an object and then its children, recording each source and its copy in the map. The
    // name suffix goes to the top object alone.
    GameObject* g = NewObject(isRoot ? src->name() + "(Clone)" : src->name(), false);
    map.Add(src, g);
    g->tag_ = src->tag_;
    g->layer_ = src->layer_;
    g->static_ = src->static_;
    g->activeSelf_ = src->activeSelf_;
    g->RefreshActive();
    // Written directly without MarkDirty, because a new transform starts out dirty.
    g->transform_.localPosition_ = src->transform_.localPosition_;
    g->transform_.localRotation_ = src->transform_.localRotation_;
    g->transform_.localScale_ = src->transform_.localScale_;
    for (auto& c : src->components_) {
        if (c->destroyed_) continue;
        if (!c->cloner_) {
            Debug::LogError("Instantiate: a component of '" + src->name() + "' cannot be copied");
            continue;
        }
        std::unique_ptr<Component> copy = c->cloner_(*c);
        map.Add(c.get(), copy.get());
        copied.push_back(copy.get());
        g->AttachComponent(std::move(copy));
    }
    for (Transform* child : src->transform_.children_) {
        GameObject* k = CopyTree(child->gameObject_, map, copied, false);
        // Keeps the local placement just copied; preserving the world placement would recompute
        // it.
        k->transform_.SetParent(&g->transform_, false);
    }
    return g;
}

void World::Keep(GameObject* obj) {
    std::vector<GameObject*> tree;
    // Starts from the root, since unloading destroys whole trees from their root and would take a
    // kept child along.
    CollectSubtree(obj->transform().root()->gameObject(), tree);
    for (GameObject* g : tree) g->scene_ = -1;
}

int World::LiveRoutines() const {
    int n = 0;
    for (auto& e : routines_)
        if (!e->cancelled && e->owner) ++n;
    return n;
}

// ---- frame ----

void World::FlushStarts() {
    // Start may bring in more components, so this repeats until none are left.
    while (!pendingStarts.empty()) {
        auto batch = std::move(pendingStarts);
        pendingStarts.clear();
        for (auto& r : batch) {
            Component* c = r.get();
            // A component that is disabled now is dropped here, and EnableChanged queues it again
            // when it is enabled. The started flag also filters out duplicates.
            if (!c || c->started_ || c->destroyed_ || !c->isActiveAndEnabled()) continue;
            c->started_ = true;
            c->Start();
        }
    }
}


void World::Tick(float dt) {
    Time::BeginFrame(dt);
    FlushStarts();

    // Uses scaled time, so a time scale of 0 adds nothing. With 0.05 s and a step of 0.02 s two
    // steps run and 0.01 s carries over to the next frame.
    fixedAccumulator_ += Time::deltaTime();
    const double step = Time::fixedDeltaTime();
    while (fixedAccumulator_ + 1e-7 >= step) {
        fixedAccumulator_ -= step;
        Time::BeginFixedStep();
        ForEachRunning(kFixedUpdate, [](Component* c) { c->FixedUpdate(); });
        for (auto& s : ServicesSnapshot()) s.service->FixedStep(static_cast<float>(step));
        Time::EndFixedStep();
        // Components created in this step get their Start before the next step or Update, with the
        // clock back on frame time.
        FlushStarts();
    }
    // The tolerance in the loop can take one step slightly early and leave a tiny negative rest.
    if (fixedAccumulator_ < 0.0) fixedAccumulator_ = 0.0;

    ForEachRunning(kUpdate, [](Component* c) { c->Update(); });
    TickInvokes();
    TickRoutines();
    for (auto& s : ServicesSnapshot()) s.service->FrameUpdate(Time::deltaTime());
    ForEachRunning(kLateUpdate, [](Component* c) { c->LateUpdate(); });

    for (auto& s : ServicesSnapshot()) s.service->BeginGUI();
    ForEachRunning(kGui, [](Component* c) { c->OnGUI(); });

    ProcessDestroys();
    // The new scene gets Awake and OnEnable here, and its Start at the beginning of the next Tick.
    SceneManager::EndOfFrame();
    for (auto& s : ServicesSnapshot()) s.service->EndFrame();
}

// ---- public faces ----

void Engine::Tick(float frameSeconds) { World::Get().Tick(frameSeconds); }

void Engine::RunSeconds(float seconds, float frameSeconds) {
    // Measured in scaled time, so both the frame time and the time scale must be above zero for
    // the loop to end. The margin avoids an extra frame when the sum falls a hair short.
    const double end = Time::timeAsDouble() + seconds - 1e-6;
    while (Time::timeAsDouble() < end) Tick(frameSeconds);
}

void Engine::RunFrames(int frames, float frameSeconds) {
    for (int i = 0; i < frames; ++i) Tick(frameSeconds);
}

void Engine::AddService(EngineService* s, int order) {
    auto& list = World::Get().services;
    // Removing first means that adding a service again moves it instead of listing it twice.
    RemoveService(s);
    // Equal orders keep their order of arrival: a new 10 goes after an existing 10, and a 5 goes
    // before both.
    auto it = std::find_if(list.begin(), list.end(), [&](const World::ServiceEntry& e) { return e.order > order; });
    list.insert(it, {s, order});
}

void Engine::RemoveService(EngineService* s) {
    std::erase_if(World::Get().services, [&](const World::ServiceEntry& e) { return e.service == s; });
}

// Destroyed objects still count until Compact has removed them.
int Engine::ObjectCount() { return static_cast<int>(World::Get().objects.size()); }

int Engine::RoutineCount() { return World::Get().LiveRoutines(); }

void Engine::ResetWorld() { World::Get().Clear(); }

ActivationHold::ActivationHold() { World::Get().holdDepth++; }
ActivationHold::~ActivationHold() { World::Get().ReleaseHold(); }

namespace {
std::vector<std::pair<std::string, std::function<void()>>>& Resets() {
    // A local static exists from its first use, so registration also works during static
    // initialization of other files.
    static std::vector<std::pair<std::string, std::function<void()>>> r;
    return r;
}
}  // namespace

void ProcessState::OnReset(const std::string& name, std::function<void()> reset) {
    for (auto& [n, f] : Resets())
        if (n == name) {
            // Registering a known name replaces the function but keeps its place in the run order.
            f = std::move(reset);
            return;
        }
    Resets().emplace_back(name, std::move(reset));
}

void ProcessState::ResetAll() {
    // The world goes first, so the registered resets run when no objects or routines are left.
    World::Get().Clear();
    Time::Reset();
    // A reset is a fresh launch: the same seed, or a second run in the process draws other numbers.
    Random::Reset();
    SceneManager::Reset();
    Layers::Reset();
    for (auto& [n, f] : Resets()) f();
    Debug::Reset();
}

}  // namespace platform
