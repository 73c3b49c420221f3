// The on-screen steering wheel, the gear lever, the cabin steering wheel and the simple control set, each
// worked through its widget as a finger would.

#include <cmath>

#include "VehicleTestScene.h"
#include "platform/input/Screen.h"
#include "platform/ui/UI.h"
#include "vehicle/GearLever.h"
#include "vehicle/SteerWheelController.h"
#include "vehicle/VehicleControls.h"

namespace game {
namespace {

using namespace platform;

constexpr float kFrame = 0.02f;
// The wheel image: 200 px square, centred on the 1280 x 720 screen.
const Vector2 kCentre{640, 360};

class WheelTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ActivationHold hold;
        events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        GameObject* hud = GameObject::Create("HUD");
        hud->AddComponent<RectTransform>();
        hud->AddComponent<Canvas>();
        GameObject* image = GameObject::Create("SteeringWheel", &hud->transform());
        image->AddComponent<RectTransform>()->sizeDelta = {200, 200};
        picture = image->AddComponent<Image>();
        wheel = GameObject::Create("EventHandling")->AddComponent<SteeringWheel>();
        wheel->UI_Element = picture;
    }
    void Start() { Engine::Tick(kFrame); }
    // The point at `degrees` clockwise from straight up, `radius` px from the centre.
    static Vector2 At(float degrees, float radius = 80.0f) {
        const float a = degrees * Mathf::Deg2Rad;
        return {kCentre.x + radius * std::sin(a), kCentre.y + radius * std::cos(a)};
    }

    EventSystem* events = nullptr;
    Image* picture = nullptr;
    SteeringWheel* wheel = nullptr;
};

TEST_F(WheelTest, TheAngleFollowsTheFingerAroundTheCentre) {
    struct Step {
        Vector2 at;
    };
    struct Case {
        const char* what;
        std::vector<Vector2> path;  // press at the first point, drag through the rest (held)
        float angle;
    };
    const std::vector<Case> cases = {
        {"right of the centre, 30 degrees clockwise", {At(90), At(120)}, 30.0f},
        {"left of the centre, 30 degrees clockwise", {At(-90), At(-60)}, 30.0f},
        {"anticlockwise from the right", {At(90), At(45)}, -45.0f},
        {"over the top, right to left", {At(10), At(-10)}, -20.0f},
        {"over the bottom, past +-180", {At(170), At(-170)}, 20.0f},
        {"over the bottom the other way", {At(-165), At(175)}, -20.0f},
        {"within 20 px nothing turns", {At(90), At(45, 15.0f)}, 0.0f},
        // The angle seen inside the dead circle is where the next move is measured from.
        {"then measured from the angle seen there", {At(90), At(45, 15.0f), At(90)}, 45.0f},
        {"a finger on the exact centre", {At(90), kCentre}, 0.0f},
        {"and out again, from straight up", {At(90), kCentre, At(120)}, 120.0f},
        {"one and a half turns stop at the limit",
         {At(0), At(90), At(180), At(-90), At(0), At(90), At(180)},
         200.0f},
        {"and the limit the other way", {At(0), At(-90), At(180), At(90), At(0), At(-90)}, -200.0f},
    };
    Start();
    ASSERT_EQ(wheel->centerPoint, kCentre);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wheel->wheelAngle = 0.0f;
        events->PointerDown(1, c.path.front());
        for (std::size_t i = 1; i < c.path.size(); ++i) events->PointerMove(1, c.path[i]);
        EXPECT_NEAR(wheel->GetAngle(), c.angle, 1e-3f);
        EXPECT_NEAR(wheel->GetClampedValue(), c.angle / 200.0f, 1e-5f);
        EXPECT_TRUE(wheel->wheelBeingHeld);
        events->PointerUp(1, c.path.back());
        EXPECT_FALSE(wheel->wheelBeingHeld);
    }
}

