// Keys and the gamepad press the driving screen's widgets as a finger does: taps click buttons once, held
// keys hold pedals, a covered or hidden widget is not reached, Esc resumes before it pauses, and steering
// follows whichever scheme is on screen (buttons, the wheel, tilt).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "TestSupport.h"
#include "app/KeyBindings.h"
#include "platform/core/Core.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/ui/UI.h"
#include "vehicle/PressDepth.h"
#include "vehicle/VehicleControl.h"

namespace game {
namespace {

using namespace platform;
using C = KeyBindings::Control;

// A wheel that turns by the change of the pointer's angle from straight up, added on the right of its centre
// and taken away on the left, nothing within 20 pixels of it, limited to 200 degrees; the picture turns with
// it. Springs back to 0 when let go.
class WheelProbe : public Component {
public:
    float angle = 0.0f;
    bool held = false;
    Vector2 centre;
    float prev = 0.0f;

    void Start() override {
        const Rect r = GetComponent<RectTransform>()->GetScreenRect();
        centre = {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        auto* t = gameObject()->AddComponent<EventTrigger>();
        t->Add(EventTriggerType::PointerDown, [this](const PointerEventData& d) {
            held = true;
            prev = PointerAngle(d.position);
        });
        t->Add(EventTriggerType::Drag, [this](const PointerEventData& d) { Drag(d.position); });
        t->Add(EventTriggerType::PointerUp, [this](const PointerEventData& d) {
            Drag(d.position);
            held = false;
        });
    }
    void Update() override {
        if (!held) angle = Mathf::MoveTowards(angle, 0.0f, 200.0f * Time::deltaTime());
        transform().setLocalRotation(Quaternion::Euler(0, 0, -angle));
    }

private:
    float PointerAngle(Vector2 p) const {
        const Vector2 d = p - centre;
        return std::acos(Mathf::Clamp(d.y / std::hypot(d.x, d.y), -1.0f, 1.0f)) / Mathf::Deg2Rad;
    }
    void Drag(Vector2 p) {
        const float a = PointerAngle(p);
        if (std::hypot(p.x - centre.x, p.y - centre.y) > 20.0f)
            angle += p.x > centre.x ? a - prev : -(a - prev);
        angle = Mathf::Clamp(angle, -200.0f, 200.0f);
        prev = a;
    }
};

class KeyBindingsTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        GameObject* es = GameObject::Create("EventSystem");
        es->AddComponent<EventSystem>();
        GameObject* root = GameObject::Create("HUD");
        root->AddComponent<Canvas>();
        hud = &root->transform();
        engine = MakeButton("Engine", {640, 100});
        pause = MakeButton("Pause", {1200, 660});
        accelerator = MakeHold("Accelerator", {1200, 100});
        brake = MakeHold("Brake", {1050, 100});
        left = MakeHold("Left", {100, 100});
        right = MakeHold("Right", {260, 100});
        // Last, so it lies over everything.
        GameObject* panel = Widget("PausePanel", {640, 360}, {1280, 720});
        panel->AddComponent<Image>()->color = {0, 0, 0, 0.5f};
        resume = MakeButton("Resume", {640, 360}, &panel->transform());
        panel->SetActive(false);
        pausePanel = panel;
        Engine::Tick(1.0f / 60.0f);
    }

    GameObject* Widget(const std::string& name, Vector2 centre, Vector2 size, Transform* parent = nullptr) {
        GameObject* g = GameObject::Create(name, parent ? parent : hud);
        auto* rt = g->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->anchoredPosition = centre;
        rt->sizeDelta = size;
        return g;
    }
    Button* MakeButton(const std::string& name, Vector2 centre, Transform* parent = nullptr) {
        GameObject* g = Widget(name, centre, {120, 80}, parent);
        g->AddComponent<Image>();
        auto* b = g->AddComponent<Button>();
        b->onClick.Subscribe([this, name] { clicks[name]++; });
        return b;
    }
    GameObject* MakeHold(const std::string& name, Vector2 centre) {
        GameObject* g = Widget(name, centre, {140, 140});
        g->AddComponent<Image>();
        auto* t = g->AddComponent<EventTrigger>();
        t->Add(EventTriggerType::PointerDown, [this, name](const PointerEventData&) { down[name]++; });
        t->Add(EventTriggerType::PointerUp, [this, name](const PointerEventData&) { up[name]++; });
        return g;
    }
    bool Held(const std::string& name) const {
        const auto d = down.find(name), u = up.find(name);
        return (d == down.end() ? 0 : d->second) > (u == up.end() ? 0 : u->second);
    }
    // One frame as the front-end runs it: the bindings step, then the engine.
    void Frame(float dt = 1.0f / 60.0f) {
        keys.Update(dt);
        Engine::Tick(dt);
    }

