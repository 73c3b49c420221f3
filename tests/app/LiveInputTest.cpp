// Devices during a level of the real gameplay scene, through the window's event feed: a gamepad (SDL's
// virtual joystick) plugged in, driven, pulled out and plugged in again; two fingers at once on the touch
// screen. Runs on the virtual display.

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
#include "data/DataStorage.h"
#include "level/GameManager.h"
#include "level/MapView.h"
#include "loaders/GameContent.h"
#include "platform/core/Core.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/ui/UI.h"
#include "platform/vehicle/VehicleController.h"
#include "scenes/GameplayScene.h"
#include "vehicle/VehicleControl.h"

namespace game {
namespace {

using namespace platform;

constexpr float kFrame = 1.0f / 60.0f;

class LiveInputTest : public GameTest {
protected:
    static void SetUpTestSuite() {
        if (!std::getenv("DISPLAY")) return;
        // The hidden window never has the focus, and SDL drops pad input of an unfocused program.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        Window::Options o;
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
        Screen::SetSize(window->width(), window->height());
        DataStorage::current_level = 0;
        GameplayScene::Build(ShippedContent());
        Engine::Tick(kFrame);
        gm = GameManager::instance.get();
        ASSERT_NE(gm, nullptr);
        vc = gm->vehicle_controller.get();
        bus = GameObject::FindWithTag("Player")->GetComponent<VehicleController>();
        feeder = std::make_unique<InputFeeder>(bindings);
        ASSERT_TRUE(KeyBindings::TapWidget("Engine"));
        Frames(3);
    }
    void TearDown() override {
        feeder.reset();
        Screen::Reset();
        GameTest::TearDown();
    }
    // Window events to the feeder, then frames as the front-end runs them.
    void Pump() {
        SDL_Event e;
        SDL_PumpEvents();
        while (SDL_PollEvent(&e)) feeder->Handle(e, *window);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Pump();
            bindings.Update(kFrame);
            Engine::Tick(kFrame);
        }
    }
    static bool Held(const std::string& widget) {
        for (GameObject* g : EventSystem::current()->PressedObjects())
            if (g->name() == widget) return true;
        return false;
    }

    static inline Window* window = nullptr;
    static inline std::string error;
    KeyBindings bindings;
    std::unique_ptr<InputFeeder> feeder;
    GameManager* gm = nullptr;
    VehicleControl* vc = nullptr;
    VehicleController* bus = nullptr;
};

// A virtual game controller: six axes, fifteen buttons, as SDL maps a standard pad.
class VirtualPad {
public:
    VirtualPad() {
        SDL_VirtualJoystickDesc d{};
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        d.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
        d.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
        d.name = "Test pad";
        index_ = SDL_JoystickAttachVirtualEx(&d);
        if (index_ >= 0) joystick_ = SDL_JoystickOpen(index_);
        // Triggers rest at their low end (a virtual axis's -32768 is a released trigger).
        Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
        Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
    }
    ~VirtualPad() { Unplug(); }
    bool ok() const { return joystick_ != nullptr; }
    void Axis(int axis, Sint16 value) {
        if (joystick_) SDL_JoystickSetVirtualAxis(joystick_, axis, value);
    }
    void Button(int button, bool down) {
        if (joystick_) SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
    }
    void Unplug() {
        if (!joystick_) return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }

private:
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

TEST_F(LiveInputTest, APadPluggedInDuringALevelSteersAndDrivesInProportionAndCanComeAndGo) {
    ASSERT_FALSE(feeder->padOpen());
    auto pad = std::make_unique<VirtualPad>();
    ASSERT_TRUE(pad->ok()) << SDL_GetError();
    Frames(2);
    ASSERT_TRUE(feeder->padOpen());
    EXPECT_TRUE(Input::gamepadConnected());

    // Half the right trigger and a third of the stick to the right: the accelerator and the right steering
    // button are held part way, as deep as the trigger and the stick say.
    pad->Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);  // the game reads 16383 of 32767
    pad->Axis(SDL_CONTROLLER_AXIS_LEFTX, 10923);
    Frames(30);
    EXPECT_TRUE(Held("Accelerator"));
    EXPECT_TRUE(Held("Right"));
    EXPECT_NEAR(vc->accelerator_depth, InputFeeder::Trigger(16383), 1e-4f);
    EXPECT_NEAR(vc->steer_depth, InputFeeder::Stick(10923), 1e-4f);
    EXPECT_GT(vc->steer_depth, 0.05f);
    EXPECT_LT(vc->steer_depth, 0.3f);  // the curve: fine near the centre
    EXPECT_NEAR(bus->steerInput, vc->steer_depth, 1e-4f);
    EXPECT_GT(bus->speed(), 0.2f);
    EXPECT_EQ(Input::lastDevice(), InputDevice::Gamepad);
    EXPECT_EQ(KeyBindings::HelpLines(Input::lastDevice()), KeyBindings::HelpLines(InputDevice::Gamepad));

