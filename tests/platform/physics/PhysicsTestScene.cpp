/*
 * Builds the objects the physics tests share and records the contacts they report. Each callback
 * in ContactLog goes through Add, which stamps the event with the current physics step; tests
 * advance time with Step and read the result with LogOf and Count.
 */
#include "PhysicsTestScene.h"

#include "platform/physics/PhysicsWorld.h"

namespace physics_test {

using namespace platform;

int ContactLog::Count(std::string_view event) const {
    int n = 0;
    for (const auto& e : events) n += e == event;
    return n;
}

void ContactLog::Add(std::string e) {
    // events and eventSteps grow together, so the same index in both describes one event.
    events.push_back(std::move(e));
    eventSteps.push_back(static_cast<int>(PhysicsWorld::Get().stepCount()));
}

void ContactLog::OnTriggerEnter(Collider& other) {
    Add("enter:" + other.gameObject()->name());
}
void ContactLog::OnTriggerExit(Collider& other) {
    Add("exit:" + other.gameObject()->name());
}
void ContactLog::OnCollisionEnter(Collision& c) {
    Add("hit:" + c.collider->gameObject()->name());
    // hits grows only on collisions, so its indices do not line up with those of events.
    hits.push_back(c);
}

GameObject* MakeBox(const std::string& name, Vector3 position, Vector3 size, Kind kind, int layer) {
    GameObject* g = GameObject::Create(name);
    g->setLayer(layer);
    g->transform().setPosition(position);
    auto* box = g->AddComponent<BoxCollider>();
    box->setSize(size);
    box->setIsTrigger(kind == Kind::Trigger || kind == Kind::KinematicTrigger);
    if (kind == Kind::Kinematic || kind == Kind::KinematicTrigger || kind == Kind::Dynamic)
        g->AddComponent<Rigidbody>()->setIsKinematic(kind != Kind::Dynamic);
    g->AddComponent<ContactLog>();
    return g;
}

GameObject* MakeGround(int layer) {
    return MakeBox("Ground", {0, -0.5f, 0}, {200, 1, 200}, Kind::Static, layer);
}

ContactLog& LogOf(GameObject* g) {
    // g must already carry a ContactLog, as objects from MakeBox do.
    return *g->GetComponent<ContactLog>();
}

void Step(int n) {
    for (int i = 0; i < n; ++i) Engine::Tick(Time::fixedDeltaTime());
}

}  // namespace physics_test
