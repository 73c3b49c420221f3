// The driving screen on four window shapes: every widget on screen stays inside the window, clear of the
// others and clear of the bus as the outside camera shows it, in each state a newcomer meets (engine off,
// engine on with each steering and pedal scheme, pop-ups, the door buttons at a stop).

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "app/KeyBindings.h"
#include "data/DataStorage.h"
#include "level/GameManager.h"
#include "level/MapView.h"
#include "loaders/GameContent.h"
#include "platform/core/Core.h"
#include "platform/input/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UI.h"
#include "scenes/GameplayScene.h"
#include "traffic/help.h"

using namespace platform;

namespace game {
namespace {

std::string Show(const Rect& r) {
    std::ostringstream s;
    s << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
    return s.str();
}

bool Apart(const Rect& a, const Rect& b) {
    return a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
}

bool Inside(const Rect& inner, const Rect& outer) {
    const float e = 0.5f;
    return inner.x >= outer.x - e && inner.y >= outer.y - e && inner.x + inner.width <= outer.x + outer.width + e &&
           inner.y + inner.height <= outer.y + outer.height + e;
}

struct Layout {
    int width, height;
};
const Layout kLayouts[] = {{1280, 720}, {1920, 1080}, {800, 600}, {720, 1280}};

class HudLayoutTest : public GameTest, public ::testing::WithParamInterface<Layout> {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Screen::SetSize(GetParam().width, GetParam().height);
        Camera::SetScreenSize(GetParam().width, GetParam().height);
        GameplayScene::Build(ShippedContent(), {});
        Engine::Tick(1.0f / 60.0f);
        gm = GameManager::instance.get();
        ASSERT_NE(gm, nullptr);
        bus = GameObject::FindWithTag("Player");
        ASSERT_NE(bus, nullptr);
    }
    void TearDown() override {
        Screen::Reset();
        Camera::SetScreenSize(1280, 720);
        GameTest::TearDown();
    }
    Vector2 screen() const { return {static_cast<float>(GetParam().width), static_cast<float>(GetParam().height)}; }

