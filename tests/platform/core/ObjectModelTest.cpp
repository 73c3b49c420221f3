/*
 * Pins down how objects, components and the frame loop behave together: callback order,
 * activation, destruction, lookups, parenting, cloning and events. Many tests build a small
 * hierarchy, drive it with Engine::Tick and compare the entries that Recorder components append to
 * the shared g_calls log. Objects and time are process-wide, so the fixture resets them before a
 * test begins. Destroy takes effect at the end of a frame, which is why its checks come before and
 * after a tick.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/core/Core.h"
#include "platform/core/World.h"

using namespace platform;

namespace {

// Holds entries of the form name.Callback in call order. Tests clear it between steps, so that one
// comparison covers one step.
std::vector<std::string> g_calls;

// Records every callback with its object's name.
struct Recorder : Component {
    void Awake() override { g_calls.push_back(gameObject()->name() + ".Awake"); }
    void OnEnable() override { g_calls.push_back(gameObject()->name() + ".OnEnable"); }
    void Start() override { g_calls.push_back(gameObject()->name() + ".Start"); }
    void Update() override { g_calls.push_back(gameObject()->name() + ".Update"); }
    void FixedUpdate() override { g_calls.push_back(gameObject()->name() + ".FixedUpdate"); }
    void LateUpdate() override { g_calls.push_back(gameObject()->name() + ".LateUpdate"); }
    void OnDisable() override { g_calls.push_back(gameObject()->name() + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(gameObject()->name() + ".OnDestroy"); }
};

class ObjectModel : public ::testing::Test {
protected:
    // The log is cleared after the reset, so nothing written while the reset runs can reach the
    // test.
    void SetUp() override {
        ProcessState::ResetAll();
        g_calls.clear();
    }
};

// On an active object, Awake and OnEnable run inside AddComponent itself. Start waits for the next
// tick and comes ahead of that tick's first FixedUpdate.
TEST_F(ObjectModel, CallbacksRunInEngineOrder) {
    GameObject* a = GameObject::Create("A");
    a->AddComponent<Recorder>();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.Awake", "A.OnEnable"}));
    g_calls.clear();

    Engine::Tick(0.02f);  // exactly one fixed step
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
    g_calls.clear();

    // The tick between the two switches logs nothing, since an inactive object is on no pass. Both
    // expected entries come from the SetActive calls.
    a->SetActive(false);
    Engine::Tick(0.02f);
    a->SetActive(true);  // Awake and Start never run twice
    // Only marks the object: it still gets every pass of the next tick, and OnDisable and
    // OnDestroy follow once those are done.
    Destroy(a);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.OnDisable", "A.OnEnable"}));
    g_calls.clear();
    Engine::Tick(0.02f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.FixedUpdate", "A.Update", "A.LateUpdate", "A.OnDisable",
                                                 "A.OnDestroy"}));
}

// Only Start of its own: no frame pass should visit it after the first.
struct StartsOnly : Component {
    void Start() override { g_calls.push_back(gameObject()->name() + ".Start"); }
};

TEST_F(ObjectModel, EachPassVisitsOnlyTheComponentsThatOverrideIt) {
    // Fifty components that override no frame pass: if registration ignored what a type overrides,
    // the list sizes below would be far above 1.
    for (int i = 0; i < 50; ++i) GameObject::Create("Plain " + std::to_string(i))->AddComponent<StartsOnly>();
    GameObject* late = GameObject::Create("Late");
    Recorder* asleep = late->AddComponent<Recorder>();
    // AddComponent has already run Awake and OnEnable by now, but Start is still owed. That is why
    // Late.Start appears further down, after the component is enabled again.
    asleep->setEnabled(false);
    GameObject::Create("R")->AddComponent<Recorder>();
    Engine::Tick(0.02f);
    Engine::Tick(0.02f);
    World& w = World::Get();
    // The enabled recorder overrides every pass but the interface one; the disabled one is on no list
    // until it wakes.
    EXPECT_EQ(w.passes[World::kUpdate].size(), 1u);
    EXPECT_EQ(w.passes[World::kFixedUpdate].size(), 1u);
    EXPECT_EQ(w.passes[World::kLateUpdate].size(), 1u);
    EXPECT_EQ(w.passes[World::kGui].size(), 0u);
    g_calls.clear();
    // Late was created before R, so on waking it takes its place ahead of R in each pass instead
    // of joining at the end. Each pass also finishes for both objects before the next one begins.
    asleep->setEnabled(true);
    Engine::Tick(0.02f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Late.OnEnable", "Late.Start", "Late.FixedUpdate",
                                                 "R.FixedUpdate", "Late.Update", "R.Update", "Late.LateUpdate",
                                                 "R.LateUpdate"}));
}

// Switches other objects on and off from its Update.
struct Switcher : Component {
    std::vector<std::pair<GameObject*, bool>> actions;
    // Applies the queued switches in order from inside the Update pass, then empties the queue so
    // that later frames leave the objects alone.
    void Update() override {
        g_calls.push_back(gameObject()->name() + ".Update");
        for (auto [g, on] : actions) g->SetActive(on);
        actions.clear();
    }
};

TEST_F(ObjectModel, ObjectsSwitchedDuringAPassKeepRegistrationOrder) {
    GameObject* before = GameObject::Create("Before");
    before->AddComponent<Recorder>();
    auto* s = GameObject::Create("S")->AddComponent<Switcher>();
    GameObject* after = GameObject::Create("After");
    after->AddComponent<Recorder>();
    GameObject* gone = GameObject::Create("Gone");
    gone->AddComponent<Recorder>();
    // Fixed steps fall between these frames' updates: only the frame passes are compared.
    auto framePasses = [] {
        // Edits g_calls itself and returns a copy of what is left.
        std::erase_if(g_calls, [](const std::string& c) { return c.ends_with(".FixedUpdate"); });
        return g_calls;
    };
    // This frame gets the Start calls out of the way, so they do not appear in the logs compared
    // below.
    Engine::Tick(0.01f);
    before->SetActive(false);
    after->SetActive(false);
    g_calls.clear();

    // Woken later in the order: called in this same pass; earlier: from the next frame. One switched off
    // later in the order is not called.
    s->actions = {{before, true}, {after, true}, {gone, false}};
    Engine::Tick(0.01f);
    // Before sits ahead of S, so the Update pass has already gone by its place, but LateUpdate is
    // a separate pass that begins afterwards and does include it. After sits behind S and gets
    // both. Gone logs its OnDisable at the moment of the switch and then nothing more.
    EXPECT_EQ(framePasses(), (std::vector<std::string>{"S.Update", "Before.OnEnable", "After.OnEnable",
                                                 "Gone.OnDisable", "After.Update", "Before.LateUpdate",
                                                 "After.LateUpdate"}));
    g_calls.clear();
    Engine::Tick(0.01f);
    EXPECT_EQ(framePasses(), (std::vector<std::string>{"Before.Update", "S.Update", "After.Update", "Before.LateUpdate",
                                                 "After.LateUpdate"}));
}

TEST_F(ObjectModel, InactiveObjectWakesOnFirstActivationAndDisabledComponentGetsNoStart) {
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C", &parent->transform());
    // C keeps its own active flag; it is the inactive parent that holds back its callbacks, Awake
    // included.
    parent->SetActive(false);
    auto* r = child->AddComponent<Recorder>();
    EXPECT_TRUE(g_calls.empty());

    // Awake asks only that the object be active in its hierarchy, while OnEnable and Start also
    // need the component to be enabled. Disabling it here separates the two conditions.
    r->setEnabled(false);
    parent->SetActive(true);  // Awake even though disabled, no OnEnable
    Engine::Tick(0.02f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"C.Awake"}));
    g_calls.clear();

    // Awake was already spent while the component was disabled, so enabling gives OnEnable at once
    // and Start in the next tick, with no second Awake.
    r->setEnabled(true);
    Engine::Tick(0.02f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"C.OnEnable", "C.Start", "C.FixedUpdate", "C.Update", "C.LateUpdate"}));
}

TEST_F(ObjectModel, ActivationHoldWakesAFinishedHierarchy) {
    struct FindsSibling : Component {
        bool found = false;
        void Awake() override { found = GameObject::Find("Later") != nullptr; }
    };
    FindsSibling* f;
    {
        // While the hold is in scope, new objects do not wake; they do when it ends. Without it,
        // Awake would run inside AddComponent, before Later exists, and found would stay false.
        ActivationHold hold;
        f = GameObject::Create("First")->AddComponent<FindsSibling>();
        GameObject::Create("Later");
    }
    EXPECT_TRUE(f->found);
}

// Time left over from one frame carries into the next. 0.05 s gives two steps of 0.02 and leaves
// 0.01; the next 0.05 makes 0.06, which is three steps; the last 0.01 is too short for one, so
// only the frame count moves.
TEST_F(ObjectModel, FixedStepsFollowTheAccumulator) {
    struct Count : Component {
        int fixed = 0, frames = 0;
        void FixedUpdate() override {
            ++fixed;
            // During a fixed step deltaTime reads the step's length, not the 0.05 s of the frame
            // around it.
            EXPECT_FLOAT_EQ(Time::deltaTime(), 0.02f);
        }
        void Update() override { ++frames; }
    };
    auto* c = GameObject::Create("C")->AddComponent<Count>();
    // 0.05 s frames: two steps, then three (0.1 s in all = five steps).
    Engine::Tick(0.05f);
    EXPECT_EQ(c->fixed, 2);
    Engine::Tick(0.05f);
    EXPECT_EQ(c->fixed, 5);
    Engine::Tick(0.01f);
    EXPECT_EQ(c->fixed, 5);
    EXPECT_EQ(c->frames, 3);
    EXPECT_NEAR(Time::time(), 0.11f, 1e-5f);
    EXPECT_EQ(Time::frameCount(), 3);
}

TEST_F(ObjectModel, RefReadsNullOnceTheObjectIsDestroyedAtTheEndOfTheFrame) {
    GameObject* g = GameObject::Create("G");
    auto* r = g->AddComponent<Recorder>();
    Ref<GameObject> rg(g);
    Ref<Recorder> rr(r);
    // Made from a Ref of a derived type, and must turn null together with it.
    Ref<Component> base = rr;
    // Naming the object is enough to end its component too, so the references to either read null
    // after the tick.
    Destroy(g);
    EXPECT_TRUE(rg);  // still there until the frame ends
    EXPECT_EQ(GameObject::Find("G"), g);
    Engine::Tick(0.02f);
    EXPECT_FALSE(rg);
    EXPECT_FALSE(rr);
    EXPECT_TRUE(base == nullptr);
    EXPECT_EQ(GameObject::Find("G"), nullptr);
}

TEST_F(ObjectModel, DestroyTakesChildrenAndDelayedDestroyWaits) {
    GameObject* root = GameObject::Create("Root");
    GameObject* kid = GameObject::Create("Kid", &root->transform());
    Ref<GameObject> rk(kid);
    // The delay runs on engine time: after 0.4 s Kid is still there, and after 0.6 s the 0.5 s
    // have passed. Kid goes although only its parent was named, and the object count of 0 shows
    // that nothing stays behind.
    Destroy(root, 0.5f);
    Engine::RunSeconds(0.4f, 0.1f);
    EXPECT_TRUE(rk);
    Engine::RunSeconds(0.2f, 0.1f);
    EXPECT_FALSE(rk);
    EXPECT_EQ(Engine::ObjectCount(), 0);
}

TEST_F(ObjectModel, DestroyingAComponentLeavesItsObject) {
    GameObject* g = GameObject::Create("G");
    auto* r = g->AddComponent<Recorder>();
    Ref<Recorder> rr(r);
    // Given a component, Destroy removes that alone; like an object, it goes at the end of the
    // frame.
    Destroy(r);
    Engine::Tick(0.02f);
    EXPECT_FALSE(rr);
    EXPECT_EQ(g->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(GameObject::Find("G"), g);
}

// Kinds of component for the lookups by type: a family, an interface beside Component, and many
// unrelated kinds (more than a lookup remembers answers for).
struct Wheel : Component {};
struct DrivenWheel : Wheel {};
struct Steered {
    virtual ~Steered() = default;
};
struct SteeredWheel : DrivenWheel, Steered {};
// Each N makes a distinct type, so one template yields as many unrelated kinds as a test asks for.
template <int N>
struct Kind : Component {};

// The fold over the comma operator adds one component per number, from left to right.
template <int... N>
void AddKinds(GameObject* g, std::integer_sequence<int, N...>) {
    (g->AddComponent<Kind<N>>(), ...);
}

TEST_F(ObjectModel, ComponentLookupsByTypeGiveTheSameAnswersWhenAskedAgain) {
    GameObject* many = GameObject::Create("Many");
    // The sequence runs from 0 to 79, so Kind<79> is the last one added.
    AddKinds(many, std::make_integer_sequence<int, 80>{});
    GameObject* plain = GameObject::Create("Plain");
    Wheel* wheel = plain->AddComponent<Wheel>();
    GameObject* front = GameObject::Create("Front");
    SteeredWheel* steered = front->AddComponent<SteeredWheel>();
    // The second round asks the same questions when answers may already be remembered. A
    // remembered "no" has to hold as well as a remembered match, hence the null checks among them.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(many->GetComponent<Wheel>(), nullptr);
        EXPECT_EQ(many->GetComponents<Component>().size(), 80u);
        EXPECT_NE(many->GetComponent<Kind<79>>(), nullptr);
        EXPECT_EQ(many->GetComponents<Kind<42>>().size(), 1u);
        EXPECT_EQ(plain->GetComponent<Wheel>(), wheel);
        EXPECT_EQ(plain->GetComponent<DrivenWheel>(), nullptr);
        EXPECT_EQ(front->GetComponent<Wheel>(), steered);
        EXPECT_EQ(front->GetComponent<DrivenWheel>(), steered);
        // Steered is a second base beside the component one, so its part of the object can lie at
        // another address. The lookup must return the adjusted pointer, which is what the
        // static_cast gives.
        EXPECT_EQ(front->GetComponent<Steered>(), static_cast<Steered*>(steered));
        EXPECT_EQ(plain->GetComponent<Steered>(), nullptr);
    }
}

TEST_F(ObjectModel, FindByNameTagTypeAndChild) {
    GameObject* bus = GameObject::Create("Bus");
    bus->setTag("Player");
    GameObject* door = GameObject::Create("Door", &bus->transform());
    GameObject* lights = GameObject::Create("Lights", &bus->transform());
    GameObject* lamp = GameObject::Create("Lamp", &lights->transform());
    lamp->AddComponent<Recorder>();
    // Lamp is hidden by its parent from here on; its own active flag is untouched.
    lights->SetActive(false);

    EXPECT_EQ(GameObject::Find("Door"), door);
    EXPECT_EQ(GameObject::Find("Lamp"), nullptr);  // inactive objects are not found by name
    EXPECT_EQ(GameObject::FindWithTag("Player"), bus);
    EXPECT_EQ(bus->transform().Find("Lights"), &lights->transform());  // child lookups see inactive ones
    EXPECT_EQ(bus->transform().Find("Lights/Lamp"), &lamp->transform());
    // Children are indexed in the order they were created: Door is 0 and Lights is 1. An index
    // past the end gives null.
    EXPECT_EQ(bus->transform().GetChild(0), &door->transform());
    EXPECT_EQ(bus->transform().GetChild(2), nullptr);
    // By default the component searches skip inactive objects; passing true includes them.
    EXPECT_EQ(bus->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_NE(bus->GetComponentInChildren<Recorder>(true), nullptr);
    // The upward search begins at the object itself, so Lamp finds its own Recorder.
    EXPECT_EQ(lamp->GetComponentInParent<Recorder>(true), lamp->GetComponent<Recorder>());
    EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);
    EXPECT_NE(FindObjectOfType<Recorder>(true), nullptr);
}

TEST_F(ObjectModel, ReparentingKeepsWorldPlacementWhenAsked) {
    GameObject* a = GameObject::Create("A");
    a->transform().setPosition({10, 0, 0});
    // With this turn A's forward points along the world's +X and its right along -Z. B's world
    // offset from A, (0, 0, 5), therefore becomes (-5, 0, 0) in A's space.
    a->transform().setRotation(Quaternion::Euler(0, 90, 0));
    GameObject* b = GameObject::Create("B");
    b->transform().setPosition({10, 0, 5});

    b->transform().SetParent(&a->transform(), true);
    Vector3 p = b->transform().position();
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.z, 5, 1e-4);
    Vector3 local = b->transform().localPosition();  // 5 m ahead of A once A faces +X... behind its left
    EXPECT_NEAR(local.x, -5, 1e-4);
    EXPECT_NEAR(local.z, 0, 1e-4);

    // With false the local position is kept and the world one is not: (-5, 0, 0) is now read
    // without a parent.
    b->transform().SetParent(nullptr, false);
    EXPECT_NEAR(b->transform().position().x, -5, 1e-4);

    // Moving a parent moves its children.
    GameObject* c = GameObject::Create("C", &a->transform());
    c->transform().setLocalPosition({0, 0, 1});
    // A moves from x = 10 to 12, and C, one unit ahead of it, ends at 13.
    a->transform().Translate({0, 0, 2});  // along A's own forward (+X in the world)
    EXPECT_NEAR(c->transform().position().x, 13, 1e-4);
    EXPECT_NEAR(a->transform().eulerAngles().y, 90, 1e-3);
}

TEST_F(ObjectModel, InstantiateCopiesTheTemplateWithChildrenAndRemapsInnerReferences) {
    struct Holder : Component {
        Ref<GameObject> inner;
        int value = 0;
        // A plain copy of inner would still refer to the template's own Arrow. Remap points it at
        // the matching object in the copy; value needs no such step.
        void OnAfterClone(const CloneMap& map) override { map.Remap(inner); }
    };
    GameObject* tmpl = GameObject::CreateTemplate("Marker");
    GameObject* child = GameObject::Create("Arrow", &tmpl->transform());
    auto* h = tmpl->AddComponent<Holder>();
    h->inner = child;
    h->value = 7;
    tmpl->AddComponent<Recorder>();
    EXPECT_TRUE(g_calls.empty());  // templates never wake
    EXPECT_EQ(GameObject::Find("Marker"), nullptr);

    GameObject* parent = GameObject::Create("Map");
    // The parent is active and not part of a template, so the copy wakes before Instantiate
    // returns.
    GameObject* copy = Instantiate(tmpl, &parent->transform());
    EXPECT_EQ(copy->name(), "Marker(Clone)");
    EXPECT_EQ(copy->transform().parent(), &parent->transform());
    ASSERT_NE(copy->transform().Find("Arrow"), nullptr);
    auto* hc = copy->GetComponent<Holder>();
    EXPECT_EQ(hc->value, 7);
    EXPECT_EQ(hc->inner.get(), copy->transform().Find("Arrow")->gameObject());
    // Awake already logs the name with its suffix, so the copy is renamed before it wakes.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Marker(Clone).Awake", "Marker(Clone).OnEnable"}));
}

TEST_F(ObjectModel, EventsSubscribeAndUnsubscribeByHandlerOrToken) {
    struct Listener {
        int hits = 0;
        void On(int v) { hits += v; }
    };
    Event<int> e;
    Listener l;
    int lambdaHits = 0;
    // Lambdas cannot be compared with one another, so this handler is removed by its token, while
    // a member handler is found again by its object and method.
    auto token = e.Subscribe([&](int v) { lambdaHits += v; });
    e.Subscribe(&l, &Listener::On);
    e.Invoke(2);
    e.Unsubscribe(&l, &Listener::On);
    // Only the lambda is left: it has 2 + 3 = 5, the listener stays at 2, and the 4 sent later
    // reaches neither.
    e.Invoke(3);
    e.Unsubscribe(token);
    e.Invoke(4);
    EXPECT_EQ(l.hits, 2);
    EXPECT_EQ(lambdaHits, 5);
    EXPECT_EQ(e.size(), 0u);
}

}  // namespace
