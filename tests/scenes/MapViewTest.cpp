// The full map of the outside views: when it opens (and when it may not), what it shows and hides through the
// map's own full-screen flag and object lists, the bus and clock waiting while it is open, its keys, and
// putting the map back where it was. And what steps aside for it and for the panels: the help box.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "app/KeyBindings.h"
#include "app/MinimapView.h"
#include "data/DataStorage.h"
#include "level/GameManager.h"
#include "level/MapView.h"
#include "level/TimeSystem.h"
#include "loaders/GameContent.h"
#include "platform/core/Core.h"
#include "platform/minimap/Minimap.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/ui/GUI.h"
#include "platform/ui/UI.h"
#include "scenes/GameplayScene.h"
#include "traffic/help.h"
#include "vehicle/CameraControl.h"

using namespace platform;

namespace game {
namespace {

class MapViewTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        GameplayScene::Build(ShippedContent(), {});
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
    static GameObject* Named(const char* name) { return GameObject::Find(name); }
    static bool Shown(const char* name) {
        GameObject* g = Named(name);
        return g && g->activeInHierarchy();
    }
    MapView* View() const { return FindObjectOfType<MapView>(); }
    Rect MapRect() const { return gm->minimapUI->GetComponent<RectTransform>()->GetScreenRect(); }
    float HandBrake() const {
        return GameObject::FindWithTag("Player")->GetComponent<VehicleController>()->handbrakeInput;
    }
    void StartDriving() {
        DataStorage::HasMap(true);
        gm->ToggleEngine();
        Tick();
    }