    KeyBindings keys;
    Transform* hud = nullptr;
    Button *engine = nullptr, *pause = nullptr, *resume = nullptr;
    GameObject *pausePanel = nullptr, *accelerator = nullptr, *brake = nullptr, *left = nullptr,
               *right = nullptr;
    std::map<std::string, int> clicks, down, up;
};

TEST_F(KeyBindingsTest, AKeyClicksItsButtonOncePerPress) {
    keys.OnKey(KeyCode::E, true);
    keys.OnKey(KeyCode::E, true);  // held: no second press
    keys.OnKey(KeyCode::E, false);
    EXPECT_EQ(clicks["Engine"], 1);
    keys.OnPadButton(GamepadButton::South, true);
    keys.OnPadButton(GamepadButton::South, false);
    EXPECT_EQ(clicks["Engine"], 2);
    // A click is a finger's: the button becomes the selected control.
    EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), engine->gameObject());
}

TEST_F(KeyBindingsTest, HiddenCoveredOrDisabledWidgetsAreNotReached) {
    pausePanel->SetActive(true);  // covers the whole screen
    keys.OnKey(KeyCode::E, true);
    keys.OnKey(KeyCode::E, false);
    keys.OnKey(KeyCode::UpArrow, true);
    EXPECT_EQ(clicks["Engine"], 0);
    EXPECT_FALSE(Held("Accelerator"));
    keys.OnKey(KeyCode::UpArrow, false);
    pausePanel->SetActive(false);

    engine->gameObject()->SetActive(false);
    keys.OnKey(KeyCode::E, true);
    keys.OnKey(KeyCode::E, false);
    engine->gameObject()->SetActive(true);
    engine->interactable = false;
    keys.OnKey(KeyCode::E, true);
    keys.OnKey(KeyCode::E, false);
    EXPECT_EQ(clicks["Engine"], 0);
}

TEST_F(KeyBindingsTest, EscapeResumesAnOpenPauseElsePauses) {
    keys.OnKey(KeyCode::Escape, true);
    keys.OnKey(KeyCode::Escape, false);
    EXPECT_EQ(clicks["Pause"], 1);
    pausePanel->SetActive(true);
    keys.OnKey(KeyCode::Escape, true);
    keys.OnKey(KeyCode::Escape, false);
    EXPECT_EQ(clicks["Resume"], 1);
    EXPECT_EQ(clicks["Pause"], 1);
}

// The pedals and steering buttons carry their depth, as the driving screen's do.
void GiveDepths(GameObject* accelerator, GameObject* brake, GameObject* left, GameObject* right,
                VehicleControl* vc) {
    const std::pair<GameObject*, PressDepth::Target> all[] = {{accelerator, PressDepth::Target::Accelerator},
                                                              {brake, PressDepth::Target::Brake},
                                                              {left, PressDepth::Target::Steering},
                                                              {right, PressDepth::Target::Steering}};
    for (auto [g, target] : all) {
        auto* d = g->AddComponent<PressDepth>();
        d->vehicle = vc;
        d->target = target;
    }
}