    // Pulled out while held: everything it held lets go.
    pad->Unplug();
    Frames(2);
    EXPECT_FALSE(feeder->padOpen());
    EXPECT_FALSE(Input::gamepadConnected());
    EXPECT_FALSE(Held("Accelerator"));
    EXPECT_FALSE(Held("Right"));
    EXPECT_FLOAT_EQ(bus->steerInput, 0.0f);

    // A key now: the prompts go back to the keyboard.
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_w;
    feeder->Handle(key, *window);
    EXPECT_EQ(Input::lastDevice(), InputDevice::Keyboard);
    key.type = SDL_KEYUP;
    feeder->Handle(key, *window);

    // Plugged in again: the brake trigger and the stick to the left work as before.
    pad = std::make_unique<VirtualPad>();
    Frames(2);
    ASSERT_TRUE(feeder->padOpen());
    pad->Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    pad->Axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    Frames(5);
    EXPECT_TRUE(Held("Brake"));
    EXPECT_TRUE(Held("Left"));
    EXPECT_FLOAT_EQ(vc->brake_depth, 1.0f);
    EXPECT_FLOAT_EQ(bus->steerInput, -1.0f);
    pad->Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    pad->Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
    Frames(2);
    EXPECT_FALSE(Held("Brake"));
    EXPECT_FALSE(Held("Left"));
}

// The pad's middle button and the M key, as the window delivers them, open and close the full map.
TEST_F(LiveInputTest, ThePadsGuideButtonAndTheMKeyWorkTheFullMap) {
    DataStorage::HasMap(true);
    auto* view = FindObjectOfType<MapView>();
    ASSERT_NE(view, nullptr);
    VirtualPad pad;
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    Frames(2);
    pad.Button(SDL_CONTROLLER_BUTTON_GUIDE, true);
    Frames(2);
    pad.Button(SDL_CONTROLLER_BUTTON_GUIDE, false);
    Frames(2);
    EXPECT_TRUE(view->isOpen());
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_m;
    feeder->Handle(key, *window);
    key.type = SDL_KEYUP;
    feeder->Handle(key, *window);
    Frames(2);
    EXPECT_FALSE(view->isOpen());
}

TEST_F(LiveInputTest, OneFingerSteersWhileAnotherHoldsTheAccelerator) {
    const auto finger = [&](Uint32 type, SDL_FingerID id, const std::string& widget) {
        const Vector2 at = ScriptRunner::WidgetCentre(*ScriptRunner::FindWidget(widget));
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = at.x / static_cast<float>(window->width());
        e.tfinger.y = 1.0f - at.y / static_cast<float>(window->height());
        feeder->Handle(e, *window);
    };
    finger(SDL_FINGERDOWN, 11, "Accelerator");
    Frames(60);
    finger(SDL_FINGERDOWN, 12, "Right");
    Frames(30);
    if (getenv("DBG")) {
        SDL_GameController* gc = SDL_GameControllerFromPlayerIndex(0);
        fprintf(stderr, "n %d gc %p attached %d ax %d joyax %d\n", SDL_NumJoysticks(), (void*)gc,
                gc ? SDL_GameControllerGetAttached(gc) : -1,
                gc ? SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_LEFTX) : -1,
                SDL_JoystickGetAxis(SDL_JoystickFromPlayerIndex(0), 0));
    }
    EXPECT_TRUE(Held("Accelerator"));
    EXPECT_TRUE(Held("Right"));
    EXPECT_EQ(Input::touchCount(), 2);
    EXPECT_FLOAT_EQ(bus->steerInput, 1.0f);
    EXPECT_GT(bus->speed(), 1.0f);
    EXPECT_EQ(Input::lastDevice(), InputDevice::Touch);
    // Lifting the steering finger leaves the accelerator held.
    finger(SDL_FINGERUP, 12, "Right");
    Frames(2);
    EXPECT_TRUE(Held("Accelerator"));
    EXPECT_FALSE(Held("Right"));
    EXPECT_FLOAT_EQ(bus->steerInput, 0.0f);
    finger(SDL_FINGERUP, 11, "Accelerator");
}

}  // namespace
}  // namespace game