    GameManager* gm = nullptr;
};

TEST_F(MapViewTest, OpensOnlyWhileDrivingOutsideWithTheMapUnlocked) {
    MapView* view = View();
    ASSERT_NE(view, nullptr);
    struct Case {
        const char* what;
        bool engine, unlocked, cabin, paused, opens;
    };
    const Case cases[] = {
        {"engine off", false, true, false, false, false},
        {"map locked", true, false, false, false, false},
        {"cabin view", true, true, true, false, false},
        {"pause panel open", true, true, false, true, false},
        {"driving outside", true, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataStorage::HasMap(c.unlocked);
        if (gm->hasEngineStarted != c.engine) gm->ToggleEngine();
        gm->ActivateInnerView(c.cabin);
        if (c.paused) gm->ControlsHandling("Pause");
        Tick();
        view->Toggle();
        Tick();
        EXPECT_EQ(view->isOpen(), c.opens);
        EXPECT_EQ(Shown("MapView"), c.opens);
        if (!c.unlocked) {
            // Asked for while locked, the map's offer blinks for a while to say where it is unlocked.
            auto* blink = gm->unlockMapButton->GetComponent<Animation>();
            EXPECT_TRUE(blink->isPlaying());
            for (int k = 0; k < 130; ++k) Tick();
            EXPECT_FALSE(blink->isPlaying());
            EXPECT_EQ(gm->unlockMapButton->GetComponent<Image>()->color.a, 1.0f);
        }
        view->Close();
        if (c.paused) gm->ControlsHandling("Resume");
        gm->ActivateInnerView(false);
        Tick();
    }
}

TEST_F(MapViewTest, TheFullLayoutShowsItsOwnHudAndTheBusWaits) {
    StartDriving();
    const Rect home = MapRect();
    ASSERT_TRUE(Shown("MapTab"));
    ASSERT_FALSE(Shown("MapHud"));
    const float clock = gm->time_system->time;

    // A tap on the small map opens it.
    Named("Minimap")->GetComponent<Button>()->Press();
    Tick();
    EXPECT_TRUE(View()->isOpen());
    EXPECT_TRUE(Minimap::isFullScreen);
    EXPECT_TRUE(Shown("MapHud")) << "full-screen-only objects shown";
    EXPECT_FALSE(Shown("MapTab")) << "small-screen-only objects hidden";
    EXPECT_FALSE(HelpDrawn());
    EXPECT_EQ(HandBrake(), 1.0f);
    for (int k = 0; k < 60; ++k) Tick();
    EXPECT_EQ(gm->time_system->time, clock) << "the clock stands";
    // The map is square, centred across the window and larger than at home; its HUD echoes the clock.
    const Rect full = MapRect();
    EXPECT_NEAR(full.width, full.height, 0.5f);
    EXPECT_NEAR(full.x + full.width * 0.5f, 640.0f, 0.5f);
    EXPECT_GT(full.width, 2.0f * home.width);
    EXPECT_EQ(Named("MapClock")->transform().Find("Text")->gameObject()->GetComponent<Text>()->text,
              gm->time_system->timeFormat);

    // The close button puts everything back.
    Named("CloseMap")->GetComponent<Button>()->Press();
    Tick();
    EXPECT_FALSE(View()->isOpen());
    EXPECT_FALSE(Minimap::isFullScreen);
    EXPECT_FALSE(Shown("MapHud"));
    EXPECT_TRUE(Shown("MapTab"));
    EXPECT_TRUE(HelpDrawn());
    EXPECT_EQ(HandBrake(), 0.0f);
    const Rect back = MapRect();
    EXPECT_EQ(back, home);
    for (int k = 0; k < 60; ++k) Tick();
    EXPECT_LT(gm->time_system->time, clock) << "the clock runs again";
    // The unlock offer still lies over the map, within reach.
    EXPECT_GT(Named("Minimap")->transform().GetSiblingIndex(),
              Named("MinimapHome")->transform().GetSiblingIndex());
    EXPECT_LT(Named("Minimap")->transform().GetSiblingIndex(),
              Named("MapOfferSlot")->transform().GetSiblingIndex());
    EXPECT_TRUE(gm->unlockMapButton->gameObject()->transform().IsChildOf(&Named("MapOfferSlot")->transform()));
}

TEST_F(MapViewTest, ClosesByItselfWhenItMayNoLongerBeOpen) {
    StartDriving();
    View()->Open();
    Tick();
    ASSERT_TRUE(View()->isOpen());
    gm->ToggleEngine();
    Tick();
    EXPECT_FALSE(View()->isOpen());
    EXPECT_FALSE(Shown("MapView"));
    // The engine off (a stop): no map, and no unlock offer floating where the map was.
    EXPECT_FALSE(Named("MapOfferSlot")->GetComponent<Canvas>()->enabled());

    // The camera turned into the cabin under the map: the map stays on the display in its full layout.
    gm->ToggleEngine();
    Tick();
    View()->Open();
    Tick();
    ASSERT_TRUE(View()->isOpen());
    gm->ActivateInnerView(true);
    Tick();
    EXPECT_FALSE(View()->isOpen());
    EXPECT_TRUE(Named("MapOfferSlot")->GetComponent<Canvas>()->enabled()) << "pressable in the cabin view";
    EXPECT_TRUE(Minimap::isFullScreen);
    EXPECT_EQ(gm->minimapUI->renderMode, RenderMode::WorldSpace);
    EXPECT_TRUE(gm->minimapUI->transform().IsChildOf(&gm->player->transform()));
}

// Over its opaque backdrop the open map hides the whole 3D view, which is then not drawn; the small map and
// the cabin display's full layout hide nothing.
TEST_F(MapViewTest, OnlyTheOpenMapHidesTheView) {
    StartDriving();
    MinimapView picture;
    const auto covers = [&] {
        picture.Prepare(gm->m_mapComponent.get());
        return picture.coversScreen();
    };
    EXPECT_FALSE(covers()) << "the small map";
    View()->Open();
    Tick();
    EXPECT_TRUE(covers());
    View()->Close();
    Tick();
    EXPECT_FALSE(covers()) << "closed";
    View()->Open();
    Tick();
    gm->ActivateInnerView(true);
    Tick();
    ASSERT_TRUE(Minimap::isFullScreen);
    EXPECT_FALSE(covers()) << "the cabin display";
}

// M (or the pad's Guide button) and a click on the small map open it; M, Esc and the close button close it,
// and Esc pauses again once it is closed.
TEST_F(MapViewTest, KeysOpenAndCloseIt) {
    StartDriving();
    KeyBindings keys;
    const auto press = [&](KeyCode k) {
        keys.OnKey(k, true);
        keys.OnKey(k, false);
        Tick();
    };
    press(KeyCode::M);
    EXPECT_TRUE(View()->isOpen());
    press(KeyCode::M);
    EXPECT_FALSE(View()->isOpen());
    keys.OnPadButton(GamepadButton::Guide, true);
    keys.OnPadButton(GamepadButton::Guide, false);
    Tick();
    EXPECT_TRUE(View()->isOpen());
    press(KeyCode::Escape);
    EXPECT_FALSE(View()->isOpen());
    EXPECT_FALSE(Panel(0)->activeSelf()) << "Esc closed the map, nothing more";
    press(KeyCode::Escape);
    EXPECT_TRUE(Panel(0)->activeSelf());
    press(KeyCode::M);
    EXPECT_FALSE(View()->isOpen()) << "not under the pause panel";
}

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
