// Level play in the real gameplay scene: the panels' own buttons, the content's limits and cash.

#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "data/DataStorage.h"
#include "level/FuelHandling.h"
#include "level/GameManager.h"
#include "level/ResultShow.h"
#include "level/TimeSystem.h"
#include "platform/core/Core.h"
#include "platform/physics/Collision.h"
#include "platform/ui/UI.h"
#include "loaders/GameContent.h"
#include "scenes/GameplayScene.h"
#include "traffic/WaterDetection.h"
#include "vehicle/DistanceCalculation.h"

using namespace platform;

namespace game {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Runs on the shipped content instead of the small hand-made level. The pointers are null until
// Load has run, so each test calls it before touching them.
class GameplayLevelTest : public GameTest {
protected:
    void Load() {
        GameplayScene::Build(ShippedContent(), GameplaySceneOptions{});
        // One frame runs before the lookups, so the controller and its companions are in place
        // when they are read.
        Engine::Tick(kFrame);
        gm = GameManager::instance.get();
        ASSERT_NE(gm, nullptr);
        GameObject* events = GameObject::Find("EventHandling");
        clock = events->GetComponent<TimeSystem>();
        result = events->GetComponent<ResultShow>();
        odometer = GameObject::FindWithTag("Player")->GetComponent<DistanceCalculation>();
        ASSERT_TRUE(clock && result && odometer && gm->fuel_handling);
    }
    GameObject* Panel(int i) const { return gm->dialogues->transform().GetChild(i)->gameObject(); }
    // An offer counts as shown when the offer panel is open and the child is active through all
    // its parents. Child 0 is the clock offer, child 1 the fuel offer.
    bool OfferShown(int child) const {
        return Panel(1)->activeSelf() &&
               Panel(1)->transform().GetChild(child)->gameObject()->activeInHierarchy();
    }
    // Presses the active button of that name, as a finger would.
    void Click(const std::string& name) {
        // Hidden objects with the same name are passed over, and the search ends at the first
        // press, so it doesn't go on through objects the press may have changed.
        for (GameObject* g : GameObject::AllObjects())
            if (g->name() == name && g->activeInHierarchy())
                if (auto* b = g->GetComponent<Button>()) {
                    ASSERT_TRUE(b->Press()) << name;
                    return;
                }
        FAIL() << "no active button " << name;
    }
    // The figures on the result panels count up over time, so their texts are read after 4 s of
    // frames.
    void CountUp() { Engine::RunSeconds(4.0f, kFrame); }