TEST_F(WheelTest, ReleasedItSpringsBackAtItsRateWithoutOvershootAndTheImageTurnsWithIt) {
    Start();
    events->PointerDown(1, At(0));
    events->PointerMove(1, At(100));
    Engine::RunFrames(10, kFrame);
    EXPECT_FLOAT_EQ(wheel->GetAngle(), 100.0f);  // held: it stays
    // Clockwise on screen is a negative drawing angle.
    EXPECT_NEAR(picture->GetComponent<RectTransform>()->ScreenRotation(), -100.0f, 1e-3f);

    events->PointerUp(1, At(100));
    Engine::RunFrames(12, kFrame);
    EXPECT_NEAR(wheel->GetAngle(), 100.0f - 200.0f * 12 * kFrame, 1e-3f);
    Engine::RunFrames(13, kFrame);  // 0.5 s in all
    EXPECT_FLOAT_EQ(wheel->GetAngle(), 0.0f);
    Engine::RunFrames(5, kFrame);
    EXPECT_FLOAT_EQ(wheel->GetAngle(), 0.0f);
    EXPECT_NEAR(picture->GetComponent<RectTransform>()->ScreenRotation(), 0.0f, 1e-3f);
}

TEST_F(WheelTest, OneFingerHoldsTheWheelAndASecondIsIgnored) {
    Start();
    events->PointerDown(1, At(90));
    events->PointerDown(2, At(0));
    events->PointerMove(2, At(-90));
    events->PointerMove(1, At(120));
    EXPECT_NEAR(wheel->GetAngle(), 30.0f, 1e-3f);
    events->PointerUp(2, At(-90));
    EXPECT_TRUE(wheel->wheelBeingHeld);
    events->PointerUp(1, At(120));
    EXPECT_FALSE(wheel->wheelBeingHeld);
}

TEST_F(WheelTest, AResizedWindowMovesTheCentreItMeasuresFrom) {
    Start();
    Screen::SetSize(1920, 1080);
    events->PointerDown(1, {960 + 80, 540}, Screen::size());
    EXPECT_EQ(wheel->centerPoint, (Vector2{960, 540}));
    Screen::Reset();
}

// The lever scheme's lever: a slot 100 x 300 at the lower right, with the knob inside.
class GearLeverTest : public VehicleSceneTest {
protected:
    void BuildLever() {
        Build();
        {
            ActivationHold hold;
            GameObject::Create("EventSystem")->AddComponent<EventSystem>();
            GameObject* hud = GameObject::Create("HUD");
            hud->AddComponent<RectTransform>();
            hud->AddComponent<Canvas>();
            GameObject* slot = GameObject::Create("GearLever", &hud->transform());
            auto* rt = slot->AddComponent<RectTransform>();
            rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
            rt->anchoredPosition = {1000, 100};
            rt->sizeDelta = {100, 300};
            slot->AddComponent<Image>();
            GameObject* knob = GameObject::Create("Knob", &slot->transform());
            knob->AddComponent<RectTransform>()->sizeDelta = {80, 60};
            lever = slot->AddComponent<GearLever>();
            lever->knob = knob->GetComponent<RectTransform>();
            lever->vehicle = control;
        }
        control->DrivingInputChoice(1);
        Engine::Tick(kFrame);
    }
    // Screen point at a travel of the knob (0 drive, 1 reverse).
    static Vector2 Travel(float t) {
        return {1050, 100 + 300 * (GearLever::kDriveAt + (GearLever::kReverseAt - GearLever::kDriveAt) * t)};
    }
    float KnobAt() const { return lever->knob->anchorMin.y; }
    EventSystem* es() const { return EventSystem::current(); }

    GearLever* lever = nullptr;
};

TEST_F(GearLeverTest, DraggedIntoADetentItClicksInAndLetGoItSettlesInTheNearerOne) {
    BuildLever();
    ASSERT_EQ(control->gear_value, 1);
    EXPECT_FLOAT_EQ(KnobAt(), GearLever::kDriveAt);

    // Part way and let go: back into drive, no lever move.
    es()->PointerDown(1, Travel(0.0f));
    es()->PointerMove(1, Travel(0.4f));
    EXPECT_NEAR(lever->travel, 0.4f, 1e-4f);
    es()->PointerUp(1, Travel(0.4f));
    EXPECT_EQ(control->gear_value, 1);
    Engine::RunFrames(30, kFrame);
    EXPECT_FLOAT_EQ(KnobAt(), GearLever::kDriveAt);

    // All the way up: reverse clicks in while the finger is still down; the lever display follows.
    es()->PointerDown(1, Travel(0.0f));
    es()->PointerMove(1, Travel(0.95f));
    EXPECT_EQ(control->gear_value, -1);
    EXPECT_TRUE(control->gear_box[1]->activeSelf());
    es()->PointerUp(1, Travel(0.95f));
    Engine::RunFrames(30, kFrame);
    EXPECT_FLOAT_EQ(KnobAt(), GearLever::kReverseAt);

    // Past the middle and let go: the nearer detent is drive.
    es()->PointerDown(1, Travel(1.0f));
    es()->PointerMove(1, Travel(0.3f));
    EXPECT_EQ(control->gear_value, -1);
    es()->PointerUp(1, Travel(0.3f));
    EXPECT_EQ(control->gear_value, 1);
}

