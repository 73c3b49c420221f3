/*
 * Keeps a Bullet dynamics world in step with the scene and turns Bullet's contacts into component
 * callbacks. For registered colliders and bodies, SyncTransforms copies changed poses, shapes and
 * layers into Bullet, with solid convex colliders merged into their body's compound and the others
 * given objects of their own. FixedStep runs the whole cycle in order: sync, listeners, Bullet
 * step, write-back, listeners, contact comparison with the last step, delivery. Raycast and
 * OverlapSphere sync first unless a step is running or automatic syncing is off. Layers live in
 * one 32-by-32 bit matrix that pair filtering and reporting both read.
 */
#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <LinearMath/btTransformUtil.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsStepListener.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

namespace {

// What the user index of one of our Bullet objects says it is.
constexpr int kColliderObject = 1;  // user pointer: the Collider
constexpr int kBodyObject = 2;      // user pointer: the Rigidbody

// Rays longer than this lose too much precision in Bullet's single-precision arithmetic.
constexpr float kLongestRay = 100000.0f;

struct Pose {
    Vector3 position;
    Quaternion rotation;
};

// Per-axis tolerance for poses and scales: a change of 0.000005 counts as none, one of 0.00002 as
// a move. Callers leave the stored value alone while this holds, so slow drift adds up against it
// and gets through once it passes the limit.
bool Near(Vector3 a, Vector3 b) {
    return std::fabs(a.x - b.x) <= 1e-5f && std::fabs(a.y - b.y) <= 1e-5f && std::fabs(a.z - b.z) <= 1e-5f;
}

bool Near(Quaternion a, Quaternion b) {
    return std::fabs(a.x - b.x) <= 1e-6f && std::fabs(a.y - b.y) <= 1e-6f && std::fabs(a.z - b.z) <= 1e-6f &&
           std::fabs(a.w - b.w) <= 1e-6f;
}

Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// Layers become shift counts and matrix indices, which must lie in 0 to 31; anything outside falls
// back to layer 0, so 32 and -1 both give 0.
int ClampLayer(int layer) {
    return layer < 0 || layer > 31 ? 0 : layer;
}

// World pose of a collider's shape: its object's pose moved by the scaled centre.
Pose ColliderPose(const Transform& t, Vector3 center, Vector3 lossyScale) {
    // The centre is scaled before it is turned. An unrotated object at (10, 0, 0) with scale 2 and
    // centre (0, 1, 0) puts its shape at (10, 2, 0).
    const Quaternion q = t.rotation();
    return {t.position() + q * Vector3::Scale(center, lossyScale), q};
}

// pose in the frame of (framePosition, frameRotation).
Pose Relative(Vector3 framePosition, Quaternion frameRotation, const Pose& pose) {
    const Quaternion inv = frameRotation.inverse();
    return {inv * (pose.position - framePosition), (inv * pose.rotation).normalized()};
}

}  // namespace

// ---- state ----

struct PhysicsWorld::PairEntry {
    std::uint64_t lowId = 0, highId = 0;  // instance ids of the two colliders, the lower first
    Collider* low = nullptr;
    Collider* high = nullptr;
    bool trigger = false;
    const btPersistentManifold* manifold = nullptr;  // while collecting only

    bool SameKey(const PairEntry& o) const { return lowId == o.lowId && highId == o.highId; }
    // Orders by low id, then high id: (3, 9) comes before (3, 12), and both before (4, 1).
    // CollectContacts walks two lists in step and depends on both being sorted this way.
    bool KeyBefore(const PairEntry& o) const {
        return lowId != o.lowId ? lowId < o.lowId : highId < o.highId;
    }
};

namespace {
// A callback to be made once the step is over. The colliders are held by Ref because an earlier
// callback may destroy them before this event is reached.
struct ContactEvent {
    enum class Kind { TriggerExit, TriggerEnter, CollisionEnter };
    Kind kind;
    Ref<Collider> a, b;
    Vector3 relativeVelocity;            // of b relative to a
    std::vector<ContactPoint> contacts;  // seen from a
};
}  // namespace

// The world keeps raw pointers to the four parts declared before it. Members are destroyed in
// reverse order, so it goes before they do; Reset follows the same order by hand.
struct PhysicsWorld::State {
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::unique_ptr<PairFilter> filter;

    Vector3 gravity{0.0f, -9.81f, 0.0f};
    // Bit j of collides[i] is set when layers i and j collide.
    std::array<std::uint32_t, 32> collides{};
    bool matrixChanged = false;

    std::vector<Collider*> colliders;  // active, enabled colliders (a leaver's place goes to the last)
    // What a sync must look at: the colliders on each watched transform, those touched since.
    std::unordered_map<const Transform*, std::vector<Collider*>> onTransform;
    std::vector<Collider*> touched;
    std::vector<Collider*> due;  // scratch
    std::uint64_t syncedBodies = ~0ull, syncedLayers = ~0ull;
    std::vector<Rigidbody*> bodies;    // active, enabled bodies in registration order
    std::unordered_map<const GameObject*, Rigidbody*> bodyOf;
    std::uint64_t bodiesVersion = 0;  // raised whenever a body comes or goes
    std::vector<PhysicsStepListener*> listeners;

    std::vector<PairEntry> pairs;    // touching after the last step, sorted by key, one per pair
    std::vector<PairEntry> current;  // scratch: this step's entries, one or more per pair
    std::vector<PairEntry> next;     // scratch
    std::vector<ContactEvent> events;
};

namespace {
// The collision matrix, for Bullet's global compound callbacks.
const std::array<std::uint32_t, 32>* g_collides = nullptr;
}  // namespace

// Decides which Bullet objects may become a pair in the broadphase: the same rules as reporting, so no
// narrowphase work is spent on pairs that can never matter.
struct PhysicsWorld::PairFilter : btOverlapFilterCallback {
    explicit PairFilter(PhysicsWorld* w) : world(w) {}
    PhysicsWorld* world;

    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        Rigidbody* bodyA = nullptr;
        Rigidbody* bodyB = nullptr;
        std::uint32_t layersA = 0, layersB = 0;
        if (!Describe(a, bodyA, layersA) || !Describe(b, bodyB, layersB)) {
            // Someone else's object: Bullet's own group test.
            return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) != 0 &&
                   (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) != 0;
        }
        // Two objects without a body are scenery or fixed triggers, whose overlaps are not
        // reported. The next test keeps a rider from meeting the body that carries it.
        if (!bodyA && !bodyB) return false;
        if (bodyA && bodyA == bodyB) return false;
        return world->LayersMeet(layersA, layersB);
    }

    // Fills in the body and layers an object stands for. A collider's own object has a single bit;
    // a body has the union of its children's bits, so children on layers 3 and 5 give 0x28. A body
    // without solid children has no bits and therefore pairs with nothing. The layers are those
    // placed by the last sync, not the objects' current ones.
    static bool Describe(const btCollisionObject* o, Rigidbody*& body, std::uint32_t& layers) {
        if (o->getUserIndex() == kColliderObject) {
            auto* c = static_cast<Collider*>(o->getUserPointer());
            body = c->body_;
            layers = 1u << c->placedLayer_;
            return true;
        }
        if (o->getUserIndex() == kBodyObject) {
            body = static_cast<Rigidbody*>(o->getUserPointer());
            layers = body->layerBits_;
            return true;
        }
        return false;
    }
};