TEST_F(KeyBindingsTest, APedalIsHeldWhileAnyOfItsInputsIsAndTheTriggerPressesItAsDeep) {
    auto* vc = GameObject::Create("EventHandling")->AddComponent<VehicleControl>();
    vc->setEnabled(false);
    GiveDepths(accelerator, brake, left, right, vc);
    keys.OnKey(KeyCode::UpArrow, true);
    EXPECT_TRUE(Held("Accelerator"));
    keys.OnKey(KeyCode::W, true);
    keys.OnPadAxes(0.0f, 0.0f, 0.6f);
    EXPECT_EQ(down["Accelerator"], 1);
    EXPECT_FLOAT_EQ(vc->accelerator_depth, 1.0f);  // a key on it presses it fully
    keys.OnKey(KeyCode::UpArrow, false);
    keys.OnKey(KeyCode::W, false);
    EXPECT_TRUE(Held("Accelerator"));  // the trigger still holds it
    keys.OnPadAxes(0.0f, 0.0f, 0.6f);
    EXPECT_FLOAT_EQ(vc->accelerator_depth, 0.6f);
    keys.OnPadAxes(0.0f, 0.0f, 0.06f);  // between the release and press points
    EXPECT_TRUE(Held("Accelerator"));
    EXPECT_FLOAT_EQ(vc->accelerator_depth, 0.06f);
    keys.OnPadAxes(0.0f, 0.0f, 0.03f);
    EXPECT_FALSE(Held("Accelerator"));
    EXPECT_EQ(up["Accelerator"], 1);
    EXPECT_FLOAT_EQ(vc->accelerator_depth, 1.0f);  // let go: the next finger presses fully

    // Below the press point a trigger does nothing; the left trigger is the brake.
    keys.OnPadAxes(0.0f, 0.07f, 0.07f);
    EXPECT_FALSE(Held("Brake"));
    keys.OnPadAxes(0.0f, 0.5f, 0.0f);
    EXPECT_TRUE(Held("Brake"));
    EXPECT_FLOAT_EQ(vc->brake_depth, 0.5f);

    // Focus lost: the front-end cancels the pointers and the bindings forget what was held.
    keys.ReleaseAll();
    EventSystem::current()->CancelPointers();
    EXPECT_FALSE(Held("Brake"));
    keys.OnPadAxes(0.0f, 0.5f, 0.0f);
    EXPECT_TRUE(Held("Brake"));
}

TEST_F(KeyBindingsTest, SteeringButtonsFollowKeysAndTheStickInProportion) {
    auto* vc = GameObject::Create("EventHandling")->AddComponent<VehicleControl>();
    vc->setEnabled(false);
    GiveDepths(accelerator, brake, left, right, vc);
    keys.OnKey(KeyCode::LeftArrow, true);
    Frame();
    EXPECT_TRUE(Held("Left"));
    EXPECT_FALSE(Held("Right"));
    EXPECT_FLOAT_EQ(vc->steer_depth, 1.0f);
    keys.OnKey(KeyCode::RightArrow, true);  // both: no steering
    Frame();
    EXPECT_FALSE(Held("Left"));
    EXPECT_FALSE(Held("Right"));
    keys.OnKey(KeyCode::LeftArrow, false);
    keys.OnKey(KeyCode::RightArrow, false);
    Frame();

    const struct {
        float stick;
        bool left, right;
    } cases[] = {{-0.9f, true, false}, {-0.3f, true, false}, {0.5f, false, true}, {0.0f, false, false}};
    for (const auto& c : cases) {
        keys.OnPadAxes(c.stick, 0.0f, 0.0f);
        Frame();
        EXPECT_EQ(Held("Left"), c.left) << c.stick;
        EXPECT_EQ(Held("Right"), c.right) << c.stick;
        EXPECT_FLOAT_EQ(vc->steer_depth, c.stick == 0.0f ? 1.0f : std::fabs(c.stick)) << c.stick;
    }
}

TEST_F(KeyBindingsTest, TheWheelSchemeTurnsTheWheelByDraggingItsRim) {
    left->SetActive(false);
    right->SetActive(false);
    GameObject* w = Widget("SteeringWheel", {250, 200}, {270, 270});
    w->AddComponent<Image>();
    auto* wheel = w->AddComponent<WheelProbe>();
    Frame();

    keys.OnPadAxes(0.5f, 0.0f, 0.0f);
    Frame();
    EXPECT_NEAR(wheel->angle, 0.5f * KeyBindings::kWheelFullAngle, 1.5f);
    // Over the top to the other side: the wheel goes the whole way round to the left.
    keys.OnPadAxes(-0.75f, 0.0f, 0.0f);
    Frame();
    EXPECT_NEAR(wheel->angle, -0.75f * KeyBindings::kWheelFullAngle, 1.5f);
    keys.OnPadAxes(0.0f, 0.0f, 0.0f);
    Frame();
    EXPECT_FALSE(wheel->held);
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_NEAR(wheel->angle, 0.0f, 0.01f);

    // Keys turn it at a steady pace up to the full angle, and it is let go with them.
    keys.OnKey(KeyCode::RightArrow, true);
    Frame(0.25f);
    EXPECT_NEAR(wheel->angle, KeyBindings::kWheelKeySpeed * 0.25f, 1.5f);
    for (int i = 0; i < 10; ++i) Frame(0.1f);
    EXPECT_NEAR(wheel->angle, KeyBindings::kWheelFullAngle, 2.0f);
    keys.OnKey(KeyCode::RightArrow, false);
    Frame();
    EXPECT_FALSE(wheel->held);
}

