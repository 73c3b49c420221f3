// Window events reach the game as a finger would press: the left mouse button is finger 0 through the event
// system (window y flipped to the screen's y up) and clicks the immediate-mode boxes when lifted, touch
// fingers press too, and keys reach Input and the key bindings. Runs on the virtual display.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "TestSupport.h"
#include "app/InputFeeder.h"
#include "app/KeyBindings.h"
#include "app/ScriptRunner.h"
#include "app/Window.h"
#include "platform/core/Core.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/ui/UI.h"

namespace game {
namespace {

using namespace platform;

constexpr int kW = 320, kH = 240;

// What the game's code sees in the frame after the feed.
class Probe : public Component {
public:
    bool keyDown = false, boxClicked = false;
    void Update() override { keyDown = keyDown || Input::GetKeyDown(KeyCode::E); }
    void OnGUI() override { boxClicked = boxClicked || GUI::Button({0, 0, 60, 40}, "Box"); }
};

class InputFeederTest : public GameTest {
protected:
    static void SetUpTestSuite() {
        if (!std::getenv("DISPLAY")) return;
        Window::Options o;
        o.width = kW;
        o.height = kH;
        o.offscreen = true;
        window = Window::Open(o, &error).release();
    }
    static void TearDownTestSuite() {
        delete window;
        window = nullptr;
    }
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: no window events";
        ASSERT_NE(window, nullptr) << error;
        GameTest::SetUp();
        Screen::SetSize(kW, kH);
        GameObject::Create("ES")->AddComponent<EventSystem>();
        GameObject* root = GameObject::Create("HUD");
        root->AddComponent<Canvas>()->referenceResolution = {0, 0};
        // "Engine" in the lower-left corner of the screen: 0..80 across, 0..60 up.
        GameObject* g = GameObject::Create("Engine", &root->transform());
        auto* rt = g->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->pivot = {0, 0};
        rt->sizeDelta = {80, 60};
        g->AddComponent<Image>();
        g->AddComponent<Button>()->onClick.Subscribe([this] { ++clicks; });
        probe = GameObject::Create("Probe")->AddComponent<Probe>();
        Engine::Tick(1.0f / 60.0f);
    }

    void Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.which = 0;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        feeder.Handle(e, *window);
    }
    void Finger(Uint32 type, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = 77;
        e.tfinger.x = x;
        e.tfinger.y = y;
        feeder.Handle(e, *window);
    }
    void Key(Uint32 type, SDL_Keycode k) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = k;
        feeder.Handle(e, *window);
    }

    static inline Window* window = nullptr;
    static inline std::string error;
    KeyBindings bindings;
    InputFeeder feeder{bindings};
    int clicks = 0;
    Probe* probe = nullptr;
};

TEST_F(InputFeederTest, TheMouseIsFingerZeroWithTheScreensYUp) {
    // Window row 220 is 20 pixels above the bottom: inside the button.
    Mouse(SDL_MOUSEBUTTONDOWN, 30, kH - 20);
    EXPECT_EQ(EventSystem::current()->PressedObject(0), ScriptRunner::FindWidget("Engine"));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_NEAR(Input::GetTouch(0).position.y, 19.5f, 1.0f);
    Mouse(SDL_MOUSEBUTTONUP, 30, kH - 20);
    EXPECT_EQ(clicks, 1);
    // The same point near the top of the window misses it.
    Mouse(SDL_MOUSEBUTTONDOWN, 30, 20);
    Mouse(SDL_MOUSEBUTTONUP, 30, 20);
    EXPECT_EQ(clicks, 1);
    // The lift also clicks an immediate-mode button under it (window pixels, top-left origin).
    Engine::Tick(1.0f / 60.0f);
    EXPECT_TRUE(probe->boxClicked);
}

TEST_F(InputFeederTest, FingersAndKeysPressToo) {
    Finger(SDL_FINGERDOWN, 0.1f, 0.9f);  // near the bottom-left corner
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_GE(Input::GetTouch(0).fingerId, 1);
    Finger(SDL_FINGERUP, 0.1f, 0.9f);
    EXPECT_EQ(clicks, 1);

    Key(SDL_KEYDOWN, SDLK_e);
    EXPECT_EQ(clicks, 2);
    Engine::Tick(1.0f / 60.0f);
    EXPECT_TRUE(probe->keyDown);
    EXPECT_FALSE(probe->boxClicked);
    Key(SDL_KEYUP, SDLK_e);
    Key(SDL_KEYDOWN, SDLK_UP);
    EXPECT_TRUE(Input::GetKey(KeyCode::UpArrow));
}

TEST(InputFeederReadings, SticksHaveADeadZoneAndACurveTriggersAndSensorsTheirOwnScale) {
    struct Case {
        int raw;
        float stick;
    };
    // Inside 15 % nothing; beyond it the rest of the travel is stretched to 0..1 and raised to 1.6.
    for (const Case c : {Case{0, 0.0f}, Case{4000, 0.0f}, Case{-4900, 0.0f}, Case{32767, 1.0f},
                         Case{-32768, -1.0f}, Case{16384, std::pow((0.5f - 0.15f) / 0.85f, 1.6f)},
                         Case{-16384, -std::pow((0.5f - 0.15f) / 0.85f, 1.6f)}})
        EXPECT_NEAR(InputFeeder::Stick(c.raw), c.stick, 1e-4f) << c.raw;
    EXPECT_FLOAT_EQ(InputFeeder::Trigger(0), 0.0f);
    EXPECT_FLOAT_EQ(InputFeeder::Trigger(1000), 0.0f);  // within its 5 %
    EXPECT_FLOAT_EQ(InputFeeder::Trigger(32767), 1.0f);
    // SDL's push away from the earth becomes the game's pull of gravity in g: flat face up reads z -1, and
    // the right side tipped down reads x positive (steering right).
    const float flat[3] = {0.0f, 0.0f, SDL_STANDARD_GRAVITY};
    const float tipped[3] = {-0.5f * SDL_STANDARD_GRAVITY, 0.0f, 0.8f * SDL_STANDARD_GRAVITY};
    float g[3];
    InputFeeder::TiltFromSensor(flat, g);
    EXPECT_FLOAT_EQ(g[2], -1.0f);
    EXPECT_FLOAT_EQ(g[0], 0.0f);
    InputFeeder::TiltFromSensor(tipped, g);
    EXPECT_FLOAT_EQ(g[0], 0.5f);
    EXPECT_FLOAT_EQ(g[2], -0.8f);
}

}  // namespace
}  // namespace game