// ---- lifetime ----

PhysicsWorld& PhysicsWorld::Get() {
    // Never destroyed: components torn down at exit still unregister from it.
    static PhysicsWorld* w = [] {
        auto* p = new PhysicsWorld();
        Engine::AddService(p, kServiceOrder);
        ProcessState::OnReset("physics", [p] {
            p->Reset();
            Engine::AddService(p, kServiceOrder);
        });
        return p;
    }();
    return *w;
}

PhysicsWorld::PhysicsWorld() : s_(std::make_unique<State>()) {
    // The compound callbacks are plain functions without an object to ask, so they reach the
    // matrix through this pointer. It stays valid across resets because Reset refills the State's
    // matrix in place.
    g_collides = &s_->collides;
    Reset();
}

PhysicsWorld::~PhysicsWorld() = default;

// Rebuilds Bullet from nothing and returns gravity, the layer matrix and automatic syncing to
// their defaults. Leftover colliders and bodies must be unregistered while the old world still
// exists, because that takes their objects out of it.
void PhysicsWorld::Reset() {
    State& s = *s_;
    // Objects are normally gone by now (the reset runs after the scene is cleared); take out any left.
    while (!s.colliders.empty()) Unregister(s.colliders.back());
    while (!s.bodies.empty()) Unregister(s.bodies.back());

    s.world.reset();
    s.solver.reset();
    s.broadphase.reset();
    s.dispatcher.reset();
    s.config.reset();

    // Bullet's pools are made whole up front, 4,096 contact manifolds and pair algorithms each (~4 MB);
    // a level peaks at ~60 manifolds and ~80 pairs. Beyond the pools Bullet takes memory from the heap,
    // with the same results.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = 512;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    s.config = std::make_unique<btDefaultCollisionConfiguration>(pools);
    s.dispatcher = std::make_unique<btCollisionDispatcher>(s.config.get());
    s.broadphase = std::make_unique<btDbvtBroadphase>();
    // A moving box is fattened ahead of its motion, so it leaves its place in the tree (and is tested
    // against the city again) every few steps rather than at every one.
    s.broadphase->m_prediction = 1.0f;
    s.solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    s.world = std::make_unique<btDiscreteDynamicsWorld>(s.dispatcher.get(), s.broadphase.get(),
                                                        s.solver.get(), s.config.get());
    // In place before any object is added, because Bullet consults the filter when it creates a
    // pair and does not ask again about pairs it already has.
    s.filter = std::make_unique<PairFilter>(this);
    s.world->getPairCache()->setOverlapFilterCallback(s.filter.get());
    // Static scenery never moves by itself; we refresh its boxes when the game moves it.
    s.world->setForceUpdateAllAabbs(false);
    gCompoundChildShapePairCallback = &PhysicsWorld::ChildPairAllowed;
    gCompoundCompoundChildShapePairCallback = &PhysicsWorld::ChildPairAllowed;

    s.gravity = {0.0f, -9.81f, 0.0f};
    s.world->setGravity(ToBullet(s.gravity));
    s.collides.fill(0xFFFFFFFFu);
    s.matrixChanged = false;
    s.bodyOf.clear();
    s.onTransform.clear();
    s.touched.clear();
    s.syncedBodies = s.syncedLayers = ~0ull;
    s.listeners.clear();
    s.pairs.clear();
    s.current.clear();
    s.next.clear();
    s.events.clear();
    autoSync_ = true;
    inStep_ = false;
    steps_ = 0;
}

btDiscreteDynamicsWorld* PhysicsWorld::bulletWorld() const {
    return s_->world.get();
}

int PhysicsWorld::contactPairCount() const {
    return static_cast<int>(s_->pairs.size());
}

Vector3 PhysicsWorld::gravity() const {
    return s_->gravity;
}

void PhysicsWorld::setGravity(Vector3 g) {
    s_->gravity = g;
    s_->world->setGravity(ToBullet(g));
    // Bullet only updates awake bodies; sleeping ones must fall the same way when they wake.
    for (Rigidbody* b : s_->bodies) b->ApplyGravityFlag();
}

// ---- collision matrix ----

void PhysicsWorld::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) return;
    auto& m = s_->collides;
    const std::uint32_t bit1 = 1u << layer1, bit2 = 1u << layer2;
    // The matrix is kept symmetric, so one row tells the state of both. Ignoring layers 3 and 5
    // clears bit 5 (0x20) in row 3 and bit 3 (0x08) in row 5; calling it again changes nothing and
    // asks for no refresh.
    const bool was = (m[static_cast<std::size_t>(layer1)] & bit2) == 0;
    if (was == ignore) return;
    if (ignore) {
        m[static_cast<std::size_t>(layer1)] &= ~bit2;
        m[static_cast<std::size_t>(layer2)] &= ~bit1;
    } else {
        m[static_cast<std::size_t>(layer1)] |= bit2;
        m[static_cast<std::size_t>(layer2)] |= bit1;
    }
    s_->matrixChanged = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layer1, int layer2) const {
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) return false;
    return (s_->collides[static_cast<std::size_t>(layer1)] & (1u << layer2)) == 0;
}

bool PhysicsWorld::LayersMeet(std::uint32_t layersA, std::uint32_t layersB) const {
    // Visits the set bits alone: the update clears the lowest one, so 0x28 yields layer 3, then
    // layer 5, then stops. An empty mask on either side meets nothing.
    for (std::uint32_t bits = layersA; bits; bits &= bits - 1) {
        const int l = __builtin_ctz(bits);
        if (s_->collides[static_cast<std::size_t>(l)] & layersB) return true;
    }
    return false;
}