    GameManager* gm = nullptr;
    TimeSystem* clock = nullptr;
    ResultShow* result = nullptr;
    DistanceCalculation* odometer = nullptr;
};

TEST_F(GameplayLevelTest, DecliningTheTimesUpOfferFailsAndPays) {
    Load();
    gm->engine_start->GetComponent<Button>()->Press();
    Engine::Tick(kFrame);
    ASSERT_TRUE(clock->check);
    EXPECT_FLOAT_EQ(clock->total_time, ShippedContent().levels.career[0].timeLimit);

    DataStorage::current_level_cash = 1000;
    DataStorage::ExperiencePoints(30);
    // A frame lasts about 0.0167 s, so 0.01 s left runs out within the next tick.
    clock->time = 0.01f;
    Engine::Tick(kFrame);
    ASSERT_TRUE(OfferShown(0));
    EXPECT_FALSE(OfferShown(1));

    Click("CancelVideo");
    EXPECT_FALSE(Panel(1)->activeSelf());
    EXPECT_TRUE(Panel(2)->activeSelf());
    // The run had 1000 in level cash and 30 experience points; the failed level pays 1300 in
    // total.
    EXPECT_EQ(DataStorage::Cash(), 1300);
    EXPECT_EQ(DataStorage::Level(), 0);
    CountUp();
    EXPECT_EQ(result->total_cash[0]->text, "1300");
}

// Nothing is earned on the way here, so the whole balance must be the completion cash of level 0.
// The figures are read at index 1, which belongs to the completed panel; index 0 belongs to the
// failed one.
TEST_F(GameplayLevelTest, CompletingTheHighestLevelUnlocksTheNextWithItsCompletionCash) {
    Load();
    DataStorage::level_complete = true;
    gm->ActivePanel(3);
    EXPECT_TRUE(Panel(3)->activeSelf());
    EXPECT_EQ(DataStorage::Level(), 1);
    const int completion = result->level_complete_cash[0];
    EXPECT_GT(completion, 0);
    EXPECT_EQ(DataStorage::Cash(), completion);
    CountUp();
    EXPECT_EQ(result->earned_cash[1]->text, std::to_string(completion));
    EXPECT_EQ(result->total_cash[1]->text, std::to_string(completion));
}

TEST_F(GameplayLevelTest, TheFailedPanelSaysWhenTheClockOrTheTankEndedTheLevel) {
    struct Case {
        const char* what;
        int offer;  // -1: no offer, the level fails at once (a pedestrian hit); -2: the bus lands in water
        const char* reason;
    };
    const Case cases[] = {{"clock", 0, "Time's up: the clock ran out"},
                          {"fuel", 1, "Out of fuel: the tank ran dry"},
                          {"water", -2, "The bus drove into the water"},
                          {"other", -1, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The runner has already called SetUp for the first row and will call TearDown after the
        // last, so each pass closes the open state and starts a new one, keeping the calls paired.
        GameTest::TearDown();
        GameTest::SetUp();
        Load();
        gm->engine_start->GetComponent<Button>()->Press();
        Engine::Tick(kFrame);
        if (c.offer == 0) clock->time = 0.01f;
        // The limit is in kilometres and the odometer in metres. The extra 0.1 km takes the total
        // past the limit, as reaching it exactly raises no offer: a limit of 2 would give 2100 m.
        if (c.offer == 1) odometer->total_travelled_distance = (gm->fuel_handling->total_distance[0] + 0.1f) * 1000.0f;
        Engine::Tick(kFrame);
        if (c.offer >= 0) {
            ASSERT_TRUE(OfferShown(c.offer));
            Click("CancelVideo");
        } else if (c.offer == -2) {
            auto* water = FindObjectOfType<WaterDetection>();
            ASSERT_NE(water, nullptr);
            // The contact is made by hand and given straight to the handler, so the bus needn't be
            // driven into the water.
            Collision splash;
            splash.gameObject = GameObject::FindWithTag("Player");
            water->OnCollisionEnter(splash);
        } else {
            gm->ActivePanel(2);
        }
        ASSERT_TRUE(Panel(2)->activeSelf());
        GameObject* line = GameObject::Find("FailedReason");
        ASSERT_NE(line, nullptr);
        // A failure with no known cause expects an empty line, so a reason must not be shown for
        // it.
        EXPECT_EQ(line->GetComponent<Text>()->text, c.reason);
    }
}

TEST_F(GameplayLevelTest, PaidRefillFromTheFuelOfferFillsTheTank) {
    Load();
    DataStorage::Cash(500);
    odometer->total_travelled_distance = (gm->fuel_handling->total_distance[0] + 0.1f) * 1000.0f;
    Engine::Tick(kFrame);
    ASSERT_TRUE(OfferShown(1));
    EXPECT_FALSE(OfferShown(0));

    Click("RefillCash");
    // The balance was exactly 500, so the refill takes all of it.
    EXPECT_EQ(DataStorage::Cash(), 0);
    EXPECT_FALSE(Panel(1)->activeSelf());
    EXPECT_FALSE(Panel(2)->activeSelf());
    EXPECT_EQ(odometer->total_travelled_distance, 0.0f);
    // The flag raised with the offer is cleared together with the odometer.
    EXPECT_FALSE(gm->fuel_handling->check);
}

}  // namespace
}  // namespace game
