/*
 * Checks what the game does when the bus hits a pedestrian, crashes into a wall or lands in water,
 * and that an area shows its walkers only while the bus is in it. Each test builds its scene,
 * calls Begin, sets speeds or moves objects, and lets Run pass game time. The outcome is then read
 * from the fail panel, the cash or the experience points. Tests that go through a table of cases
 * set the scene up and tear it down for each one.
 */
#include <gtest/gtest.h>

#include "TrafficTestScene.h"
#include "missions/AgentsAreaController.h"
#include "traffic/CivilianCollision.h"
#include "traffic/CollisionDetection.h"
#include "traffic/WaterDetection.h"

namespace game {
namespace {

using platform::Bounds;
using platform::BoxCollider;
using platform::GameObject;
using platform::Layers;
using platform::Rigidbody;
using platform::Vector3;

constexpr Vector3 kBusAt{0, 3, 0};
// Far enough from kBusAt that nothing placed here touches the bus, not even the 20-unit-wide
// crossing area, which reaches only 10 units from its centre.
const Vector3 kAway{100, 3, 100};

class RuleViolationsTest : public TrafficSceneTest {
protected:
    // A pedestrian standing out of the way; Hit() puts it against the bus's flank.
    GameObject* Pedestrian(const std::string& name = "Pedestrian") {
        GameObject* g = GameObject::Create(name);
        g->setLayer(Layers::NameToLayer("Passenger"));
        g->transform().setPosition(kAway);
        auto* body = g->AddComponent<BoxCollider>();
        body->setSize({0.5f, 1.8f, 0.5f});
        // As a trigger the box reports the contact without pushing the bus, so the speed a test
        // has set is not disturbed by the hit.
        body->setIsTrigger(true);
        return g;
    }
    // Centres the pedestrian on the bus's +x side face, so half of its 0.5 width overlaps the bus.
    // The bounds are read at the call, so this works wherever the bus has driven to.
    void Hit(GameObject* pedestrian) {
        const Bounds b = BusBounds();
        pedestrian->transform().setPosition({b.max().x, b.center.y, b.center.z});
    }
    bool Failed() const { return Panel(2)->activeSelf(); }
    // The notice is the fourth child of the same panel; a test that reorders or adds children
    // there has to keep this index in step.
    bool NoticeShown() const { return Panel(2)->transform().GetChild(3)->gameObject()->activeSelf(); }

