#pragma once
// Internal to the engine layer: the store of live objects and the frame loop's queues. Game code uses
// GameObject, Component, Engine and SceneManager instead.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace platform {

class World {
public:
    static World& Get();
    // Routine frames are owned here, not by their entries: end those still waiting at exit.
    ~World();

    GameObject* NewObject(std::string name, bool isTemplate);
    void RegisterComponent(Component* c);
    void ActivateComponent(Component* c);
    void DeactivateComponent(Component* c);
    void EnableChanged(Component* c);

    RoutineHandle StartRoutine(Component* owner, Routine r);
    void StopRoutine(RoutineHandle h);
    void StopRoutinesOf(const Component* owner);
    int RoutinesOf(const Component* owner) const;

    struct InvokeEntry {
        Ref<Component> owner;
        std::string key;
        std::function<void()> fn;
        double at;
        float rate;
        bool cancelled = false;
    };
    std::vector<InvokeEntry> invokes;

    void QueueDestroy(GameObject* g, float delay);
    void QueueDestroy(Component* c);
    void DestroyNow(GameObject* g);
    // Destroys every object of the loaded scenes (not those kept across loads), with callbacks.
    void UnloadSceneObjects();
    void ProcessDestroys();
    void Clear();

    void Tick(float dt);
    // Copies src and its subtree (components through their copy constructors) into the active scene.
    GameObject* CopyTree(const GameObject* src, CloneMap& map, std::vector<Component*>& copied, bool isRoot);
    // Marks the hierarchy of obj's root as kept across scene loads.
    void Keep(GameObject* obj);
    int LiveRoutines() const;

    int holdDepth = 0;
    std::vector<Ref<Component>> heldActivations;
    void ReleaseHold();

    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<Component*> behaviours;
    std::uint64_t structureVersion = 1;
    // Raised by every layer change (GameObject::setLayer).
    std::uint64_t layerVersion = 1;
    // Watched transforms moved since they were last taken (Transform::TakeMoved).
    std::vector<Transform*> movedTransforms;
    std::uint64_t activationVersion = 1;
    // Raised by a change of an object's own active flag only (not a component's enabled flag).
    std::uint64_t objectActivationVersion = 1;
    // One list per frame pass, in registration order: the enabled components on active objects that may
    // override that pass. A component leaves a list once its default callback ran (Component::noOwnPass_),
    // and when it is disabled or its object deactivated (at the end of that list's next pass), so a pass
    // never walks the many that sleep (other levels' objects, hidden panels).
    enum Pass { kUpdate, kFixedUpdate, kLateUpdate, kGui, kPasses };
    std::vector<Component*> passes[kPasses];
    std::vector<Ref<Component>> pendingStarts;
    int activeSceneHandle = 0;

    struct ServiceEntry {
        EngineService* service;
        int order;
    };
    std::vector<ServiceEntry> services;
    // A service may add another from inside its callback (the first sound of a run starts the audio
    // service): the loop walks a copy.
    std::vector<ServiceEntry> ServicesSnapshot() const { return services; }

private:
    // Calls f on every started, enabled, active component of the pass, in registration order; those
    // enabled during the pass are called in it when they come later in that order and were started.
    template <class F>
    void ForEachRunning(Pass pass, F&& f) {
        std::vector<Component*>& list = passes[pass];
        const std::uint8_t bit = static_cast<std::uint8_t>(1u << pass);
        const std::size_t outer = cursor_[pass];
        const bool outerWalking = walking_[pass];
        walking_[pass] = true;
        for (cursor_[pass] = 0; cursor_[pass] < list.size(); ++cursor_[pass]) {
            Component* c = list[cursor_[pass]];
            if (c->noOwnPass_ & bit) continue;
            if (c->started_ && !c->destroyed_ && c->enabled_ && c->gameObject()->activeInHierarchy()) {
                f(c);
                if (c->noOwnPass_ & bit) untidy_[pass] = true;
            }
        }
        cursor_[pass] = outer;
        walking_[pass] = outerWalking;
        if (untidy_[pass] && !outerWalking) Tidy(pass);
    }
    // A component's OnEnable ran: it joins the lists of the passes it may override.
    void JoinPasses(Component* c);
    // Its OnDisable ran: it leaves them when they are next tidied.
    void LeavePasses(Component* c);
    void Tidy(Pass pass);
    // The entry each pass is calling, while it walks its list.
    std::size_t cursor_[kPasses] = {};
    bool walking_[kPasses] = {};
    bool untidy_[kPasses] = {};
    std::uint64_t nextOrder_ = 1;

    struct RoutineEntry {
        std::uint64_t id;
        Ref<Component> owner;
        Routine::Handle handle;
        bool running = false;
        bool cancelled = false;
    };
    void ResumeRoutine(RoutineEntry& e);
    void TickRoutines();
    void TickInvokes();
    void FlushStarts();
    void CollectSubtree(GameObject* g, std::vector<GameObject*>& out);
    void DestroyComponentNow(Component* c);
    void Compact();

    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    std::uint64_t nextRoutineId_ = 1;
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    struct Delayed {
        Ref<GameObject> obj;
        double at;
    };
    std::vector<Delayed> delayedDestroys_;
    double fixedAccumulator_ = 0.0;
    bool needsCompact_ = false;
};

}  // namespace platform