    // The bus as the outside camera draws it, in screen pixels.
    Rect BusOnScreen() const {
        Camera* cam = Camera::main();
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (Renderer* r : bus->GetComponentsInChildren<Renderer>()) {
            if (!r->gameObject()->activeInHierarchy() || !r->enabled()) continue;
            const Bounds b = r->bounds();
            for (int k = 0; k < 8; ++k) {
                const Vector3 p{k & 1 ? b.max().x : b.min().x, k & 2 ? b.max().y : b.min().y,
                                k & 4 ? b.max().z : b.min().z};
                const Vector3 s = cam->WorldToScreenPoint(p, GetParam().width, GetParam().height);
                x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
            }
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }

    // The drawn widgets of the HUD outside the panels: each drawn object none of whose parents is drawn.
    std::vector<GameObject*> Widgets() const {
        std::vector<GameObject*> out;
        Transform* panels = &gm->dialogues->transform();
        for (Canvas* c : Canvas::RootCanvasesInDrawOrder())
            for (GameObject* g : c->ObjectsInDrawOrder()) {
                if (g->transform().IsChildOf(panels) || !g->GetComponent<RectTransform>()) continue;
                if (!g->GetComponent<Graphic>() && !g->GetComponent<Button>() && !g->GetComponent<EventTrigger>())
                    continue;
                bool top = true;
                for (Transform* t = g->transform().parent(); t && top; t = t->parent())
                    if (t->gameObject()->GetComponent<Graphic>()) top = false;
                if (top) out.push_back(g);
            }
        return out;
    }

    // The pop-up a widget belongs to (its own name outside the pop-ups).
    static std::string Notice(GameObject* g) {
        for (Transform* t = &g->transform(); t->parent(); t = t->parent())
            if (t->parent()->gameObject()->name() == "Popups") return t->gameObject()->name();
        return g->name();
    }

    void Check(const std::string& state) {
        const Rect whole{0, 0, screen().x, screen().y};
        const Rect busRect = BusOnScreen();
        ASSERT_GT(busRect.width, 0.0f);
        const std::vector<GameObject*> shown = Widgets();
        EXPECT_GT(shown.size(), 3u) << state;
        for (std::size_t a = 0; a < shown.size(); ++a) {
            const Rect ra = shown[a]->GetComponent<RectTransform>()->GetScreenRect(screen());
            EXPECT_TRUE(Inside(ra, whole)) << state << ": " << shown[a]->name() << " " << Show(ra);
            EXPECT_TRUE(Apart(ra, busRect)) << state << ": " << shown[a]->name() << " " << Show(ra)
                                            << " covers the bus " << Show(busRect);
            // The help box is drawn in window pixels from the top-left corner.
            const Rect helpBox{help::kBox.x, screen().y - help::kBox.y - help::kBox.height, help::kBox.width,
                               help::kBox.height};
            EXPECT_TRUE(Apart(ra, helpBox)) << state << ": " << shown[a]->name() << " " << Show(ra)
                                            << " under the help box";
            for (std::size_t b = a + 1; b < shown.size(); ++b) {
                // A pop-up's frame and its words are one notice.
                const std::string na = Notice(shown[a]), nb = Notice(shown[b]);
                if (na.substr(0, 4) == nb.substr(0, 4) && (na.rfind("Gain", 0) == 0 || na.rfind("Loss", 0) == 0))
                    continue;
                const Rect rb = shown[b]->GetComponent<RectTransform>()->GetScreenRect(screen());
                // The unlock offer lies on the map it unlocks.
                if (na == "Minimap" && nb == "UnlockMap" && Inside(rb, ra)) continue;
                EXPECT_TRUE(Apart(ra, rb)) << state << ": " << na << " " << Show(ra) << " and " << nb << " "
                                           << Show(rb);
            }
        }
    }
    // The widgets drawn on a panel's frame: each drawn object under it none of whose parents below the
    // frame is drawn.
    std::vector<GameObject*> PanelWidgets(GameObject* frame, GameObject* panel) const {
        std::vector<GameObject*> out;
        for (Canvas* c : Canvas::RootCanvasesInDrawOrder())
            for (GameObject* g : c->ObjectsInDrawOrder()) {
                if (g == frame || g == panel || !g->transform().IsChildOf(&panel->transform())) continue;
                if (!g->GetComponent<Graphic>() && !g->GetComponent<Button>()) continue;
                bool top = true;
                for (Transform* t = g->transform().parent(); t && t != &panel->transform() && top; t = t->parent())
                    if (t->gameObject() != frame && t->gameObject()->GetComponent<Graphic>()) top = false;
                if (top) out.push_back(g);
            }
        return out;
    }

    // Every widget of the panel inside its frame and clear of the others, and every child inside its parent.
    void CheckPanel(const std::string& state, GameObject* panel, GameObject* frame) {
        Engine::Tick(1.0f / 60.0f);
        const Rect box = frame->GetComponent<RectTransform>()->GetScreenRect(screen());
        const Rect whole{0, 0, screen().x, screen().y};
        EXPECT_TRUE(Inside(box, whole)) << state << ": frame " << Show(box);
        const std::vector<GameObject*> shown = PanelWidgets(frame, panel);
        EXPECT_GT(shown.size(), 1u) << state;
        for (std::size_t a = 0; a < shown.size(); ++a) {
            const Rect ra = shown[a]->GetComponent<RectTransform>()->GetScreenRect(screen());
            EXPECT_TRUE(Inside(ra, box)) << state << ": " << shown[a]->name() << " " << Show(ra) << " outside "
                                         << Show(box);
            for (Transform* t : shown[a]->transform().children()) {
                if (!t->gameObject()->activeSelf() || !t->gameObject()->GetComponent<RectTransform>()) continue;
                const Rect rc = t->gameObject()->GetComponent<RectTransform>()->GetScreenRect(screen());
                EXPECT_TRUE(Inside(rc, ra)) << state << ": " << t->gameObject()->name() << " sticks out of "
                                            << shown[a]->name();
            }
            for (std::size_t b = a + 1; b < shown.size(); ++b) {
                const Rect rb = shown[b]->GetComponent<RectTransform>()->GetScreenRect(screen());
                EXPECT_TRUE(Apart(ra, rb)) << state << ": " << shown[a]->name() << " " << Show(ra) << " and "
                                           << shown[b]->name() << " " << Show(rb);
            }
        }
    }
    GameObject* Panel(int i) const { return gm->dialogues->transform().GetChild(i)->gameObject(); }
    GameObject* FrameOf(GameObject* panel) const { return panel->transform().Find("Frame")->gameObject(); }

    void SettleCamera() {
        for (int k = 0; k < 30; ++k) Engine::Tick(1.0f / 60.0f);
    }

    GameManager* gm = nullptr;
    GameObject* bus = nullptr;
};

TEST_P(HudLayoutTest, NothingCoversTheBusOrAnotherWidget) {
    SettleCamera();
    Check("engine off");

    gm->ToggleEngine();
    SettleCamera();
    Check("engine on, buttons");
    DataStorage::HasSteering(true);
    gm->ControlsHandling("2");
    gm->ControlsHandling("Resume");
    Engine::Tick(1.0f / 60.0f);
    Check("engine on, steering wheel");
    gm->DrivingSwitch(1);
    Engine::Tick(1.0f / 60.0f);
    Check("engine on, gear lever");

    // Every notice at once, over the running controls.
    auto* popups = GameObject::Find("Popups");
    ASSERT_NE(popups, nullptr);
    for (const char* n : {"GainFrame", "GainIndicator", "LossFrame", "LossRedLight", "CashMessage",
                          "SeatBeltMessage", "WrongDirectionMessage"})
        popups->transform().Find(n)->gameObject()->SetActive(true);
    Engine::Tick(1.0f / 60.0f);
    Check("pop-ups");
    for (Transform* t : popups->transform().children()) t->gameObject()->SetActive(false);

    // The high view shows the bus larger and further up the screen, with the notices above it.
    GameObject::Find("CameraButton")->GetComponent<Button>()->Press();
    SettleCamera();
    for (const char* n : {"GainFrame", "GainIndicator", "LossFrame", "LossRedLight", "CashMessage",
                          "SeatBeltMessage", "WrongDirectionMessage"})
        popups->transform().Find(n)->gameObject()->SetActive(true);
    Engine::Tick(1.0f / 60.0f);
    Check("high view");
    for (Transform* t : popups->transform().children()) t->gameObject()->SetActive(false);
    GameObject::Find("CameraButton")->GetComponent<Button>()->Press();
    GameObject::Find("CameraButton")->GetComponent<Button>()->Press();
    SettleCamera();

    // At a stop: the engine is off and the door buttons take their turn.
    gm->ToggleEngine();
    auto* doors = GameObject::Find("DoorButtons");
    ASSERT_NE(doors, nullptr);
    for (int k = 0; k < 2; ++k) {
        doors->transform().GetChild(k)->gameObject()->SetActive(true);
        Engine::Tick(1.0f / 60.0f);
        Check(k == 0 ? "door open button" : "door close button");
        doors->transform().GetChild(k)->gameObject()->SetActive(false);
    }
}

TEST_P(HudLayoutTest, PanelsKeepTheirWidgetsInsideAndApart) {
    gm->ToggleEngine();
    Engine::Tick(1.0f / 60.0f);
    // Pause, with both sliders out and every steering choice unlocked.
    DataStorage::HasTilt(true);
    DataStorage::HasSteering(true);
    gm->ControlsHandling("Pause");
    gm->ControlsHandling("0");
    gm->ControlsHandling("Music");
    gm->ControlsHandling("Sound");
    gm->ControlsHandling("Pause");
    gm->unlockTiltButton->gameObject()->SetActive(false);
    gm->unlockSteeringButton->gameObject()->SetActive(false);
    CheckPanel("pause", Panel(0), FrameOf(Panel(0)));
    gm->DeactiveAllPanels();

    // The offers, one at a time: each is its own frame.
    for (int k = 0; k < 2; ++k) {
        GameObject* offer = Panel(1)->transform().GetChild(k)->gameObject();
        Panel(1)->SetActive(true);
        offer->SetActive(true);
        CheckPanel(offer->name(), Panel(1), offer);
        offer->SetActive(false);
        Panel(1)->SetActive(false);
    }

    // Failed with the pedestrian notice beside the figures; complete; career; rating.
    Panel(2)->SetActive(true);
    Panel(2)->transform().Find("PedestrianNotice")->gameObject()->SetActive(true);
    CheckPanel("failed", Panel(2), FrameOf(Panel(2)));
    Panel(2)->SetActive(false);
    for (int k = 3; k <= 5; ++k) {
        Panel(k)->SetActive(true);
        CheckPanel(Panel(k)->name(), Panel(k), FrameOf(Panel(k)));
        Panel(k)->SetActive(false);
    }
}

// In the cabin view the map sits on the cabin display; no widget of the HUD covers any of it, with the
// engine off (its button shown) or running, and the unlock offer stays in the overlay, where it is pressed.
TEST_P(HudLayoutTest, TheCabinDisplayIsClearOfTheHud) {
    gm->ToggleEngine();
    Engine::Tick(1.0f / 60.0f);
    const auto button = GameObject::Find("CameraButton")->GetComponent<Button>();
    for (int k = 0; k < 3 && !gm->isInnerView; ++k) button->Press();
    ASSERT_TRUE(gm->isInnerView);
    for (bool running : {true, false}) {
        if (gm->hasEngineStarted != running) gm->ToggleEngine();
        SettleCamera();
        // The map's corners on the display, through the camera, as the painter draws them.
        Canvas* map = gm->minimapUI.get();
        ASSERT_EQ(map->renderMode, RenderMode::WorldSpace);
        const auto corners = map->GetComponent<RectTransform>()->GetScreenCorners(screen());
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const Vector2& c : corners) {
            const Vector3 w = map->transform().TransformPoint({c.x, c.y, 0.0f});
            const Vector3 p = Camera::main()->WorldToScreenPoint(w, GetParam().width, GetParam().height);
            ASSERT_GT(p.z, 0.0f);
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
        const Rect display{x0, y0, x1 - x0, y1 - y0};
        EXPECT_TRUE(Inside(display, {0, 0, screen().x, screen().y})) << Show(display);
        EXPECT_GT(display.width, 0.1f * screen().x) << "readable";
        for (GameObject* g : Widgets()) {
            if (g->GetComponent<RectTransform>()->canvas()->rootCanvas()->renderMode == RenderMode::WorldSpace)
                continue;
            const Rect r = g->GetComponent<RectTransform>()->GetScreenRect(screen());
            EXPECT_TRUE(Apart(r, display)) << (running ? "running: " : "engine off: ") << g->name() << " "
                                           << Show(r) << " covers the display " << Show(display);
        }
        EXPECT_FALSE(gm->unlockMapButton->transform().IsChildOf(&map->transform()));
        EXPECT_TRUE(gm->unlockMapButton->gameObject()->activeInHierarchy());
    }
}

// The full map covers the driving screen; its own widgets stay inside the window and apart, and the map is
// the largest square the window leaves below the map's top bar.
TEST_P(HudLayoutTest, TheFullMapKeepsItsWidgetsInsideAndApart) {
    DataStorage::HasMap(true);
    gm->ToggleEngine();
    Engine::Tick(1.0f / 60.0f);
    auto* view = FindObjectOfType<MapView>();
    ASSERT_NE(view, nullptr);
    view->Open();
    Engine::Tick(1.0f / 60.0f);
    ASSERT_TRUE(view->isOpen());
    GameObject* backdrop = GameObject::Find("MapView");
    ASSERT_NE(backdrop, nullptr);
    const Rect whole{0, 0, screen().x, screen().y};
    EXPECT_EQ(backdrop->GetComponent<RectTransform>()->GetScreenRect(screen()), whole);
    CheckPanel("full map", backdrop, backdrop);
    const Rect map = gm->minimapUI->GetComponent<RectTransform>()->GetScreenRect(screen());
    EXPECT_NEAR(map.width, map.height, 0.5f);
    EXPECT_GT(map.width, 0.75f * std::min(screen().x, screen().y - MapView::kTopBar));
    view->Close();
}

// Esc (and the pad's Start) reach what a finger could press: the topmost panel's close or back action,
// else the pause button where it is on screen, else nothing.
TEST_P(HudLayoutTest, EscapeClosesTheTopPanelOrPausesWhereThePauseButtonIs) {
    KeyBindings keys;
    const auto esc = [&] {
        keys.OnKey(KeyCode::Escape, true);
        keys.OnKey(KeyCode::Escape, false);
        Engine::Tick(1.0f / 60.0f);
    };
    // Engine off: no pause button, so nothing.
    esc();
    EXPECT_FALSE(Panel(0)->activeSelf());
    gm->ToggleEngine();
    Engine::Tick(1.0f / 60.0f);
    esc();
    EXPECT_TRUE(Panel(0)->activeSelf());
    esc();
    EXPECT_FALSE(Panel(0)->activeSelf());
    // A failed level: the failure panel has no close, so Esc leaves it and opens no pause beneath.
    DataStorage::current_level = 2;
    gm->ActivePanel(2);
    Engine::Tick(1.0f / 60.0f);
    ASSERT_TRUE(Panel(5)->activeSelf());
    esc();
    EXPECT_FALSE(Panel(5)->activeSelf()) << "the rating prompt is dismissed first";
    EXPECT_TRUE(Panel(2)->activeSelf());
    esc();
    EXPECT_TRUE(Panel(2)->activeSelf());
    EXPECT_FALSE(Panel(0)->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Windows, HudLayoutTest, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<Layout>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace game