TEST_F(GearLeverTest, AGearChosenElsewhereMovesTheLever) {
    BuildLever();
    control->GearInput(-1);
    Engine::RunFrames(30, kFrame);
    EXPECT_FLOAT_EQ(KnobAt(), GearLever::kReverseAt);
    control->DrivingInputChoice(1);  // choosing the scheme puts it in drive
    Engine::RunFrames(30, kFrame);
    EXPECT_FLOAT_EQ(KnobAt(), GearLever::kDriveAt);
}

class CabinWheelTest : public VehicleSceneTest {
protected:
    void BuildCabin() {
        Build({}, false);
        model = GameObject::Create("CabinWheel", &bus->transform());
        model->transform().setLocalRotation(Quaternion::Euler(-60.0f, 0.0f, 0.0f));
        controller = bus->AddComponent<SteerWheelController>();
        controller->steerWheel = model;
        Engine::Tick(kFrame);
    }
    GameObject* model = nullptr;
    SteerWheelController* controller = nullptr;
};

TEST_F(CabinWheelTest, TheModelTurnsFarAtAStandstillAndBlendsAtItsRate) {
    BuildCabin();
    control->SteeringInputChoice(0);
    control->SteerInput(1);
    // The bus stands: the factor is 32, so full input asks for 320 degrees, approached by dt per frame.
    float expected = 0.0f;
    for (int i = 0; i < 100; ++i) {
        Engine::Tick(kFrame);
        const float target = 32.0f * vehicle->steerInput * 10.0f;
        expected += (target - expected) * kFrame;
        ASSERT_NEAR(controller->steerWheelAngle, expected, 0.5f) << "frame " << i;
    }
    // The turn is about the model's own vertical axis, after its rest rotation.
    const Quaternion want = Quaternion::Euler(-60.0f, 0.0f, 0.0f) * Quaternion::Euler(0, expected, 0);
    const Vector3 a = model->transform().localRotation() * Vector3::forward();
    const Vector3 b = want * Vector3::forward();
    EXPECT_NEAR(Vector3::Angle(a, b), 0.0f, 0.5f);
}

TEST_F(CabinWheelTest, AtSpeedTheFactorFallsAndReversingKeepsItAtTheStandstillValue) {
    struct Case {
        float speed;
        float factor;
    };
    // k = v / 3.6 / 45: at 81 m/s k is 0.5 (factor 16.5); reversing clamps k to 0.
    for (const Case c : {Case{81.0f, 16.5f}, Case{-3.0f, 32.0f}}) {
        SCOPED_TRACE(c.speed);
        SetUp();
        BuildCabin();
        controller->steerWheelRotateFactor = 50.0f;  // a full blend every frame
        vehicle->steerInput = 0.5f;
        HoldSpeed(c.speed);
        for (int i = 0; i < 5; ++i) {
            control->SteeringInputChoice(7);  // leaves the steering input as set
            Engine::Tick(kFrame);
        }
        // The wobble is at most 0.4 x |v| either way.
        EXPECT_NEAR(controller->steerWheelAngle, c.factor * 5.0f, 0.4f * std::fabs(c.speed) + 0.01f);
    }
}

TEST_F(VehicleSceneTest, TheSimpleControlSetWritesWholeInputsStraightIntoTheVehicle) {
    Build({}, false);
    auto* simple = GameObject::Create("SimpleControls")->AddComponent<VehicleControls>();
    simple->vehicle = bus;
    Engine::Tick(kFrame);
    EXPECT_FALSE(input->enabled());
    for (const auto& [race, steer] : {std::pair{1, -1}, std::pair{-1, 1}, std::pair{0, 0}}) {
        simple->Acceleration(race);
        simple->Steering(steer);
        Engine::Tick(kFrame);
        EXPECT_FLOAT_EQ(vehicle->throttleInput, static_cast<float>(race));
        EXPECT_FLOAT_EQ(vehicle->steerInput, static_cast<float>(steer));
    }
}

}  // namespace
}  // namespace game