TEST_F(KeyBindingsTest, WithoutButtonsOrWheelTheKeysTilt) {
    left->SetActive(false);
    right->SetActive(false);
    keys.OnKey(KeyCode::A, true);
    Frame();
    EXPECT_FLOAT_EQ(Input::acceleration().x, -1.0f);
    keys.OnKey(KeyCode::A, false);
    keys.OnPadAxes(0.4f, 0.0f, 0.0f);
    Frame();
    EXPECT_FLOAT_EQ(Input::acceleration().x, 0.4f);
    keys.OnPadAxes(0.0f, 0.0f, 0.0f);
    Frame();
    EXPECT_FLOAT_EQ(Input::acceleration().x, 0.0f);
}

TEST_F(KeyBindingsTest, WithATiltSensorTheSensorSteersTheStickWinsWhileHeldAndAGoneSensorStops) {
    left->SetActive(false);
    right->SetActive(false);
    Input::SetTiltSensorPresent(true);
    keys.OnTilt({0.25f, -0.9f, -0.3f});
    Frame();
    EXPECT_EQ(Input::acceleration(), (Vector3{0.25f, -0.9f, -0.3f}));
    keys.OnPadAxes(-0.6f, 0.0f, 0.0f);
    Frame();
    EXPECT_EQ(Input::acceleration(), (Vector3{-0.6f, -0.9f, -0.3f}));
    keys.OnPadAxes(0.0f, 0.0f, 0.0f);
    keys.OnTilt({0.1f, -0.9f, -0.3f});
    Frame();
    EXPECT_FLOAT_EQ(Input::acceleration().x, 0.1f);
    // The sensor's pad pulled out: its last tilt stops steering; the keys still do.
    Input::SetTiltSensorPresent(false);
    Frame();
    EXPECT_FLOAT_EQ(Input::acceleration().x, 0.0f);
    keys.OnKey(KeyCode::D, true);
    Frame();
    EXPECT_FLOAT_EQ(Input::acceleration().x, 1.0f);
    keys.OnKey(KeyCode::D, false);
}

TEST(KeyBindingsTable, TheControlsListShowsThePromptsOfTheLastDeviceUsed) {
    const auto keysList = KeyBindings::HelpLines(InputDevice::Keyboard);
    const auto padList = KeyBindings::HelpLines(InputDevice::Gamepad);
    const auto has = [](const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has(keysList, "E  |  Engine on / off"));
    EXPECT_TRUE(has(padList, "A  |  Engine on / off"));
    EXPECT_TRUE(has(padList, "Right trigger  |  Accelerator pedal"));
    // Keyboard-only controls are left out of the gamepad's list.
    EXPECT_FALSE(has(padList, "-  |  Show / hide the list of controls"));
    EXPECT_EQ(KeyBindings::HelpLines(InputDevice::Touch), keysList);
}

TEST(KeyBindingsTable, EveryControlIsListedOnceWithItsOwnInputs) {
    std::set<int> controls;
    std::set<KeyCode> keysSeen;
    std::set<GamepadButton> padSeen;
    for (const KeyBindings::Binding& b : KeyBindings::Table()) {
        EXPECT_TRUE(controls.insert(static_cast<int>(b.control)).second) << b.action;
        EXPECT_FALSE(b.keys.empty() && b.buttons.empty() && std::string(b.padAxis).empty()) << b.action;
        for (KeyCode k : b.keys) EXPECT_TRUE(keysSeen.insert(k).second) << b.action << " reuses a key";
        // Two steering directions share the stick, never a button.
        for (GamepadButton p : b.buttons)
            EXPECT_TRUE(padSeen.insert(p).second) << b.action << " reuses a button";
        if (b.kind == KeyBindings::Kind::Tap || b.kind == KeyBindings::Kind::Hold) {
            EXPECT_FALSE(b.widgets.empty()) << b.action;
        }
    }
    EXPECT_EQ(controls.size(), static_cast<std::size_t>(C::Count));
    const std::string md = KeyBindings::MarkdownTable();
    EXPECT_EQ(static_cast<std::size_t>(std::count(md.begin(), md.end(), '\n')),
              KeyBindings::Table().size() + 2);
    EXPECT_NE(md.find("| E | A | Engine on / off |"), std::string::npos) << md;
}

}  // namespace
}  // namespace game