// Filters single children inside compounds. The broadphase accepts a whole body if any of its
// layers meets the other side, so children on the remaining layers must be turned away here.
// Shapes without a collider in their user pointer are let through.
bool PhysicsWorld::ChildPairAllowed(const btCollisionShape* a, const btCollisionShape* b) {
    auto* ca = static_cast<const Collider*>(a->getUserPointer());
    auto* cb = static_cast<const Collider*>(b->getUserPointer());
    if (!ca || !cb || !g_collides) return true;
    return ((*g_collides)[static_cast<std::size_t>(ca->placedLayer_)] & (1u << cb->placedLayer_)) != 0;
}

// The last word on whether a contact is reported, by collider rather than by body. It reads the
// matrix as it is now, so an edit made by a listener during the step counts at once, before the
// pairs are refreshed.
bool PhysicsWorld::PairReports(const Collider* a, const Collider* b) const {
    if (!a->body_ && !b->body_) return false;
    if (a->body_ && a->body_ == b->body_) return false;
    return (s_->collides[static_cast<std::size_t>(a->placedLayer_)] & (1u << b->placedLayer_)) != 0;
}

void PhysicsWorld::RefreshAllPairs() {
    // Bullet stores accepted pairs and does not ask the filter about them again, hence the removal
    // and re-adding. The list of touching pairs is left alone, so a contact that continues is not
    // announced again, but sleeping dynamic bodies come back awake through AddBody.
    State& s = *s_;
    // Every reported pair has a body on one side, so re-adding the bodies and what rides on them re-runs
    // the filter on every pair that could exist.
    for (Collider* c : s.colliders)
        if (c->objectInWorld_) {
            s.world->removeCollisionObject(c->object_.get());
            s.world->addCollisionObject(c->object_.get(), 1, -1);
        }
    for (Rigidbody* b : s.bodies)
        if (b->inWorld_) {
            RemoveBody(b);
            AddBody(b);
        }
}

// ---- listeners ----

void PhysicsWorld::AddStepListener(PhysicsStepListener* l) {
    if (!l || std::find(s_->listeners.begin(), s_->listeners.end(), l) != s_->listeners.end()) return;
    s_->listeners.push_back(l);
}

void PhysicsWorld::RemoveStepListener(PhysicsStepListener* l) {
    // Cleared rather than erased: the list may be being walked.
    for (auto& e : s_->listeners)
        if (e == l) e = nullptr;
}

// ---- registration ----

void PhysicsWorld::Register(Collider* c) {
    if (c->registered_) return;
    c->registered_ = true;
    c->registryIndex_ = static_cast<int>(s_->colliders.size());
    s_->colliders.push_back(c);
    Transform& t = c->transform();
    t.Watch();
    s_->onTransform[&t].push_back(c);
    Touch(c);
}

void PhysicsWorld::Touch(Collider* c) {
    if (c->touched_) return;
    c->touched_ = true;
    s_->touched.push_back(c);
}

void PhysicsWorld::Unregister(Collider* c) {
    if (!c->registered_) return;
    // Detaching comes first, while body_ and childIndex_ still tell where the collider sits.
    // Forgetting its pairs means no exit is reported for it, and a collider registered again
    // inside a trigger gets a fresh enter.
    DetachCollider(c);
    ForgetPairs(c);
    auto& list = s_->colliders;
    const auto i = static_cast<std::size_t>(c->registryIndex_);
    // The last collider fills the gap and takes over the index: removing index 1 of 5 moves the
    // one at 4 to 1. If the collider is itself the last, it is copied onto itself, which is why
    // its index is set to -1 afterwards.
    list[i] = list.back();
    list[i]->registryIndex_ = c->registryIndex_;
    list.pop_back();
    c->registered_ = false;
    c->registryIndex_ = -1;
    Transform& t = c->transform();
    t.Unwatch();
    if (auto it = s_->onTransform.find(&t); it != s_->onTransform.end()) {
        std::erase(it->second, c);
        if (it->second.empty()) s_->onTransform.erase(it);
    }
    if (c->touched_) {
        c->touched_ = false;
        std::erase(s_->touched, c);
    }
}

void PhysicsWorld::Register(Rigidbody* b) {
    if (b->registered_) return;
    b->registered_ = true;
    b->registryIndex_ = static_cast<int>(s_->bodies.size());
    s_->bodies.push_back(b);
    s_->bodyOf.emplace(b->gameObject(), b);
    // Makes the next sync look at every collider, since those below this object may now belong to
    // the new body.
    ++s_->bodiesVersion;
    b->shapeDirty_ = true;
}

void PhysicsWorld::Unregister(Rigidbody* b) {
    if (!b->registered_) return;
    State& s = *s_;
    if (b->inWorld_) RemoveBody(b);
    // Its colliders turn static (or join another body) at the next sync.
    for (Collider* c : b->children_) {
        // Cleared by hand rather than through DetachCollider, which would erase from the list
        // being walked.
        c->placed_ = false;
        c->body_ = nullptr;
        c->childIndex_ = -1;
    }
    for (Collider* c : b->riders_) {
        RemoveOwnObject(c);
        c->placed_ = false;
        c->body_ = nullptr;
    }
    b->children_.clear();
    b->riders_.clear();
    // The compound holds raw pointers to shapes owned by the colliders; it must not keep them once
    // the links are gone.
    while (b->compound_->getNumChildShapes() > 0)
        b->compound_->removeChildShapeByIndex(b->compound_->getNumChildShapes() - 1);
    if (auto it = s.bodyOf.find(b->gameObject()); it != s.bodyOf.end() && it->second == b) s.bodyOf.erase(it);
    const auto i = static_cast<std::size_t>(b->registryIndex_);
    s.bodies[i] = s.bodies.back();
    s.bodies[i]->registryIndex_ = b->registryIndex_;
    s.bodies.pop_back();
    b->registered_ = false;
    b->registryIndex_ = -1;
    b->shapeDirty_ = true;
    ++s.bodiesVersion;
}

void PhysicsWorld::ForgetPairs(const Collider* c) {
    std::erase_if(s_->pairs, [c](const PairEntry& p) { return p.low == c || p.high == c; });
}

Rigidbody* PhysicsWorld::FindBody(const GameObject* g) const {
    const auto& map = s_->bodyOf;
    if (map.empty()) return nullptr;
    // Starts at the object itself and climbs to the root, so the nearest body wins: a wheel under
    // a door under a car finds the door's body if it has one, otherwise the car's.
    for (const Transform* t = &g->transform(); t; t = t->parent())
        if (auto it = map.find(t->gameObject()); it != map.end()) return it->second;
    return nullptr;
}