    // A solid wall across the bus's path, 5 cm ahead of its front (behind = behind its back).
    GameObject* Wall(bool behind = false) {
        const Bounds b = BusBounds();
        GameObject* g = GameObject::Create("Wall");
        // The wall is 1 thick, so its near face is 0.5 from its centre and 0.55 leaves the gap of
        // 0.05. The bus must be built before the wall, as its bounds place it.
        const float z = behind ? b.min().z - 0.55f : b.max().z + 0.55f;
        g->transform().setPosition({b.center.x, b.center.y, z});
        g->AddComponent<BoxCollider>()->setSize({6, 6, 1});
        return g;
    }
};

// One hit: the bus's speed along its heading, the value given to isPickDropTime, and whether the
// level should fail.
struct HitCase {
    const char* name;
    float speed;
    bool pickDropTime;
    bool fails;
};

// The limit is exclusive: 1.0 passes and 1.01 fails. Reversing at 3 passes as well, so the signed
// speed counts here, unlike in the wall collisions below.
TEST_F(RuleViolationsTest, PedestrianHitFailsOnlyWhenDrivingForwardFasterThanOne) {
    const HitCase cases[] = {
        {"driving", 5.0f, false, true},       {"just above walking pace", 1.01f, false, true},
        {"at exactly 1", 1.0f, false, false}, {"creeping", 0.4f, false, false},
        {"reversing", -3.0f, false, false},   {"parked at a stop", 5.0f, true, false},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        BuildEventHandling();
        BuildBus(kBusAt)->AddComponent<CivilianCollision>();
        GameObject* walker = Pedestrian();
        Begin();
        gm->isPickDropTime = c.pickDropTime;
        SetBusSpeed(c.speed);
        Hit(walker);
        // The failure is delayed: it must not show 0.9 s after the hit but must show by 1.2 s. The
        // early check applies to every case, the later one tells them apart.
        Run(0.9f);
        EXPECT_FALSE(Failed());
        Run(0.3f);
        EXPECT_EQ(Failed(), c.fails);
        EXPECT_EQ(NoticeShown(), c.fails);
        TearDown();
    }
}

// The hits come at 0 and 0.3 s and the bus stops at 0.4 s, before either failure is due. At 1.1 s
// the first has shown, which proves that stopping does not cancel it.
TEST_F(RuleViolationsTest, FailureScheduledByAHitRunsEvenIfTheBusStopsAndPaysOnce) {
    BuildEventHandling();
    BuildBus(kBusAt)->AddComponent<CivilianCollision>();
    GameObject* first = Pedestrian("First");
    GameObject* second = Pedestrian("Second");
    Begin();
    const int cashBefore = DataStorage::Cash();
    SetBusSpeed(5.0f);
    Hit(first);
    Run(0.3f);
    Hit(second);
    Run(0.1f);
    SetBusSpeed(0.0f);
    Run(0.7f);
    EXPECT_TRUE(Failed());
    EXPECT_TRUE(NoticeShown());
    // Carries the clock to 2.1 s, well past the moment the second hit's failure is due, so a
    // second payment would show in the cash.
    Run(1.0f);
    // Both hits ran their failure; the level was paid for once.
    EXPECT_EQ(DataStorage::Cash() - cashBefore, 10 * DataStorage::ExperiencePoints());
}

// The area is moved over the bus and away again, while the bus stays where it is. Both directions
// are checked, and so is the hidden state at the start.
TEST_F(RuleViolationsTest, AgentAreaObjectsExistOnlyWhileTheBusIsInside) {
    AgentsAreaController* agents = nullptr;
    GameObject* area = nullptr;
    {
        platform::ActivationHold hold;
        BuildEventHandling();
        BuildBus(kBusAt)->AddComponent<CivilianCollision>();
        area = Volume("Crossing", "Untagged", kAway, {20, 6, 20});
        agents = area->AddComponent<AgentsAreaController>();
        for (int i = 0; i < 2; ++i) agents->m_objectsToEnable.emplace_back(GameObject::Create("Walker"));
    }
    Begin();
    auto shown = [&] {
        return agents->m_objectsToEnable[0]->activeSelf() && agents->m_objectsToEnable[1]->activeSelf();
    };
    // Not simply the opposite of shown: with one walker on and the other off both are false, so a
    // half-finished switch fails either check.
    auto hidden = [&] {
        return !agents->m_objectsToEnable[0]->activeSelf() && !agents->m_objectsToEnable[1]->activeSelf();
    };
    EXPECT_TRUE(hidden());
    area->transform().setPosition(kBusAt);
    Run(0.1f);
    EXPECT_TRUE(shown());
    area->transform().setPosition(kAway);
    Run(0.1f);
    EXPECT_TRUE(hidden());
    EXPECT_FALSE(Failed());
}

// One crash into a wall; xp is the expected change in experience points, 0 or -50.
struct CrashCase {
    const char* name;
    float speed;     // m/s along the bus's heading, negative backwards
    int bonusLevel;  // -1 for a career level
    int xp;
};

// Here the size of the speed counts, not its sign: 1.01 costs 50 either way and exactly 1 costs
// nothing. Bonus level 0 is a real bonus level, since only -1 stands for a career level.
TEST_F(RuleViolationsTest, CollisionAtSpeedCostsFiftyOutsideBonusLevels) {
    const CrashCase cases[] = {
        {"at exactly 1", 1.0f, -1, 0},    {"just above 1", 1.01f, -1, -50},
        {"at town speed", 8.0f, -1, -50}, {"reversing just above 1", -1.01f, -1, -50},
        {"reversing at 1", -1.0f, -1, 0}, {"bonus level", 8.0f, 0, 0},
    };
    for (const CrashCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        DataStorage::bonus_level = c.bonusLevel;
        BuildEventHandling();
        BuildBus(kBusAt);
        // A negative speed puts the wall behind the bus, so that it is always in the direction of
        // travel.
        Wall(c.speed < 0)->AddComponent<CollisionDetection>();
        Begin();
        SetBusSpeed(c.speed);
        // Even at 1 m/s the gap of 0.05 closes in a twentieth of a second, so the cases that
        // expect 0 do reach the wall.
        Run(1.0f);
        EXPECT_EQ(XPGained(), c.xp);
        TearDown();
    }
}

// First a crate alone, which must cost nothing, then two runs of the bus into the same wall, which
// must cost 50 each.
TEST_F(RuleViolationsTest, EveryNewCollisionIsJudgedAgainAndOnlyTheBusCounts) {
    BuildEventHandling();
    BuildBus(kBusAt);
    auto* detection = Wall()->AddComponent<CollisionDetection>();
    // A crate thrown against the wall is no one's fault.
    GameObject* crate = GameObject::Create("Crate");
    crate->transform().setPosition({10, 3, 0});
    crate->AddComponent<BoxCollider>();
    auto* crateBody = crate->AddComponent<Rigidbody>();
    // Without gravity the crate stays at the wall's height and flies straight along z.
    crateBody->setUseGravity(false);
    Begin();
    EXPECT_EQ(detection->speedRange, 1.0f);
    crate->transform().setPosition({0, 3, detection->transform().position().z - 1.5f});
    crateBody->setVelocity({0, 0, 3});
    SetBusSpeed(-0.5f);  // out of the crate's way
    Run(1.0f);
    EXPECT_EQ(XPGained(), 0);

    // Takes the crate out, so that any loss from here on comes from the bus. The bus has been
    // reversing and is put back at its start, 0.05 from the wall.
    crate->SetActive(false);
    bus->transform().setPosition(kBusAt);
    SetBusSpeed(3.0f);
    Run(0.5f);
    EXPECT_EQ(XPGained(), -50);
    bus->transform().setPosition(kBusAt);
    SetBusSpeed(3.0f);
    Run(4.0f);  // the second loss waits for the first pop-up
    // The total is compared with the start of the test: two crashes at 50 make 100, so the wall
    // does not stop judging after its first hit.
    EXPECT_EQ(XPGained(), -100);
}

// Runs once as a career level (-1) and once as a bonus level (1), because water fails both, while
// a wall collision costs nothing in a bonus level.
TEST_F(RuleViolationsTest, WaterFailsEveryKindOfLevelOnceAndIgnoresOtherBodies) {
    for (int bonus : {-1, 1}) {
        SCOPED_TRACE(bonus);
        SetUp();
        DataStorage::bonus_level = bonus;
        BuildEventHandling();
        // The river: a solid surface the wheels do not stand on, so the body falls onto it.
        GameObject* river = GameObject::Create("River");
        river->setLayer(Layers::NameToLayer("Water"));
        river->AddComponent<BoxCollider>()->setSize({60, 1, 60});
        river->AddComponent<WaterDetection>();
        GameObject* driftwood = GameObject::Create("Driftwood");
        driftwood->transform().setPosition({20, 2, 20});
        driftwood->AddComponent<BoxCollider>();
        driftwood->AddComponent<Rigidbody>();
        BuildBus({0, 4, 0}, false);
        // Clears only the water layer's bit and leaves the other ground layers as they were.
        vehicle->groundLayers &= ~(1 << Layers::NameToLayer("Water"));
        bus->transform().setPosition({0, 40, 0});
        Begin();
        // Half a second of ordinary gravity drops a body about 1.2 m. That brings the driftwood
        // down from 2 to the river, whose top is at 0.5, while the bus is still far up near 39.
        Run(0.5f);
        EXPECT_FALSE(Failed());  // the driftwood has landed; the bus is still falling

        const int cashBefore = DataStorage::Cash();
        // At 3.5 s in all, free fall would cover about 60 m, more than the 40 the bus starts from.
        Run(3.0f);
        EXPECT_TRUE(Failed());
        const int paid = DataStorage::Cash() - cashBefore;
        EXPECT_EQ(paid, 10 * DataStorage::ExperiencePoints());
        // Lifted out and dropped again: the level has already failed and is not paid again.
        bus->transform().setPosition({0, 6, 0});
        // Two seconds are ample for the drop from 6, so the bus meets the water again before the
        // cash is compared.
        Run(2.0f);
        EXPECT_EQ(DataStorage::Cash() - cashBefore, paid);
        TearDown();
    }
}

}  // namespace
}  // namespace game
