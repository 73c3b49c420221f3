#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PhysicsTestScene.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"

namespace {

using namespace platform;
using namespace physics_test;
using Events = std::vector<std::string>;

class PhysicsContacts : public testing::Test {
protected:
    void SetUp() override { ProcessState::ResetAll(); }
};

TEST_F(PhysicsContacts, KinematicBodyThroughTriggerEntersOnceAndExitsOnce) {
    GameObject* zone = GameObject::Create("Zone");
    auto* ball = zone->AddComponent<SphereCollider>();
    ball->setRadius(1.0f);
    ball->setIsTrigger(true);
    zone->AddComponent<ContactLog>();
    // A walker: a kinematic capsule 1 m across, walking diagonally through the zone's centre.
    GameObject* mover = GameObject::Create("Mover");
    mover->AddComponent<CapsuleCollider>()->setHeight(1.8f);
    mover->AddComponent<Rigidbody>()->setIsKinematic(true);
    mover->AddComponent<ContactLog>();
    const Vector3 path = Vector3{1, 0, 1}.normalized();
    // Overlapping while the centres are less than 1.5 m apart. Move 5 stops 1 cm short, where Bullet
    // already holds a (separated) point for the pair; move 6 is the first inside, move 15 the last.
    for (int k = 0; k <= 20; ++k) {
        mover->transform().setPosition(path * (-3.01f + 0.3f * static_cast<float>(k)));
        Step();
    }
    EXPECT_EQ(LogOf(mover).events, (Events{"enter:Zone", "exit:Zone"}));
    EXPECT_EQ(LogOf(zone).events, (Events{"enter:Mover", "exit:Mover"}));
    EXPECT_EQ(LogOf(mover).eventSteps, (std::vector<int>{7, 17}));
}

TEST_F(PhysicsContacts, LeavingPlayWithoutExitAndComingBackEntersAgain) {
    struct Case {
        const char* name;
        std::function<void(GameObject* zone, GameObject* mover)> leave;
        std::function<void(GameObject* zone, GameObject* mover)> comeBack;  // empty when gone for good
        bool zoneGone;
    };
    const Case cases[] = {
        {"destroy mover", [](GameObject*, GameObject* m) { Destroy(m); }, nullptr, false},
        {"destroy zone", [](GameObject* z, GameObject*) { Destroy(z); }, nullptr, true},
        {"deactivate mover", [](GameObject*, GameObject* m) { m->SetActive(false); },
         [](GameObject*, GameObject* m) { m->SetActive(true); }, false},
        {"deactivate zone", [](GameObject* z, GameObject*) { z->SetActive(false); },
         [](GameObject* z, GameObject*) { z->SetActive(true); }, false},
        {"disable mover collider",
         [](GameObject*, GameObject* m) { m->GetComponent<Collider>()->setEnabled(false); },
         [](GameObject*, GameObject* m) { m->GetComponent<Collider>()->setEnabled(true); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProcessState::ResetAll();
        GameObject* zone = MakeBox("Zone", {0, 0, 0}, {2, 2, 2}, Kind::Trigger);
        GameObject* mover = MakeBox("Mover", {0, 0, 0}, {1, 1, 1}, Kind::Kinematic);
        Step();
        ASSERT_EQ(LogOf(zone).events, (Events{"enter:Mover"}));
        c.leave(zone, mover);
        Step(3);
        GameObject* survivor = c.zoneGone ? mover : zone;
        EXPECT_EQ(LogOf(survivor).Count(c.zoneGone ? "exit:Zone" : "exit:Mover"), 0);
        if (!c.comeBack) continue;
        EXPECT_EQ(LogOf(mover).Count("exit:Zone"), 0);
        c.comeBack(zone, mover);
        Step(2);
        EXPECT_EQ(LogOf(zone).events, (Events{"enter:Mover", "enter:Mover"}));
        EXPECT_EQ(LogOf(mover).events, (Events{"enter:Zone", "enter:Zone"}));
    }

    // Off and on again between two steps is a fresh overlap too.
    ProcessState::ResetAll();
    GameObject* zone = MakeBox("Zone", {0, 0, 0}, {2, 2, 2}, Kind::Trigger);
    GameObject* mover = MakeBox("Mover", {0, 0, 0}, {1, 1, 1}, Kind::Kinematic);
    Step();
    mover->SetActive(false);
    mover->SetActive(true);
    Step();
    EXPECT_EQ(LogOf(zone).events, (Events{"enter:Mover", "enter:Mover"}));
}

TEST_F(PhysicsContacts, SensorOnChildReportsToItsBodyButNeverToItsOwnBody) {
    GameObject* bus = MakeBox("Bus", {0, 1, 0}, {2, 1, 4}, Kind::Kinematic);
    GameObject* sensor = GameObject::Create("FrontTrigger", &bus->transform());
    sensor->transform().setLocalPosition({0, 0, 2.3f});  // overlaps the bus's own box by 0.2 m
    auto* box = sensor->AddComponent<BoxCollider>();
    box->setIsTrigger(true);
    sensor->AddComponent<ContactLog>();
    GameObject* bay = MakeBox("Bay", {0, 1, 10}, {1, 1, 1}, Kind::Trigger);
    Step(2);
    EXPECT_TRUE(LogOf(bus).events.empty());
    EXPECT_TRUE(LogOf(sensor).events.empty());
    EXPECT_EQ(box->attachedRigidbody(), bus->GetComponent<Rigidbody>());

    // The sensor (9.0..10.0) reaches into the bay (9.5..10.5); the bus's box (up to 9.2) does not.
    bus->transform().setPosition({0, 1, 7.2f});
    Step(3);
    EXPECT_EQ(LogOf(sensor).events, (Events{"enter:Bay"}));
    EXPECT_EQ(LogOf(bus).events, (Events{"enter:Bay"}));
    EXPECT_EQ(LogOf(bay).events, (Events{"enter:FrontTrigger"}));

    bus->transform().setPosition({0, 1, 0});
    Step();
    EXPECT_EQ(LogOf(sensor).events, (Events{"enter:Bay", "exit:Bay"}));
    EXPECT_EQ(LogOf(bus).events, (Events{"enter:Bay", "exit:Bay"}));
    EXPECT_EQ(LogOf(bay).events, (Events{"enter:FrontTrigger", "exit:FrontTrigger"}));

    // Without its body the sensor is static scenery, and two static colliders never report.
    Destroy(bus->GetComponent<Rigidbody>());
    Step();
    bus->transform().setPosition({0, 1, 7.2f});
    Step(2);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    EXPECT_EQ(LogOf(bay).events.size(), 2u);
}

TEST_F(PhysicsContacts, TriggerMovedThroughItsParentFollows) {
    // A signal's blocker: a trigger under its pole, raised and lowered by moving the pole.
    GameObject* pole = GameObject::Create("Pole");
    GameObject* blocker = MakeBox("Blocker", {}, {3, 2, 1}, Kind::Trigger);
    blocker->transform().SetParent(&pole->transform(), false);
    GameObject* car = MakeBox("Car", {0, 0, 0}, {2, 1.5f, 4}, Kind::Kinematic);
    Step();
    pole->transform().setPosition({0, 20, 0});
    Step();
    pole->transform().setPosition({0, 0, 0});
    Step();
    EXPECT_EQ(LogOf(car).events, (Events{"enter:Blocker", "exit:Blocker", "enter:Blocker"}));
    EXPECT_EQ(LogOf(car).eventSteps, (std::vector<int>{1, 2, 3}));
}

// Deactivates its own object on the first trigger it meets.
class LeaveOnFirstTouch : public Component {
public:
    void OnTriggerEnter(Collider&) override { gameObject()->SetActive(false); }
};

TEST_F(PhysicsContacts, CallbackThatDeactivatesAnObjectCancelsItsRemainingCallbacks) {
    GameObject* first = MakeBox("First", {0, 0, 0}, {2, 2, 2}, Kind::Trigger);
    GameObject* second = MakeBox("Second", {0, 0, 0.5f}, {2, 2, 2}, Kind::Trigger);
    GameObject* mover = MakeBox("Mover", {0, 0, 0}, {1, 1, 1}, Kind::Kinematic);
    mover->AddComponent<LeaveOnFirstTouch>();
    Step(2);
    // Pairs are delivered in creation order: First's pair reaches the mover, which leaves; Second's is
    // dropped.
    EXPECT_EQ(LogOf(first).events, (Events{"enter:Mover"}));
    EXPECT_TRUE(LogOf(second).events.empty());
    EXPECT_EQ(LogOf(mover).events, (Events{"enter:First"}));
    EXPECT_EQ(PhysicsWorld::Get().contactPairCount(), 0);
}

TEST_F(PhysicsContacts, StaticCollidersAloneNeverReport) {
    GameObject* zone = MakeBox("Zone", {0, 0, 0}, {2, 2, 2}, Kind::Trigger);
    GameObject* wall = MakeBox("Wall", {0.5f, 0, 0}, {1, 1, 1}, Kind::Static);
    GameObject* other = MakeBox("Other", {-0.5f, 0, 0}, {1, 1, 1}, Kind::Trigger);
    Step(3);
    EXPECT_TRUE(LogOf(zone).events.empty());
    EXPECT_TRUE(LogOf(wall).events.empty());
    EXPECT_TRUE(LogOf(other).events.empty());
}

}  // namespace
