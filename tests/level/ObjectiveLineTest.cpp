// The objective line and its first-run hints through the first stop of the test level, as a newcomer meets
// them: start the engine, drive to the stop, open the doors, wait, close the doors, drive to the next.

#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "data/DataStorage.h"
#include "level/GameManager.h"
#include "level/ObjectiveLine.h"
#include "loaders/GameContent.h"
#include "platform/core/Core.h"
#include "platform/ui/UI.h"
#include "scenes/GameplayScene.h"

using namespace platform;

namespace game {
namespace {

class ObjectiveLineTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        GameplaySceneOptions options;
        options.testLevel = true;
        GameplayScene::Build(ShippedContent(), options);
        Engine::Tick(1.0f / 60.0f);
        gm = GameManager::instance.get();
        line = FindObjectOfType<ObjectiveLine>();
        ASSERT_NE(gm, nullptr);
        ASSERT_NE(line, nullptr);
    }
    std::string Objective() const {
        return line->objectiveBox->activeInHierarchy() ? line->objective->text : std::string();
    }
    std::string Hint() const { return line->hintBox->activeInHierarchy() ? line->hint->text : std::string(); }

    GameManager* gm = nullptr;
    ObjectiveLine* line = nullptr;
};

TEST_F(ObjectiveLineTest, FollowsTheLevelThroughAStop) {
    // The on-screen buttons' words (the window names its keys instead).
    ObjectiveLine::describeControl = nullptr;
    EXPECT_EQ(Objective(), "Start the engine");
    EXPECT_EQ(Hint(), "Tap ENGINE to start");
    gm->ToggleEngine();
    Engine::Tick(1.0f / 60.0f);
    EXPECT_EQ(Objective(), "Drive to Stop 1");
    EXPECT_TRUE(ObjectiveLine::HintDone("engine"));

    Transform* stop = gm->levels[0]->transform().Find("Stop0");
    GameObject::FindWithTag("Player")->transform().SetPositionAndRotation(stop->position(), stop->rotation());
    Engine::RunSeconds(1.0f);
    EXPECT_EQ(Objective(), "Open the doors");
    EXPECT_EQ(Hint(), "Tap OPEN DOORS");
    GameObject::Find("DoorOpen")->GetComponent<Button>()->Press();
    Engine::Tick(1.0f / 60.0f);
    EXPECT_EQ(Objective(), "Wait for the passengers");
    EXPECT_EQ(Hint(), "");
    GameObject* close = nullptr;
    for (int s = 0; s < 40 && !close; ++s) {
        Engine::RunSeconds(0.5f);
        close = GameObject::Find("DoorClose");
    }
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(Objective(), "Close the doors");
    close->GetComponent<Button>()->Press();
    Engine::RunSeconds(2.0f);
    // The engine is off again after the stop; its hint is not shown a second time.
    EXPECT_EQ(Objective(), "Start the engine");
    EXPECT_EQ(Hint(), "");
    gm->ToggleEngine();
    Engine::Tick(1.0f / 60.0f);
    EXPECT_EQ(Objective(), "Drive to Stop 2");
    EXPECT_TRUE(ObjectiveLine::HintDone("open"));
    EXPECT_TRUE(ObjectiveLine::HintDone("close"));

    // Paused, the line gives way to the panel.
    gm->ControlsHandling("Pause");
    Engine::Tick(1.0f / 60.0f);
    EXPECT_EQ(Objective(), "");
}

TEST_F(ObjectiveLineTest, StepsByState) {
    using S = ObjectiveLine::State;
    using St = ObjectiveLine::Step;
    struct Row {
        S state;
        St step;
    };
    const Row rows[] = {
        {S{}, St::StartEngine},
        {S{.engineRunning = true}, St::DriveToStop},
        {S{.pickDropTime = true, .openOffered = true}, St::OpenDoors},
        {S{.pickDropTime = true}, St::WaitForPassengers},
        {S{.pickDropTime = true, .closeOffered = true}, St::CloseDoors},
        {S{.panelShown = true, .engineRunning = true}, St::None},
        {S{.freeMode = true}, St::None},
        {S{.bonusLevel = true}, St::Park},
    };
    for (const Row& r : rows) EXPECT_EQ(ObjectiveLine::StepFor(r.state), r.step);
}

}  // namespace
}  // namespace game