// Names the collider behind a Bullet object and the part index of a contact or ray hit. A
// collider's own object ignores the index, which may be a triangle's. For a body the index picks
// the child; if it is out of range, as with -1, a single child is still unambiguous, but with
// three children the answer is null.
Collider* PhysicsWorld::ColliderAt(const btCollisionObject* o, int childIndex) {
    if (o->getUserIndex() == kColliderObject) return static_cast<Collider*>(o->getUserPointer());
    if (o->getUserIndex() != kBodyObject) return nullptr;
    auto* compound = static_cast<const btCompoundShape*>(o->getCollisionShape());
    if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) {
        if (compound->getNumChildShapes() != 1) return nullptr;
        childIndex = 0;
    }
    return static_cast<Collider*>(compound->getChildShape(childIndex)->getUserPointer());
}

// ---- sync: colliders ----

void PhysicsWorld::SyncTransforms() {
    State& s = *s_;
    if (s.matrixChanged) {
        s.matrixChanged = false;
        RefreshAllPairs();
    }
    // Requested moves first, so what rides on a body follows it in this same sync.
    for (Rigidbody* b : s.bodies) {
        // Written to the transform rather than to Bullet; SyncBodyPose below carries it over, as a
        // teleport for a dynamic body and as a sweep for a kinematic one.
        if (b->hasMovePosition_) b->transform().setPosition(b->movePosition_);
        if (b->hasMoveRotation_) b->transform().setRotation(b->moveRotation_);
        b->hasMovePosition_ = b->hasMoveRotation_ = false;
    }
    // Most of a city stays put: only the colliders on transforms that moved, and those touched, are looked
    // at, in the registry's order as a walk over all would meet them (the order Bullet hears of changes
    // shapes its results). A body that came or went, or a layer change, has every collider looked at.
    const std::vector<Transform*> moved = Transform::TakeMoved();
    // The flags drop before the walk, so a collider touched while it runs is queued again for the
    // next sync.
    for (Collider* c : s.touched) c->touched_ = false;
    if (s.syncedBodies != s.bodiesVersion || s.syncedLayers != GameObject::layerVersion()) {
        s.syncedBodies = s.bodiesVersion;
        s.syncedLayers = GameObject::layerVersion();
        s.touched.clear();
        for (std::size_t i = 0; i < s.colliders.size(); ++i) SyncCollider(s.colliders[i]);
    } else {
        std::vector<Collider*>& due = s.due;
        due.swap(s.touched);
        s.touched.clear();
        for (const Transform* t : moved)
            if (auto it = s.onTransform.find(t); it != s.onTransform.end())
                due.insert(due.end(), it->second.begin(), it->second.end());
        // A collider may be both touched and on a moved transform: indices 7 and 7, 2 sort to 2,
        // 7, 7, and unique leaves 2, 7. Equal pointers end up as neighbours because indices are
        // distinct.
        std::sort(due.begin(), due.end(),
                  [](const Collider* a, const Collider* b) { return a->registryIndex_ < b->registryIndex_; });
        due.erase(std::unique(due.begin(), due.end()), due.end());
        for (Collider* c : due) SyncCollider(c);
        due.clear();
    }
    // Bodies wait until all colliders are handled, so a body with several changed children is
    // rebuilt once, with its full list.
    for (Rigidbody* b : s.bodies) {
        if (b->shapeDirty_ || !b->inWorld_) RebuildBody(b);
        SyncBodyPose(b);
    }
}

void PhysicsWorld::SyncCollider(Collider* c) {
    GameObject* g = c->gameObject();
    const Transform& t = g->transform();
    const bool trigger = c->isTrigger_;
    const int layer = ClampLayer(g->layer());
    // Most of a city stays put: nothing to do unless the placement, the hierarchy's bodies or a setting
    // changed since the last sync.
    if (c->placed_ && c->seenPlacement_ == t.placementVersion() && c->seenBodies_ == s_->bodiesVersion &&
        c->builtVersion_ == c->shapeVersion_ && trigger == c->placedTrigger_ && layer == c->placedLayer_)
        return;
    SyncColliderFully(c, t, trigger, layer);
    // Read after the placement was taken: any later change raises it.
    c->seenPlacement_ = t.placementVersion();
    c->seenBodies_ = s_->bodiesVersion;
}

// Decides where a collider lives in Bullet. A solid convex one under a body becomes a child of the
// body's compound; a trigger or concave one under a body rides along as its own kinematic object;
// one without a body is a static object of its own. A change of shape, scale, body, kind or layer
// takes it out and places it anew, while plain movement only updates its pose.
void PhysicsWorld::SyncColliderFully(Collider* c, const Transform& t, bool trigger, int layer) {
    Rigidbody* body = FindBody(c->gameObject());
    const bool child = body && !trigger && !c->isConcave();
    const Vector3 lossy = t.lossyScale();
    // Shapes are built to the size of the scale and leave out mirroring, which the centre still
    // follows: with x scale -2 and centre x 0.5 the shape is built for 2 and sits at -1.
    const Vector3 scale = Abs(lossy);
    const bool reshape = c->builtVersion_ != c->shapeVersion_ || !Near(scale, c->builtScale_);

    if (c->placed_ && (reshape || body != c->body_ || child != (c->childIndex_ >= 0) ||
                       trigger != c->placedTrigger_ || layer != c->placedLayer_)) {
        // A trigger that turns solid (or back) starts over: its old overlaps say nothing about contacts.
        if (trigger != c->placedTrigger_) ForgetPairs(c);
        // Has to happen before the shape is replaced below, as Bullet would otherwise go on using
        // a freed one.
        DetachCollider(c);
    }
    if (reshape) {
        c->shape_ = c->BuildShape(scale);
        if (c->shape_) c->shape_->setUserPointer(c);
        c->builtVersion_ = c->shapeVersion_;
        c->builtScale_ = scale;
    }
    // Without a shape the collider stays unplaced, and since the built version and scale are
    // already recorded, building is not tried again until one of them changes.
    if (!c->shape_) return;

    const Pose world = ColliderPose(t, c->center_, lossy);
    if (!c->placed_) {
        c->placed_ = true;
        // Set before AddOwnObject runs: it takes the object's flags from these fields, and adding
        // the object makes the filter read them.
        c->body_ = body;
        c->placedTrigger_ = trigger;
        c->placedLayer_ = layer;
        if (child) {
            const Transform& bt = body->transform();
            const Pose local = Relative(bt.position(), bt.rotation(), world);
            c->posePosition_ = local.position;
            c->poseRotation_ = local.rotation;
            c->childIndex_ = static_cast<int>(body->children_.size());
            body->children_.push_back(c);
            body->shapeDirty_ = true;
        } else {
            c->childIndex_ = -1;
            if (body) body->riders_.push_back(c);
            AddOwnObject(c, world.position, world.rotation);
        }
        return;
    }

    if (c->childIndex_ >= 0) {
        // A child moved on its body (a door, a sensor set by the game).
        const Transform& bt = body->transform();
        const Pose local = Relative(bt.position(), bt.rotation(), world);
        // A driving body changes the world pose of its children but not their pose on the body, so
        // such visits end here.
        if (Near(local.position, c->posePosition_) && Near(local.rotation, c->poseRotation_)) return;
        c->posePosition_ = local.position;
        c->poseRotation_ = local.rotation;
        // With a rebuild pending, childIndex_ may not match the compound, and the rebuild reads
        // the stored pose anyway. Otherwise the child is moved in place: at (0, 1, 0) on a body
        // with its mass centre at (0, 0.4, 0) it goes to (0, 0.6, 0) in the compound. The mass
        // centre itself is not worked out again here.
        if (!body->shapeDirty_) {
            body->compound_->updateChildTransform(
                c->childIndex_, ToBullet(local.position - body->centerOfMass_, local.rotation), true);
            if (body->inWorld_) s_->world->updateSingleAabb(body->body_.get());
        }
        return;
    }
    if (Near(world.position, c->posePosition_) && Near(world.rotation, c->poseRotation_)) return;
    c->posePosition_ = world.position;
    c->poseRotation_ = world.rotation;
    const btTransform bt = ToBullet(world.position, world.rotation);
    c->object_->setWorldTransform(bt);
    c->object_->setInterpolationWorldTransform(bt);
    s_->world->updateSingleAabb(c->object_.get());
}

