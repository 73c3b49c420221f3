// The full-screen map of the outside views and what steps aside for it and for the panels: the help box is
// never drawn over a panel.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "data/DataStorage.h"
#include "level/GameManager.h"
#include "loaders/GameContent.h"
#include "platform/core/Core.h"
#include "platform/ui/GUI.h"
#include "platform/ui/UI.h"
#include "scenes/GameplayScene.h"
#include "traffic/help.h"

using namespace platform;

namespace game {
namespace {

const GameContent& Content() {
    static const GameContent content = GameContent::Load(GameContent::DefaultDirectory());
    return content;
}

class MapViewTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        GameplayScene::Build(Content(), {});
        Tick();
        gm = GameManager::instance.get();
        ASSERT_NE(gm, nullptr);
    }
    static void Tick() { Engine::Tick(1.0f / 60.0f); }
    static bool HelpDrawn() {
        for (const auto& c : GUI::Commands())
            if (c.kind == GUI::Command::Kind::Box && c.rect == help::kBox) return true;
        return false;
    }
    GameObject* Panel(int i) const { return gm->dialogues->transform().GetChild(i)->gameObject(); }

    GameManager* gm = nullptr;
};

TEST_F(MapViewTest, TheHelpBoxStepsAsideWhilePanelsAreOpen) {
    ASSERT_TRUE(HelpDrawn());
    gm->ToggleEngine();
    Tick();
    gm->ControlsHandling("Pause");
    Tick();
    EXPECT_FALSE(HelpDrawn()) << "pause panel";
    gm->ControlsHandling("Resume");
    Tick();
    EXPECT_TRUE(HelpDrawn()) << "back after Resume";

    // Over a panel opened by the game itself, and the player's own hiding kept.
    gm->RewardedPanel(0);
    Tick();
    EXPECT_FALSE(HelpDrawn()) << "time's-up offer";
    gm->DeactiveAllPanels();
    auto* box = FindObjectOfType<help>();
    ASSERT_NE(box, nullptr);
    box->hide = true;
    Tick();
    EXPECT_FALSE(HelpDrawn());
    EXPECT_TRUE(box->hide);
}

}  // namespace
}  // namespace game
