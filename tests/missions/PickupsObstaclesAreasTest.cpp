// Cash pickups, heading-dependent road blocks and agent areas.

#include "TestSupport.h"
#include "data/DataStorage.h"
#include "level/MessagePopUp.h"
#include "missions/AgentsAreaController.h"
#include "missions/CashPickups.h"
#include "missions/DirectionChecker.h"
#include "missions/ObstaclesController.h"
#include "platform/core/Core.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Ref;

// Three fixtures build small scenes, drive one mission component each and read the outcome from
// active flags and the level's cash. The cash test carries a bus over trigger boxes and lets
// physics frames report the contacts. The obstacle and area tests call their controllers directly
// and check the flags straight after, with no frame in between. Set-up order matters throughout,
// since children and lists have to be in place before the controller gathers or switches them.
constexpr float kFrame = 0.02f;

class CashPickupsTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        auto* message = GameObject::Create("EventHandling")->AddComponent<MessagePopUp>();
        cashMessage = GameObject::Create("CashMessage");
        // Hidden at the start, so finding it active later shows that a pickup raised it.
        cashMessage->SetActive(false);
        message->cash_message = cashMessage;
        // A kinematic body carrying a volume tagged as the bus body, and an untagged one ahead of it.
        car = GameObject::Create("Bus");
        car->AddComponent<platform::Rigidbody>()->setIsKinematic(true);
        // The explicit tuple fixes the element type, which lets the second entry be plain braces.
        // Boxes 4 long put the body at z - 2 to z + 2 and the bumper at z + 6 to z + 10 for a bus
        // at z.
        for (auto [name, tag, z] : {std::tuple{"Body", "PlayerBody", 0.0f}, {"Bumper", "Untagged", 8.0f}}) {
            GameObject* v = GameObject::Create(name, &car->transform());
            v->setTag(tag);
            v->transform().setLocalPosition({0, 0, z});
            v->AddComponent<platform::BoxCollider>()->setSize({2, 2, 4});
        }
    }
    // Returned as a Ref because the pickup is destroyed when taken, and the tests read that as the
    // Ref turning false.
    Ref<GameObject> Pickup(float z) {
        GameObject* p = GameObject::Create("Cash");
        p->transform().setPosition({0, 0, z});
        auto* box = p->AddComponent<platform::BoxCollider>();
        box->setIsTrigger(true);
        p->AddComponent<CashPickups>();
        return p;
    }
    // The bus jumps instead of driving, so volumes between the two places are not touched; the
    // three frames give the trigger contact time to be handled.
    void MoveTo(float z) {
        car->transform().setPosition({0, 0, z});
        platform::Engine::RunFrames(3, kFrame);
    }
    GameObject* car = nullptr;
    GameObject* cashMessage = nullptr;
};

TEST_F(CashPickupsTest, OnlyTheBusBodyTakesTheCashOncePerPickup) {
    Ref<GameObject> a = Pickup(20);
    Ref<GameObject> b = Pickup(40);
    MoveTo(0);
    // The bumper is now centred on 20 while the body ends at 14, so only the untagged box can
    // touch.
    MoveTo(12);  // the untagged volume reaches the first pickup
    EXPECT_TRUE(a);
    EXPECT_EQ(DataStorage::current_level_cash, 0);

    MoveTo(20);
    EXPECT_FALSE(a);
    EXPECT_EQ(DataStorage::current_level_cash, 500);
    EXPECT_TRUE(cashMessage->activeSelf());
    // The total rises by exactly 500 again, so the first pickup paid once despite several frames
    // of overlap.
    MoveTo(40);
    EXPECT_FALSE(b);
    EXPECT_EQ(DataStorage::current_level_cash, 1000);
}

class ObstaclesControllerTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        GameObject* root = GameObject::Create("Obstacles");
        controller = root->AddComponent<ObstaclesController>();
        for (int dir : {0, 90, 180, 270, 45}) {
            GameObject* block = GameObject::Create("Block" + std::to_string(dir), &root->transform());
            block->AddComponent<DirectionChecker>()->allowedDirection = dir;
            blocks.push_back(block);
        }
        GameObject::Create("Sign", &root->transform());  // no checker: never grouped
        blocks[4]->SetActive(false);
        // The controller was added before its children existed, so a frame passes before a test
        // reads the groups.
        platform::Engine::Tick(kFrame);
    }
    std::vector<bool> States() const {
        std::vector<bool> out;
        for (GameObject* b : blocks) out.push_back(b->activeSelf());
        return out;
    }
    ObstaclesController* controller = nullptr;
    // The order matters: expected states are compared by index, and blocks[4] must stay the 45
    // block.
    std::vector<GameObject*> blocks;  // 0, 90, 180, 270, 45
};

// Five checkers fill four groups with one block each, because 45 matches none of them.
TEST_F(ObstaclesControllerTest, GroupsFollowTheChildrensAllowedDirection) {
    EXPECT_EQ(controller->objectsDirection_0.size(), 1u);
    EXPECT_EQ(controller->objectsDirection_90.size(), 1u);
    EXPECT_EQ(controller->objectsDirection_180.size(), 1u);
    EXPECT_EQ(controller->objectsDirection_270.size(), 1u);
    EXPECT_EQ(States(), (std::vector<bool>{true, true, true, true, false}))
        << "level state until the first turn";
}

TEST_F(ObstaclesControllerTest, TheGroupOppositeTheHeadingIsRemoved) {
    struct Case {
        int heading;
        std::vector<bool> expected;  // groups 0, 90, 180, 270, then the 45 block
    };
    // Heading 90 drops group 270 and keeps the rest, while 45 drops all four. The closing 0 shows
    // that groups switched off come back.
    const Case cases[] = {
        {0, {true, true, false, true, false}},     {90, {true, true, true, false, false}},
        {180, {false, true, true, true, false}},   {270, {true, false, true, true, false}},
        {45, {false, false, false, false, false}}, {0, {true, true, false, true, false}},
    };
    for (const Case& c : cases) {
        controller->ActivateObstacles(c.heading);
        EXPECT_EQ(States(), c.expected) << "heading " << c.heading;
    }
    blocks[4]->SetActive(true);
    controller->ActivateObstacles(180);
    EXPECT_TRUE(blocks[4]->activeSelf()) << "a block of 45 degrees is never switched";
}

class AgentsAreaControllerTest : public GameTest {};

TEST_F(AgentsAreaControllerTest, ObjectsExistOnlyWhileTheBusIsInside) {
    std::vector<GameObject*> walkers;
    GameObject* area = GameObject::Create("Area");
    // Kept inactive until the list is filled, so that activation at the end finds all three
    // walkers to switch off.
    area->SetActive(false);
    auto* controller = area->AddComponent<AgentsAreaController>();
    for (int i = 0; i < 3; ++i) {
        walkers.push_back(GameObject::Create("Walker"));
        controller->m_objectsToEnable.emplace_back(walkers.back());
    }
    area->SetActive(true);
    for (GameObject* w : walkers) EXPECT_FALSE(w->activeSelf()) << "off from creation";

    controller->LockArea(true);
    for (GameObject* w : walkers) EXPECT_TRUE(w->activeSelf());
    // Far from the area, this walker must still go off, so switching goes by the list and not by
    // position.
    walkers[1]->transform().setPosition({500, 0, 500});
    controller->LockArea(false);
    for (GameObject* w : walkers) EXPECT_FALSE(w->activeSelf()) << "wherever they are";
}

}  // namespace
}  // namespace game