void PhysicsWorld::DetachCollider(Collider* c) {
    if (!c->placed_) return;
    if (c->childIndex_ >= 0) {
        Rigidbody* b = c->body_;
        // Out of the compound at once: the shape may be freed before the next rebuild.
        if (c->shape_) b->compound_->removeChildShape(c->shape_.get());
        std::erase(b->children_, c);
        b->shapeDirty_ = true;
    } else {
        RemoveOwnObject(c);
        if (c->body_) std::erase(c->body_->riders_, c);
    }
    c->placed_ = false;
    c->body_ = nullptr;
    c->childIndex_ = -1;
}

void PhysicsWorld::AddOwnObject(Collider* c, Vector3 position, Quaternion rotation) {
    if (!c->object_) c->object_ = std::make_unique<btCollisionObject>();
    btCollisionObject* o = c->object_.get();
    o->setCollisionShape(c->shape_.get());
    int flags = c->body_ ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c->placedTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o->setCollisionFlags(flags);
    o->setUserPointer(c);
    o->setUserIndex(kColliderObject);
    const btTransform t = ToBullet(position, rotation);
    o->setWorldTransform(t);
    o->setInterpolationWorldTransform(t);
    // Static scenery sleeps (no work against sleeping bodies); triggers and riders stay awake so they see
    // sleeping bodies come and go.
    o->forceActivationState(!c->body_ && !c->placedTrigger_ ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    // Group 1 and mask -1 let the object through Bullet's own group test; PairFilter decides by
    // layer for objects that carry our user index.
    s_->world->addCollisionObject(o, 1, -1);
    c->objectInWorld_ = true;
    c->posePosition_ = position;
    c->poseRotation_ = rotation;
}

void PhysicsWorld::RemoveOwnObject(Collider* c) {
    if (!c->objectInWorld_) return;
    s_->world->removeCollisionObject(c->object_.get());
    c->objectInWorld_ = false;
}

// ---- sync: bodies ----

void PhysicsWorld::RebuildBody(Rigidbody* b) {
    // The compound must not change while the body is in the world, where cached pairs were made
    // for its former children.
    if (b->inWorld_) RemoveBody(b);
    btCompoundShape* compound = b->compound_.get();
    while (compound->getNumChildShapes() > 0)
        compound->removeChildShapeByIndex(compound->getNumChildShapes() - 1);

    if (!b->centerOfMassSet_) {
        // Volume-weighted centre of the solid shapes.
        Vector3 sum{};
        float volume = 0.0f;
        // Weighs each shape by its axis-aligned box in its own frame, not by its true volume:
        // boxes of volume 1 at x = 0 and 3 at x = 4 put the centre at x = 3. The small minimum
        // keeps a flat shape from adding zero volume; a body without children gets the origin.
        for (Collider* c : b->children_) {
            btVector3 lo, hi;
            c->shape_->getAabb(btTransform::getIdentity(), lo, hi);
            const btVector3 d = hi - lo;
            const float v = std::max(d.x() * d.y() * d.z(), 1e-9f);
            sum += c->posePosition_ * v;
            volume += v;
        }
        b->centerOfMass_ = volume > 0.0f ? sum / volume : Vector3{};
    }
    std::uint32_t layers = 0;
    for (std::size_t i = 0; i < b->children_.size(); ++i) {
        Collider* c = b->children_[i];
        c->childIndex_ = static_cast<int>(i);
        compound->addChildShape(ToBullet(c->posePosition_ - b->centerOfMass_, c->poseRotation_),
                                c->shape_.get());
        layers |= 1u << c->placedLayer_;
    }
    // Needed before AddBody, because adding the body makes the filter ask for its layers.
    b->layerBits_ = layers;
    b->shapeDirty_ = false;
    AddBody(b);
}

void PhysicsWorld::ConfigureBody(Rigidbody* b) {
    btRigidBody* r = b->body_.get();
    // Read before and written after setMassProps, which sets or clears the static flag itself
    // according to the mass; for a kinematic body that flag has to go again.
    int flags = r->getCollisionFlags();
    if (b->isKinematic_) {
        r->setMassProps(0.0f, btVector3(0, 0, 0));
        // Kinematic, not static: Bullet then keeps it awake, moves its box and derives its velocity.
        flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
        btVector3 inertia(0, 0, 0);
        if (b->compound_->getNumChildShapes() > 0) b->compound_->calculateLocalInertia(b->mass_, inertia);
        r->setMassProps(b->mass_, inertia);
        flags &= ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    r->setCollisionFlags(flags);
    r->updateInertiaTensor();
    b->ApplyDamping();
    b->ApplyFactors();
}

void PhysicsWorld::AddBody(Rigidbody* b) {
    ConfigureBody(b);
    btRigidBody* r = b->body_.get();
    const Transform& t = b->transform();
    const Vector3 p = t.position();
    const Quaternion q = t.rotation();
    // Bullet's body origin is the mass centre, while the object's is its own: an upright object at
    // (0, 1, 0) with the centre at (0, 0.5, 0) is placed at (0, 1.5, 0). WriteBack takes the
    // offset off again.
    const btTransform bt = ToBullet(p + q * b->centerOfMass_, q);
    r->setWorldTransform(bt);
    r->setInterpolationWorldTransform(bt);
    r->setUserPointer(b);
    r->setUserIndex(kBodyObject);
    s_->world->addRigidBody(r, 1, -1);
    r->forceActivationState(b->isKinematic_ ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    r->setDeactivationTime(0.0f);
    // After the add, because addRigidBody gives the body the world's gravity.
    b->ApplyGravityFlag();
    b->inWorld_ = true;
    b->writtenPosition_ = p;
    b->writtenRotation_ = q;
    b->seenPlacement_ = t.placementVersion();
}

void PhysicsWorld::RemoveBody(Rigidbody* b) {
    if (!b->inWorld_) return;
    s_->world->removeRigidBody(b->body_.get());
    b->inWorld_ = false;
}

void PhysicsWorld::SyncBodyPose(Rigidbody* b) {
    const Transform& t = b->transform();
    if (t.placementVersion() == b->seenPlacement_) return;
    const Vector3 p = t.position();
    const Quaternion q = t.rotation();
    b->seenPlacement_ = t.placementVersion();
    if (Near(p, b->writtenPosition_) && Near(q, b->writtenRotation_)) return;
    btRigidBody* r = b->body_.get();
    const btTransform bt = ToBullet(p + q * b->centerOfMass_, q);
    r->setWorldTransform(bt);
    // A kinematic body keeps its former interpolation pose. FixedStep derives its velocity from
    // the difference: 0.1 m moved before a step of 0.02 s gives 5 m/s. A dynamic body gets both
    // poses and keeps the velocity it had.
    if (!b->isKinematic_) {
        // The game placed a dynamic body: a teleport, not a sweep.
        r->setInterpolationWorldTransform(bt);
        r->activate(true);
    }
    s_->world->updateSingleAabb(r);
    b->writtenPosition_ = p;
    b->writtenRotation_ = q;
}

void PhysicsWorld::WriteBack() {
    for (Rigidbody* b : s_->bodies) {
        if (!b->inWorld_ || b->isKinematic_) continue;
        btRigidBody* r = b->body_.get();
        // Asleep before and after the step means unmoved. A body that fell asleep during it still
        // gets its last pose written.
        if (!b->awakeBeforeStep_ && !r->isActive()) continue;
        const btTransform& bt = r->getWorldTransform();
        const Quaternion q = FromBullet(bt.getRotation()).normalized();
        Transform& t = b->transform();
        t.SetPositionAndRotation(FromBullet(bt.getOrigin()) - q * b->centerOfMass_, q);
        // Read back rather than copied, as the transform may return slightly different values
        // after storing them; the next sync compares against what it will read.
        b->writtenPosition_ = t.position();
        b->writtenRotation_ = t.rotation();
        b->seenPlacement_ = t.placementVersion();
    }
}

// ---- the step ----

void PhysicsWorld::FixedStep(float dt) {
    // A zero or negative dt does nothing: no sync, no listeners and no step counted.
    if (dt <= 0.0f) return;
    State& s = *s_;
    // Keeps queries made by listeners from syncing in the middle of the step.
    inStep_ = true;
    SyncTransforms();
    // Walked by index because a listener may add another, which can reallocate the list; removed
    // ones are null until the erase after the second walk.
    for (std::size_t i = 0; i < s.listeners.size(); ++i)
        if (PhysicsStepListener* l = s.listeners[i]) l->BeforePhysicsStep(dt);

    for (Rigidbody* b : s.bodies) {
        // Motion is noted before the solver changes it, so a collision reports the speed of the
        // approach and not what is left after the impact.
        btRigidBody* r = b->body_.get();
        b->awakeBeforeStep_ = r->isActive();
        b->stepCenter_ = FromBullet(r->getWorldTransform().getOrigin());
        if (b->isKinematic_) {
            btVector3 v, w;
            btTransformUtil::calculateVelocity(r->getInterpolationWorldTransform(), r->getWorldTransform(),
                                               dt, v, w);
            b->stepVelocity_ = FromBullet(v);
            b->stepAngularVelocity_ = FromBullet(w);
        } else {
            b->stepVelocity_ = FromBullet(r->getLinearVelocity());
            b->stepAngularVelocity_ = FromBullet(r->getAngularVelocity());
        }
    }
    // Bullet keeps a pair's old points while the shapes slide along the contact normal, so an overlap that
    // has ended can linger for steps. Trigger pairs give nothing to the solver: they start each step empty
    // and hold only what this step finds. (Trigger objects never sleep, so every one of their pairs is
    // tested again.)
    btDispatcher* d = s.dispatcher.get();
    for (int i = 0, n = d->getNumManifolds(); i < n; ++i) {
        btPersistentManifold* m = d->getManifoldByIndexInternal(i);
        if ((m->getBody0()->getCollisionFlags() | m->getBody1()->getCollisionFlags()) &
            btCollisionObject::CF_NO_CONTACT_RESPONSE)
            m->clearManifold();
    }
    // One Bullet step of exactly dt: no substeps, no interpolation.
    s.world->stepSimulation(dt, 0, dt);
    WriteBack();

    for (std::size_t i = 0; i < s.listeners.size(); ++i)
        if (PhysicsStepListener* l = s.listeners[i]) l->AfterPhysicsStep(dt);
    std::erase(s.listeners, nullptr);

    CollectContacts();
    ++steps_;
    // Lowered before delivery, so with automatic syncing on, a raycast in a callback sees what
    // earlier callbacks moved.
    inStep_ = false;
    DeliverContacts();
}

// ---- contacts ----

void PhysicsWorld::CollectContacts() {
    // Compares the pairs touching now with those of the last step. Manifolds give entries, which
    // are sorted by key and merged against the previous sorted list: a new key is an enter, a
    // missing one an exit, a shared one continues silently. Exits are reported for triggers alone.
    State& s = *s_;
    auto& cur = s.current;
    cur.clear();
    btDispatcher* d = s.dispatcher.get();
    const int manifolds = d->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = d->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        const Collider* last0 = nullptr;
        const Collider* last1 = nullptr;
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            Collider* c0 = ColliderAt(o0, p.m_index0);
            Collider* c1 = ColliderAt(o1, p.m_index1);
            if (!c0 || !c1 || c0 == c1 || (c0 == last0 && c1 == last1)) continue;
            const bool trigger = c0->placedTrigger_ || c1->placedTrigger_;
            // Bullet keeps points up to 2 cm apart; a trigger counts only a real overlap.
            if (trigger && p.getDistance() > 0.0f) continue;
            if (!PairReports(c0, c1)) continue;
            last0 = c0;
            last1 = c1;
            PairEntry e;
            const bool zeroLow = c0->GetInstanceID() < c1->GetInstanceID();
            e.low = zeroLow ? c0 : c1;
            e.high = zeroLow ? c1 : c0;
            e.lowId = e.low->GetInstanceID();
            e.highId = e.high->GetInstanceID();
            e.trigger = trigger;
            e.manifold = m;
            cur.push_back(e);
        }
    }
    std::sort(cur.begin(), cur.end(), [](const PairEntry& a, const PairEntry& b) { return a.KeyBefore(b); });

    // Velocity of the point on its body: linear part plus spin. Spin (0, 2, 0) at 1 m along x from
    // the mass centre adds (0, 0, -2). A collider without a body has none.
    auto motionAt = [](const Collider* c, Vector3 point) -> Vector3 {
        const Rigidbody* b = c->body_;
        if (!b) return {};
        return b->stepVelocity_ + Vector3::Cross(b->stepAngularVelocity_, point - b->stepCenter_);
    };

    std::vector<ContactEvent> exits, enters;
    auto& prev = s.pairs;
    auto& next = s.next;
    next.clear();
    std::size_t i = 0, j = 0;
    // Previous keys (1, 2), (1, 5) against current (1, 5), (3, 4): (1, 2) has ended, (1, 5) goes
    // on without an event, (3, 4) is new.
    while (i < prev.size() || j < cur.size()) {
        if (j >= cur.size() || (i < prev.size() && prev[i].KeyBefore(cur[j]))) {
            if (prev[i].trigger)
                exits.push_back({ContactEvent::Kind::TriggerExit,
                                 Ref<Collider>(prev[i].low),
                                 Ref<Collider>(prev[i].high),
                                 {},
                                 {}});
            ++i;
            continue;
        }
        std::size_t k = j + 1;
        while (k < cur.size() && cur[k].SameKey(cur[j])) ++k;
        if (i < prev.size() && prev[i].SameKey(cur[j])) {
            ++i;
        } else if (cur[j].trigger) {
            enters.push_back({ContactEvent::Kind::TriggerEnter,
                              Ref<Collider>(cur[j].low),
                              Ref<Collider>(cur[j].high),
                              {},
                              {}});
        } else {
            ContactEvent e{ContactEvent::Kind::CollisionEnter,
                           Ref<Collider>(cur[j].low),
                           Ref<Collider>(cur[j].high),
                           {},
                           {}};
            Collider* a = cur[j].low;
            Collider* b = cur[j].high;
            for (std::size_t g = j; g < k; ++g) {
                const btPersistentManifold* m = cur[g].manifold;
                for (int n = 0; n < m->getNumContacts(); ++n) {
                    const btManifoldPoint& p = m->getContactPoint(n);
                    const Collider* c0 = ColliderAt(m->getBody0(), p.m_index0);
                    const Collider* c1 = ColliderAt(m->getBody1(), p.m_index1);
                    // A manifold of a compound may also hold points of other children, and the
                    // pair may appear in either order.
                    const bool aIs0 = c0 == a && c1 == b;
                    if (!aIs0 && !(c0 == b && c1 == a)) continue;
                    // Bullet's normal points from body 1 toward body 0.
                    const Vector3 n01 = FromBullet(p.m_normalWorldOnB);
                    ContactPoint cp;
                    cp.point = (FromBullet(p.m_positionWorldOnA) + FromBullet(p.m_positionWorldOnB)) * 0.5f;
                    cp.normal = aIs0 ? n01 : -n01;
                    cp.separation = p.getDistance();
                    cp.thisCollider = a;
                    cp.otherCollider = b;
                    e.contacts.push_back(cp);
                }
            }
            if (!e.contacts.empty()) {
                const Vector3 at = e.contacts.front().point;
                e.relativeVelocity = motionAt(b, at) - motionAt(a, at);
            }
            enters.push_back(std::move(e));
        }
        PairEntry kept = cur[j];
        // Bullet may free or reuse the manifold before the next step, so the kept list must not
        // point to it.
        kept.manifold = nullptr;
        next.push_back(kept);
        j = k;
    }
    prev.swap(next);

    s.events.clear();
    for (auto& e : exits) s.events.push_back(std::move(e));
    for (auto& e : enters) s.events.push_back(std::move(e));
}

void PhysicsWorld::DeliverContacts() {
    // Callbacks may destroy, deactivate or create objects: work from a snapshot of handles.
    std::vector<ContactEvent> events = std::move(s_->events);
    s_->events.clear();
    for (ContactEvent& e : events) {
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        // The event is dropped whole if either collider has been destroyed or disabled since it
        // was collected.
        if (!a || !b || !a->isActiveAndEnabled() || !b->isActiveAndEnabled()) continue;

        struct Receiver {
            Ref<GameObject> object;
            bool sideA;
        };
        // At most two objects on each side: the collider's own and its body's. When those are the
        // same object, add keeps the first entry and it is called once.
        Receiver receivers[4];
        int count = 0;
        auto add = [&](GameObject* g, bool sideA) {
            for (int r = 0; r < count; ++r)
                if (receivers[r].object.get() == g) return;
            receivers[count++] = {Ref<GameObject>(g), sideA};
        };
        add(a->gameObject(), true);
        if (a->body_) add(a->body_->gameObject(), true);
        add(b->gameObject(), false);
        if (b->body_) add(b->body_->gameObject(), false);

        Collision fromA, fromB;
        if (e.kind == ContactEvent::Kind::CollisionEnter) {
            auto fill = [](Collision& c, Collider* other) {
                c.collider = other;
                c.rigidbody = other->body_;
                // The body's object stands for the whole when there is one: hitting a car's bumper
                // names the car as gameObject and the bumper as collider.
                c.gameObject = other->body_ ? other->body_->gameObject() : other->gameObject();
                c.transform = &c.gameObject->transform();
            };
            fill(fromA, b);
            fill(fromB, a);
            fromA.relativeVelocity = e.relativeVelocity;
            fromB.relativeVelocity = -e.relativeVelocity;
            fromA.contacts = e.contacts;
            fromB.contacts = e.contacts;
            for (ContactPoint& p : fromB.contacts) {
                p.normal = -p.normal;
                std::swap(p.thisCollider, p.otherCollider);
            }
        }

        for (int r = 0; r < count; ++r) {
            GameObject* g = receivers[r].object.get();
            if (!g || !g->activeInHierarchy()) continue;
            // A copy of handles, because a callback may add or remove components of the object
            // while the loop runs.
            std::vector<Ref<Component>> components;
            components.reserve(g->components().size());
            for (const auto& c : g->components()) components.emplace_back(c.get());
            for (const Ref<Component>& ref : components) {
                // Stop as soon as a callback took either collider or this object out of play.
                Collider* liveA = e.a.get();
                Collider* liveB = e.b.get();
                if (!liveA || !liveB || !liveA->isActiveAndEnabled() || !liveB->isActiveAndEnabled()) break;
                if (!receivers[r].object || !g->activeInHierarchy()) break;
                Component* comp = ref.get();
                if (!comp) continue;
                Collider& otherOfReceiver = receivers[r].sideA ? *liveB : *liveA;
                switch (e.kind) {
                    case ContactEvent::Kind::TriggerEnter:
                        comp->OnTriggerEnter(otherOfReceiver);
                        break;
                    case ContactEvent::Kind::TriggerExit:
                        comp->OnTriggerExit(otherOfReceiver);
                        break;
                    case ContactEvent::Kind::CollisionEnter:
                        comp->OnCollisionEnter(receivers[r].sideA ? fromA : fromB);
                        break;
                }
            }
        }
    }
}

// ---- queries ----

struct PhysicsWorld::RayCallback : btCollisionWorld::RayResultCallback {
    int mask = kAllLayers;
    bool triggers = true;
    const Rigidbody* ignore = nullptr;
    Collider* hitCollider = nullptr;
    btVector3 hitNormal{0, 0, 0};

    // Shared by ray and sphere queries. Layer 5 passes if bit 0x20 of the mask is set; layer and
    // trigger state are those of the last sync.
    static bool Accepts(const Collider* c, int mask, bool triggers, const Rigidbody* ignore) {
        if ((mask & (1 << c->placedLayer_)) == 0) return false;
        if (!triggers && c->placedTrigger_) return false;
        return !(ignore && c->body_ == ignore);
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() == kColliderObject)
            return Accepts(static_cast<const Collider*>(o->getUserPointer()), mask, triggers, ignore);
        if (o->getUserIndex() == kBodyObject) {
            auto* b = static_cast<const Rigidbody*>(o->getUserPointer());
            // A coarse test on the union of the children's layers. A body with children on layers
            // 3 and 5 passes a mask for 3 alone, and a hit on the other child is then refused in
            // addSingleResult.
            return b != ignore && (b->layerBits_ & static_cast<std::uint32_t>(mask)) != 0;
        }
        return false;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        // For a compound Bullet puts the child's index into the triangle field; a plain shape may
        // come without this info.
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = ColliderAt(r.m_collisionObject, child);
        // Returning the unchanged fraction leaves the ray at its length, so something behind a
        // refused child can still be found.
        if (!c || !Accepts(c, mask, triggers, ignore)) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        hitCollider = c;
        hitNormal = normalInWorldSpace
                        ? r.m_hitNormalLocal
                        : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                           RaycastHit& hit, bool queryTriggers, const Rigidbody* ignoreBody) {
    const Vector3 dir = direction.normalized();
    // A zero direction or a distance that is not positive is a miss, and the negated comparison
    // catches NaN too. On any miss hit is left as it was.
    if (dir.sqrMagnitude() == 0.0f || !(maxDistance > 0.0f)) return false;
    if (autoSync_ && !inStep_) SyncTransforms();
    // An infinite distance becomes 100,000 m, since Bullet needs a finite end point and the hit
    // fraction is scaled by this length: 0.25 of a 200 m ray is 50 m.
    const float length = std::min(maxDistance, kLongestRay);
    const btVector3 from = ToBullet(origin), to = ToBullet(origin + dir * length);
    RayCallback cb;
    cb.mask = layerMask;
    cb.triggers = queryTriggers;
    cb.ignore = ignoreBody;
    s_->world->rayTest(from, to, cb);
    if (!cb.hitCollider) return false;
    hit.collider = cb.hitCollider;
    hit.distance = cb.m_closestHitFraction * length;
    hit.point = origin + dir * hit.distance;
    Vector3 n = FromBullet(cb.hitNormal).normalized();
    // A surface hit from behind may give a normal along the ray; it is turned to face back against
    // the ray.
    if (Vector3::Dot(n, dir) > 0.0f) n = -n;
    hit.normal = n;
    return true;
}

struct PhysicsWorld::SphereCallback : btCollisionWorld::ContactResultCallback {
    int mask = kAllLayers;
    bool triggers = true;
    const btCollisionObject* query = nullptr;
    std::vector<Collider*> found;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() == kColliderObject)
            return RayCallback::Accepts(static_cast<const Collider*>(o->getUserPointer()), mask, triggers,
                                        nullptr);
        if (o->getUserIndex() == kBodyObject)
            return (static_cast<const Rigidbody*>(o->getUserPointer())->layerBits_ &
                    static_cast<std::uint32_t>(mask)) != 0;
        return false;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet can also report near misses with a positive gap; these do not count as overlap.
        if (cp.getDistance() > 0.0f) return 0;
        const bool otherIs1 = w0->getCollisionObject() == query;
        const btCollisionObjectWrapper* other = otherIs1 ? w1 : w0;
        // Inside a compound the wrapper carries the child's own shape, which names its collider.
        auto* c = static_cast<Collider*>(other->getCollisionShape()->getUserPointer());
        if (!c) c = ColliderAt(other->getCollisionObject(), otherIs1 ? index1 : index0);
        if (!c || !RayCallback::Accepts(c, mask, triggers, nullptr)) return 0;
        if (std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        return 0;
    }
};

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vector3 center, float radius, int layerMask,
                                                   bool queryTriggers) {
    if (!(radius > 0.0f)) return {};
    if (autoSync_ && !inStep_) SyncTransforms();
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBullet(center)));
    SphereCallback cb;
    cb.mask = layerMask;
    cb.triggers = queryTriggers;
    cb.query = &probe;
    s_->world->contactTest(&probe, cb);
    // Sorted by id, so the order does not depend on how Bullet walked its tree.
    std::sort(cb.found.begin(), cb.found.end(),
              [](const Collider* a, const Collider* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    return cb.found;
}

}  // namespace platform
