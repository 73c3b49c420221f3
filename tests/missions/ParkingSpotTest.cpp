// Parking spots of the bonus levels and the check posts' barrier arms.

#include "StopFixture.h"
#include "missions/CheckPost.h"
#include "missions/SchoolBusParking.h"
#include "platform/physics/BoxCollider.h"

namespace game {
namespace {

using platform::GameObject;

// The street of the stop tests with a chain of parking spots in the bus lane (no stops): spot k at z.
class ParkingSpotTest : public StopFixture {
protected:
    void SetUp() override {
        StopFixture::SetUp();
        DataStorage::bonus_level = 1;
        DataStorage::current_level = -1;
        platform::ActivationHold hold;
        BuildWorld(0, 0);
    }
    std::vector<platform::Ref<GameObject>> spots;
    void AddSpots(std::initializer_list<float> zs) {
        platform::ActivationHold hold;
        for (float z : zs) {
            GameObject* spot = AddBay(static_cast<int>(spots.size()), z);
            spot->setName("Parking" + std::to_string(spots.size()));
            for (platform::Transform* v : spot->transform().children())
                v->gameObject()->AddComponent<SchoolBusParking>();
            if (!spots.empty()) {
                for (SchoolBusParking* p : spots.back()->GetComponentsInChildren<SchoolBusParking>(true))
                    p->next_parking = spot;
                spot->SetActive(false);
            }
            spots.emplace_back(spot);
        }
    }
};

TEST_F(ParkingSpotTest, EachSpotTakesTheSlowBusAndTheLastEndsTheLevel) {
    AddSpots({0.0f, 40.0f});
    PlaceBus(-20);
    Drive(3.0f, 20.0f);
    // The first: 50 XP, the next spot on, this one gone; the bus's own bay sensors leave it alone.
    EXPECT_EQ(DataStorage::ExperiencePoints(), 50);
    EXPECT_FALSE(spots[0]);
    ASSERT_TRUE(spots[1]);
    EXPECT_TRUE(spots[1]->activeSelf());
    EXPECT_EQ(SchoolBusParking::count, 0);

    // Too fast through the last one: nothing; rolling back in slowly later is accepted.
    Drive(6.0f, 40.0f, false);
    Drive(6.0f, 20.0f);
    EXPECT_EQ(DataStorage::ExperiencePoints(), 50);
    Drive(-2.0f, 20.0f);
    EXPECT_EQ(DataStorage::ExperiencePoints(), 100);
    // The level-complete panel 3 s later, paid once; the spot goes with it.
    Run(2.2f);
    EXPECT_FALSE(Panel(3));
    EXPECT_TRUE(spots[1]);
    Run(1.0f);
    EXPECT_TRUE(Panel(3));
    EXPECT_FALSE(spots[1]);
    EXPECT_TRUE(manager->LevelEnded());
}

class CheckPostTest : public GameTest {
protected:
    static constexpr float kFrame = 0.02f;
    CheckPost* post = nullptr;
    platform::BoxCollider* body = nullptr;
    void SetUp() override {
        GameTest::SetUp();
        platform::ActivationHold hold;
        GameObject* g = GameObject::Create("CheckPost");
        GameObject* arm = GameObject::Create("Arm", &g->transform());
        arm->transform().setLocalEulerAngles({0, 180, 0});
        post = g->AddComponent<CheckPost>();
        GameObject* bus = GameObject::Create("Body");
        bus->setTag("PlayerBody");
        body = bus->AddComponent<platform::BoxCollider>();
    }
    void Run(float s) { platform::Engine::RunSeconds(s, kFrame); }
};

TEST_F(CheckPostTest, TheArmSwingsUpForTheBusBodyAndDownWhenItHasLeft) {
    Run(kFrame);
    EXPECT_NEAR(post->currentRotationAngle(), 180.0f, 1e-3f);
    post->OnTriggerEnter(*body);
    Run(1.0f);
    EXPECT_NEAR(post->currentRotationAngle(), 201.0f, 0.5f);
    Run(2.3f);  // 65 degrees at 21 per second: about 3.1 s
    EXPECT_NEAR(post->currentRotationAngle(), 245.0f, 1e-3f);
    EXPECT_TRUE(post->isOpen());
    post->OnTriggerExit(*body);
    Run(3.3f);
    EXPECT_NEAR(post->currentRotationAngle(), 180.0f, 1e-3f);

    // Any other body opens nothing.
    GameObject* car = GameObject::Create("Car");
    post->OnTriggerEnter(*car->AddComponent<platform::BoxCollider>());
    Run(0.5f);
    EXPECT_NEAR(post->currentRotationAngle(), 180.0f, 1e-3f);
}

TEST_F(CheckPostTest, LeavingWhileTheArmRisesRunsBothSwingsUntilEachEnds) {
    Run(kFrame);
    post->OnTriggerEnter(*body);
    Run(1.0f);
    const float risen = post->currentRotationAngle();
    post->OnTriggerExit(*body);
    Run(1.0f);
    // Both move the arm each frame, in opposite directions: it stays where it was.
    EXPECT_NEAR(post->currentRotationAngle(), risen, 0.5f);
    // The bus coming back starts a second lift, which outweighs the drop: the arm opens again.
    post->OnTriggerEnter(*body);
    Run(4.0f);
    EXPECT_NEAR(post->currentRotationAngle(), 245.0f, 0.5f);
}

}  // namespace
}  // namespace game
