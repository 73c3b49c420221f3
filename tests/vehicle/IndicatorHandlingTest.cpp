/*
 * Checks the turn indicators of a bus: blinking of lamps, button sprites and sound, and the XP
 * earned or lost when a turn is judged. Build makes a new scene with the bus, a road volume, the
 * event objects and four obstacle groups, then runs one frame so the components start. Tests set
 * heading and speed directly with SetMotion, press the indicators by calling their methods, and
 * let time pass in fixed frames. The helpers turn the state of lamps, buttons and obstacles into
 * values that are easy to compare. Tests that go through a table of scenes call SetUp, Build and
 * TearDown for each row.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "audio/SoundManager.h"
#include "data/DataStorage.h"
#include "level/GameManager.h"
#include "level/MessagePopUp.h"
#include "level/XPHandling.h"
#include "missions/DirectionChecker.h"
#include "missions/ObstaclesController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/vehicle/VehicleController.h"
#include "scenes/TestScene.h"
#include "vehicle/BlinkingEffect.h"
#include "vehicle/DashboardConfig.h"
#include "vehicle/IndicatorHandling.h"
#include "vehicle/VehicleControl.h"

namespace game {
namespace {

using namespace platform;
using MaterialPtr = std::shared_ptr<Material>;

constexpr float kFrame = 0.02f;
// Starting well above zero lets a loss show as a negative gain.
constexpr int kStartXP = 1000;
// The values are also the indexes into indicator_light and indicatorObjects, so their order must
// match the lamps.
enum Side { kLeft = 0, kRight = 1 };

// The bus floats (no gravity, no resistance) so its heading and speed are exactly what a test sets. It is
// second among the vehicles, so its lamps take the second set of body textures.
struct Options {
    // The default is a bus heading along the 90 direction on the road in a career level, for which
    // bonusLevel is -1. indicatorsOnEventHandling adds a second IndicatorHandling beside the one
    // on the bus.
    float heading = 90.0f;
    bool onRoad = true;
    int bonusLevel = -1;
    bool indicatorsOnEventHandling = false;
};

class IndicatorTest : public GameTest {
protected:
    void Build(Options o = {}) {
        DataStorage::bonus_level = o.bonusLevel;
        // Table tests call Build several times on one fixture, and the groups of the previous
        // scene must not stay in the list.
        blocks.clear();
        {
            // The hold ends with this block, so the components start only when the bus, its lamps
            // and the event objects are all there.
            ActivationHold hold;
            GameObject* vehicles = GameObject::Create("Vehicles");
            // Takes child index 0, which makes the bus child 1 and so gives it busTextures[1].
            GameObject::Create("Vehicle 0", &vehicles->transform());
            bus = TestScene::BuildBus(TestScene::CityBus(), {0, 3, 0});
            bus->transform().SetParent(&vehicles->transform(), true);
            vehicle = bus->GetComponent<VehicleController>();
            vehicle->dragArea = 0.0f;
            vehicle->rollingResistance = 0.0f;
            vehicle->engineBrakeForce = 0.0f;
            body = bus->GetComponent<Rigidbody>();
            body->setUseGravity(false);
            body->setDrag(0.0f);
            // Collisions or physics cannot turn the bus; its heading changes only when a test sets
            // it.
            body->setConstraints(RigidbodyConstraints::FreezeRotation);

            GameObject* lights = GameObject::Create("Lights", &bus->transform());
            // The order matters: the left and right indicators are expected as children 2 and 3 of
            // Lights, each with its light source as first child.
            for (const char* name : {"Brake", "Head", "LeftIndicator", "RightIndicator", "Reverse"}) {
                GameObject* lamp = GameObject::Create(name, &lights->transform());
                // This material is neither off nor on, so a lamp that has not been dressed yet can
                // be told apart from a dark one.
                lamp->AddComponent<MeshRenderer>()->setSharedMaterial(std::make_shared<Material>("Data"));
                GameObject::Create(std::string(name) + "Light", &lamp->transform())->AddComponent<Light>();
            }
            GameObject* dash = GameObject::Create("Dashboard", &bus->transform());
            dashboard = dash->AddComponent<DashboardConfig>();
            // Only the two lamp references of this component are used here, so it does not run
            // itself.
            dashboard->setEnabled(false);
            for (auto* lamp : {&dashboard->leftIndicator, &dashboard->rightIndicator}) {
                *lamp = GameObject::Create("DashLamp", &dash->transform());
                (*lamp)->AddComponent<MeshRenderer>();
            }

            off = std::make_shared<Material>("IndicatorOff");
            on = std::make_shared<Material>("IndicatorOn");
            GameObject* sensor = GameObject::Create("RoadSensor", &bus->transform());
            // The trigger volume sits on the same object as the IndicatorHandling, which is how
            // road contacts reach it.
            auto* volume = sensor->AddComponent<BoxCollider>();
            volume->setSize({2, 1, 2});
            volume->setIsTrigger(true);
            indicators = sensor->AddComponent<IndicatorHandling>();
            // Dark comes first and lit second; swapped, every lamp would blink the wrong way
            // round.
            indicators->light_mats = {off, on};

            road = GameObject::Create("Road");
            road->setLayer(Layers::NameToLayer("Road"));
            // The road box reaches 1500 m from its centre, so at z 5000 it is clear of the bus,
            // while at the origin no test drives off its edge.
            road->transform().setPosition(o.onRoad ? Vector3{0, 3, 0} : Vector3{0, 3, 5000});
            auto* roadBox = road->AddComponent<BoxCollider>();
            roadBox->setSize({3000, 4, 3000});
            roadBox->setIsTrigger(true);

            BuildEventHandling(o);
            SetMotion(o.heading, 0.0f);
        }
        // The first frame runs the start code with the scene complete. XP is set only afterwards,
        // so XPGained counts from here.
        Engine::Tick(kFrame);
        DataStorage::ExperiencePoints(kStartXP);
    }

    void BuildEventHandling(const Options& o) {
        events = GameObject::Create("EventHandling");
        gm = events->AddComponent<GameManager>();
        // The manager, the sound manager and the vehicle control are switched off: the indicator
        // code reads and sets their data, but their own updates would interfere.
        gm->setEnabled(false);
        sound = events->AddComponent<SoundManager>();
        sound->setEnabled(false);
        for (int i = 0; i < 6; ++i) {
            auto* source = GameObject::Create("Channel", &events->transform())->AddComponent<AudioSource>();
            source->setPlayOnAwake(false);
            sound->audio_source.emplace_back(source);
        }
        events->AddComponent<XPHandling>();
        popUp = events->AddComponent<MessagePopUp>();
        control = events->AddComponent<VehicleControl>();
        control->setEnabled(false);
        // The two sets use different textures, so a lamp dressed from the wrong set would be
        // noticed.
        control->busTextures = {
            {Texture::Solid("Body0", Color::red()), Texture::Solid("Normal0", Color::red())},
            {Texture::Solid("Body1", Color::green()), Texture::Solid("Normal1", Color{0, 0, 1, 1})}};
        blinking = events->AddComponent<BlinkingEffect>();
        for (const char* name : {"Hazard", "Left", "Right"}) {
            GameObject* b = GameObject::Create(name);
            b->AddComponent<Image>();
            // Button i takes sprites 2i for lit and 2i + 1 for unlit. Left is button 1, so its
            // names stand at 2 and 3. Buttons() relies on the order hazard, left, right.
            blinking->blinking_buttons.emplace_back(b->AddComponent<Button>());
            blinking->buttons_sprite.push_back(std::string(name) + "_lit");
            blinking->buttons_sprite.push_back(std::string(name) + "_unlit");
        }
        if (o.indicatorsOnEventHandling) eventIndicators = events->AddComponent<IndicatorHandling>();

        GameObject* obstacles = GameObject::Create("Obstacles");
        auto* controller = obstacles->AddComponent<ObstaclesController>();
        // The groups are added in steps of 90, so a direction divided by 90 is its index in
        // blocks, in Blocks() and in gm->currentObstacle.
        for (int d : {0, 90, 180, 270}) {
            GameObject* block = GameObject::Create("Block " + std::to_string(d), &obstacles->transform());
            block->AddComponent<DirectionChecker>()->allowedDirection = d;
            blocks.push_back(block);
        }
        gm->m_obstaclesController = controller;
    }

    // Heading in degrees and signed speed along it, m/s, from the next physics step on.
    void SetMotion(float heading, float speed) {
        // The rotation has to come first because the velocity is taken along the new forward
        // direction. A negative speed means reversing.
        bus->transform().setRotation(Quaternion::Euler(0, heading, 0));
        body->setVelocity(bus->transform().forward() * speed);
    }
    void Run(float seconds) { Engine::RunSeconds(seconds, kFrame); }
    int XPGained() const { return DataStorage::ExperiencePoints() - kStartXP; }
    // Reading a lamp also checks that the dashboard lamp on that side agrees: on with on, off with
    // off, and no material while the outside lamp is still undressed.
    bool Lit(Side s) const {
        MaterialPtr outside = indicators->indicator_light[s]->sharedMaterial();
        const Ref<GameObject>& dash = s == kLeft ? dashboard->leftIndicator : dashboard->rightIndicator;
        EXPECT_EQ(dash->GetComponent<Renderer>()->sharedMaterial(), outside == on    ? on
                                                                    : outside == off ? off
                                                                                     : nullptr);
        return outside == on;
    }
    bool SourceOn(Side s) const { return indicators->indicatorObjects[s]->activeSelf(); }
    // The indicator sound is switched by muting its channel, so an unmuted channel means it can be
    // heard.
    bool SoundOn() const { return !sound->audio_source[SoundManager::kIndicatorChannel]->mute(); }
    // The sprites of the hazard, left and right buttons: "H" lit, "-" unlit, e.g. "-L-".
    std::string Buttons() const {
        std::string out;
        for (int i = 0; i < 3; ++i) {
            const std::string& s = blinking->blinking_buttons[i]->GetComponent<Image>()->sprite;
            // An unlit name ends in nlit, not _lit, so the two cannot be mixed up.
            out += s.ends_with("_lit") ? "HLR"[i] : '-';
        }
        return out;
    }
    // Which obstacle groups are on, in the order 0, 90, 180, 270: e.g. "1101".
    std::string Blocks() const {
        std::string out;
        for (GameObject* b : blocks) out += b->activeSelf() ? '1' : '0';
        return out;
    }

    GameObject* bus = nullptr;
    VehicleController* vehicle = nullptr;
    Rigidbody* body = nullptr;
    DashboardConfig* dashboard = nullptr;
    IndicatorHandling* indicators = nullptr;
    IndicatorHandling* eventIndicators = nullptr;
    GameObject* road = nullptr;
    GameObject* events = nullptr;
    GameManager* gm = nullptr;
    SoundManager* sound = nullptr;
    MessagePopUp* popUp = nullptr;
    VehicleControl* control = nullptr;
    BlinkingEffect* blinking = nullptr;
    std::vector<GameObject*> blocks;
    MaterialPtr off, on;
};

TEST_F(IndicatorTest, StartTakesTheBusLampsAndDressesThemInItsTextures) {
    Build({.heading = 180.0f});
    Transform* lights = bus->transform().Find("Lights");
    for (int k = 0; k < 2; ++k) {
        // Children 2 and 3 of Lights are the left and right indicators, as laid down in Build.
        Transform* lamp = lights->GetChild(2 + k);
        EXPECT_EQ(indicators->indicator_light[k].get(), lamp->gameObject()->GetComponent<Renderer>());
        EXPECT_EQ(indicators->indicatorObjects[k].get(), lamp->GetChild(0)->gameObject());
    }
    for (const MaterialPtr& m : {off, on}) {
        EXPECT_EQ(m->GetTexture(Material::MainTex), control->busTextures[1].baseImage);
        EXPECT_EQ(m->GetTexture(Material::BumpMap), control->busTextures[1].normalImage);
    }
    EXPECT_EQ(indicators->vehicle_controller.get(), vehicle);
    EXPECT_EQ(indicators->m_dashBoardConfig.get(), dashboard);
    EXPECT_EQ(indicators->blinking.get(), blinking);
    // The starting direction is read from the heading at the start, so the first frame does not
    // count as a turn.
    EXPECT_EQ(indicators->currentTurnAngle, 180);
    EXPECT_TRUE(indicators->isOnTheRoad);
}

// The school bus's turns are judged in the car park too, so its lamps blink there as in a career level.
TEST_F(IndicatorTest, BonusLevelSetsUpTheLampsAndSwitchesOffTheEventHandlingCopy) {
    Build({.bonusLevel = 1, .indicatorsOnEventHandling = true});
    EXPECT_TRUE(indicators->indicator_light[0]);
    EXPECT_TRUE(indicators->indicatorObjects[1]);
    EXPECT_FALSE(eventIndicators->enabled());
    EXPECT_TRUE(indicators->enabled());
    indicators->Alert();
    // Longer than one full blink, which shows that the hazard lights keep running in a bonus
    // level.
    Run(1.2f);
    EXPECT_TRUE(indicators->alert);
}

TEST_F(IndicatorTest, HeadingWindowsAreExclusiveAndZeroMatchesNothing) {
    Build();
    constexpr int kKeep = -1;
    // The results fit whole degrees with both ends of a window left out: 70.5 counts as 70 and is
    // outside, 71.5 as 71 and is inside. By the same rule 0.5 counts as 0 and matches nothing,
    // while 1.5 and 359.5 give direction 0.
    const struct {
        float heading;
        int direction;
    } cases[] = {
        {0.0f, kKeep},   {0.5f, kKeep},   {1.5f, 0},       {9.5f, 0},      {10.5f, kKeep},  {350.5f, kKeep},
        {351.5f, 0},     {359.5f, 0},     {45.0f, kKeep},  {70.5f, kKeep}, {71.5f, 90},     {109.5f, 90},
        {110.5f, kKeep}, {160.5f, kKeep}, {161.5f, 180},   {199.5f, 180},  {200.5f, kKeep}, {250.5f, kKeep},
        {251.5f, 270},   {289.5f, 270},   {290.5f, kKeep},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heading);
        // Outside the windows the method hands back the current angle, so a value that is no
        // direction shows that nothing matched.
        indicators->currentTurnAngle = kKeep;
        bus->transform().setRotation(Quaternion::Euler(0, c.heading, 0));
        EXPECT_EQ(indicators->GetRequiredAngle(), c.direction);
    }
}

enum class Turn { None, Left, Right };

// With the left indicator on: a left turn earns 20 and switches the indicators off, a right turn costs 10 and
// leaves the left indicator on.
TEST_F(IndicatorTest, TurnTableBetweenTheFourDirections) {
    // The turn follows from the difference in heading, taken around the circle: 90 more is right,
    // 270 more is left and 180 is no turn. From 270 to 0 is 90 more, so it is a right turn.
    const struct {
        int from, to;
        Turn turn;
    } table[] = {
        {0, 90, Turn::Right},    {0, 180, Turn::None},  {0, 270, Turn::Left},  {90, 0, Turn::Left},
        {90, 180, Turn::Right},  {90, 270, Turn::None}, {180, 0, Turn::None},  {180, 90, Turn::Left},
        {180, 270, Turn::Right}, {270, 0, Turn::Right}, {270, 90, Turn::None}, {270, 180, Turn::Left},
    };
    // Obstacle groups present after turning onto each heading: the opposite one is removed.
    const char* present[] = {"1101", "1110", "0111", "1011"};
    for (const auto& c : table) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        // Each row gets a world of its own; the calls made by gtest surround only the loop as a
        // whole.
        SetUp();
        // Windows are entered a little off the axis, as a real turn does.
        Build({.heading = c.from + 5.0f});
        ASSERT_EQ(indicators->currentTurnAngle, c.from);
        indicators->LeftIndicator();
        // Cleared after the start, so a value of -1 later means the turn switched no obstacles.
        gm->currentObstacle = -1;
        SetMotion(c.to + 3.0f, 5.0f);
        // One frame is enough to notice the new heading; the XP is paid slightly later, hence the
        // short run further down.
        Engine::Tick(kFrame);
        EXPECT_EQ(indicators->currentTurnAngle, c.to);
        EXPECT_EQ(indicators->hasTurnedLeft, c.turn == Turn::Left);
        EXPECT_EQ(indicators->hasTurnedRight, c.turn == Turn::Right);
        EXPECT_EQ(indicators->check, c.turn != Turn::None);
        Run(0.1f);
        EXPECT_EQ(XPGained(), c.turn == Turn::Left ? 20 : c.turn == Turn::Right ? -10 : 0);
        // Only a turn that matches the indicator switches it off. After a right turn, and after no
        // turn at all, the left one goes on blinking.
        EXPECT_EQ(indicators->left_indicator, c.turn != Turn::Left);
        EXPECT_EQ(Buttons(), c.turn == Turn::Left ? "---" : "-L-");
        EXPECT_EQ(SoundOn(), c.turn != Turn::Left);
        // The group index is the new direction divided by 90, for example 3 after turning to 270,
        // where the string 1011 shows that group 90 is gone.
        EXPECT_EQ(gm->currentObstacle, c.turn == Turn::None ? -1 : c.to / 90);
        EXPECT_EQ(Blocks(), c.turn == Turn::None ? "1111" : present[c.to / 90]);
        TearDown();
    }
}

// What a left turn from 90 to 0 without the indicator does, by speed and road.
TEST_F(IndicatorTest, OnlyTurnsOnTheRoadSwitchObstaclesAndOnlyMovingOnesAreJudged) {
    // Judging depends on the size of the speed, not its sign: 0.5 m/s is judged and 0.4 is not,
    // forward or backward. Obstacles switch at any of these speeds, but only on the road.
    const struct {
        const char* name;
        float speed;
        bool onRoad;
        int xp;
        bool obstaclesSwitched;
    } cases[] = {
        {"driving", 5.0f, true, -10, true},           {"reversing", -2.0f, true, -10, true},
        {"just fast enough", 0.5f, true, -10, true},  {"creeping", 0.4f, true, 0, true},
        {"creeping backwards", -0.4f, true, 0, true}, {"off the road", 5.0f, false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Heading 95 counts as direction 90, and the later 5 as direction 0, which makes every row
        // a left turn without an indicator.
        Build({.heading = 95.0f, .onRoad = c.onRoad});
        ASSERT_EQ(indicators->isOnTheRoad, c.onRoad);
        gm->currentObstacle = -1;
        SetMotion(5.0f, c.speed);
        Run(0.5f);
        // The direction is followed in every row, even off the road where the turn has no other
        // effect.
        EXPECT_EQ(indicators->currentTurnAngle, 0);
        EXPECT_EQ(XPGained(), c.xp);
        EXPECT_EQ(indicators->check, c.xp != 0);
        EXPECT_EQ(gm->currentObstacle, c.obstaclesSwitched ? 0 : -1);
        EXPECT_EQ(Blocks(), c.obstaclesSwitched ? "1101" : "1111");
        TearDown();
    }
}

TEST_F(IndicatorTest, AJudgedTurnPausesJudgementForFiveSeconds) {
    Build({.heading = 5.0f});
    // A U-turn through the 90 window: two right turns, the second inside the pause.
    SetMotion(85.0f, 5.0f);
    Run(0.5f);
    EXPECT_EQ(XPGained(), -10);
    // The second right turn comes half a second after the first was judged, so it changes the
    // direction but costs nothing.
    SetMotion(175.0f, 5.0f);
    Run(0.5f);
    EXPECT_EQ(indicators->currentTurnAngle, 180);
    EXPECT_TRUE(indicators->check);
    // With the two half seconds before, this reaches 4.9 s after the first turn and the pause
    // still holds; 0.2 s more ends it. The second turn therefore did not start the pause again.
    Run(3.9f);
    EXPECT_TRUE(indicators->check);
    Run(0.2f);
    EXPECT_FALSE(indicators->check);
    Run(3.0f);  // the loss pop-up has long gone
    EXPECT_EQ(XPGained(), -10);

    // The straight 0 -> 180 jump is no turn at all; the next real one is judged again.
    indicators->RightIndicator();
    SetMotion(265.0f, 5.0f);
    // A right turn from 180 to 270 with the right indicator on earns 20, so the pause has really
    // ended.
    Run(0.5f);
    EXPECT_EQ(XPGained(), -10 + 20);
    EXPECT_FALSE(indicators->right_indicator);
    EXPECT_EQ(Buttons(), "---");
    EXPECT_FALSE(SoundOn());
}

TEST_F(IndicatorTest, CorrectlyIndicatedTurnIsFollowedByAPause) {
    Build({.heading = 95.0f});
    indicators->LeftIndicator();
    EXPECT_EQ(Buttons(), "-L-");
    SetMotion(5.0f, 5.0f);
    Run(0.5f);
    EXPECT_EQ(XPGained(), 20);
    EXPECT_FALSE(indicators->left_indicator);
    EXPECT_EQ(Buttons(), "---");
    // A right turn back without an indicator, inside the pause. Outside it this would cost 10;
    // here only the direction changes.
    SetMotion(85.0f, 5.0f);
    Run(2.0f);
    EXPECT_EQ(indicators->currentTurnAngle, 90);
    EXPECT_EQ(XPGained(), 20);
}

// The outside lamp, the dashboard lamp and the light source blink together: 0.5 s dark, 0.5 s lit.
TEST_F(IndicatorTest, IndicatorBlinksWithAPeriodOfOneSecondUntilSwitchedOff) {
    Build();
    indicators->LeftIndicator();
    EXPECT_TRUE(indicators->left_indicator);
    EXPECT_TRUE(SoundOn());
    EXPECT_EQ(Buttons(), "-L-");
    // The samples lie in the middle of each half second, away from the switching moments, where a
    // frame more or less would decide.
    const struct {
        float at;
        bool lit;
    } samples[] = {{0.25f, false}, {0.75f, true},  {1.25f, false},
                   {1.75f, true},  {2.25f, false}, {2.75f, true}};
    float now = 0.0f;
    for (const auto& s : samples) {
        SCOPED_TRACE(s.at);
        // Each sample time counts from the press, so only the difference to the last one is run.
        Run(s.at - now);
        now = s.at;
        EXPECT_EQ(Lit(kLeft), s.lit);
        EXPECT_EQ(SourceOn(kLeft), s.lit);
        EXPECT_FALSE(Lit(kRight));
    }
    // Off while lit: the lamp goes dark at the end of this blink and stays dark.
    indicators->LeftIndicator();
    // The button goes out at once, while the lamp may finish the blink it is in. Pressed at 2.75
    // s, the lit half ends at 3 s, and the run below passes that.
    EXPECT_EQ(Buttons(), "---");
    Run(0.4f);
    EXPECT_FALSE(Lit(kLeft));
    EXPECT_FALSE(SoundOn());
    // Quarter-second steps over 2.5 s would catch a lit phase if the blinking had gone on.
    for (int i = 0; i < 10; ++i) {
        Run(0.25f);
        EXPECT_FALSE(Lit(kLeft));
        EXPECT_FALSE(SourceOn(kLeft));
    }
}

TEST_F(IndicatorTest, PressingLeftThenRightHandsTheBlinkingOver) {
    Build();
    indicators->LeftIndicator();
    // In the middle of the first lit phase, so the left lamp is on when the right indicator is
    // pressed.
    Run(0.75f);
    ASSERT_TRUE(Lit(kLeft));
    indicators->RightIndicator();
    EXPECT_FALSE(indicators->left_indicator);
    EXPECT_TRUE(indicators->right_indicator);
    EXPECT_EQ(Buttons(), "--R");
    // The left blink ends at its next step; the right one runs 0.5 s dark, 0.5 s lit from the press.
    bool rightWasLit = false, rightWasDark = false;
    for (int i = 0; i < 150; ++i) {
        Engine::Tick(kFrame);
        // The left lamp's lit phase ends 0.25 s after the press, about 13 frames, so from frame 16
        // on it must be dark for good.
        if (i > 15) {
            EXPECT_FALSE(Lit(kLeft)) << i;
        }
        (Lit(kRight) ? rightWasLit : rightWasDark) = true;
    }
    EXPECT_TRUE(rightWasLit);
    EXPECT_TRUE(rightWasDark);
}

TEST_F(IndicatorTest, HazardLightsBlinkBothSidesInStepAndLeaveThePendingPause) {
    Build({.heading = 95.0f});
    SetMotion(5.0f, 5.0f);  // a turn without the indicator: judged, pause running
    Engine::Tick(kFrame);
    ASSERT_TRUE(indicators->check);
    // Taken just after the turn was judged, to measure the end of its pause later.
    const float turnedAt = Time::time();
    SetMotion(5.0f, 0.0f);

    indicators->LeftIndicator();
    // The left blink is already 0.3 s old when the hazard lights start, so they have to restart
    // it; otherwise the two sides would run apart.
    Run(0.3f);
    indicators->Alert();
    EXPECT_TRUE(indicators->alert);
    EXPECT_TRUE(indicators->left_indicator);
    EXPECT_TRUE(indicators->right_indicator);
    // Both indicator flags are set, but only the hazard button is shown lit.
    EXPECT_EQ(Buttons(), "H--");
    // Both sides from the press: dark for 0.5 s, lit for 0.5 s, and never apart.
    for (int i = 1; i <= 150; ++i) {
        Engine::Tick(kFrame);
        const float since = i * kFrame;
        // A switch shows up to a frame late, so the start of each new second still counts as lit.
        const bool lit = std::fmod(since, 1.0f) > 0.5f + kFrame / 2 || std::fmod(since, 1.0f) < kFrame / 2;
        ASSERT_EQ(Lit(kLeft), Lit(kRight)) << since;
        ASSERT_EQ(SourceOn(kLeft), SourceOn(kRight)) << since;
        // Lit or dark is compared only well inside each half second, while the two sides must
        // agree in every frame.
        if (std::fmod(since, 0.5f) > 0.05f && std::fmod(since, 0.5f) < 0.45f) {
            EXPECT_EQ(Lit(kLeft), lit) << since;
        }
    }
    // The turn was judged 3.3 s ago, so the pause must still be on; the wait after it shows that
    // it also ends on time. Neither is disturbed by the hazard lights.
    EXPECT_TRUE(indicators->check);
    while (Time::time() < turnedAt + 5.1f) Engine::Tick(kFrame);
    EXPECT_FALSE(indicators->check);

    // Off again: both sides go dark at their next step.
    indicators->Alert();
    EXPECT_FALSE(indicators->left_indicator);
    EXPECT_FALSE(indicators->right_indicator);
    EXPECT_EQ(Buttons(), "---");
    // More than one whole blink, so both sides have passed their last step before every frame is
    // checked for darkness.
    Run(1.1f);
    for (int i = 0; i < 50; ++i) {
        Engine::Tick(kFrame);
        ASSERT_FALSE(Lit(kLeft));
        ASSERT_FALSE(Lit(kRight));
    }
    EXPECT_FALSE(SoundOn());
}

TEST_F(IndicatorTest, IndicatorPressedDuringHazardLightsSwitchesThemOff) {
    Build();
    indicators->Alert();
    // This press ends the hazard lights and leaves only the right side on, although the right flag
    // was already set.
    indicators->RightIndicator();
    EXPECT_FALSE(indicators->alert);
    EXPECT_FALSE(indicators->left_indicator);
    EXPECT_TRUE(indicators->right_indicator);
    EXPECT_EQ(Buttons(), "--R");
}

// Leaving one of two overlapping road pieces keeps the bus on the road.
TEST_F(IndicatorTest, RoadTrackingFollowsEveryRoadPieceUnderTheVolume) {
    Build({.onRoad = false});
    EXPECT_FALSE(indicators->isOnTheRoad);
    // The road is moved under a standing bus, so the contact comes from the road piece and not
    // from driving onto it.
    road->transform().setPosition({0, 3, 0});
    GameObject* other = GameObject::Create("Road 2");
    other->setLayer(Layers::NameToLayer("Road"));
    other->transform().setPosition({0, 3, 4});
    auto* box = other->AddComponent<BoxCollider>();
    box->setSize({10, 4, 10});
    box->setIsTrigger(true);
    Run(0.1f);
    EXPECT_TRUE(indicators->isOnTheRoad);
    // One of the two pieces leaves while the other still covers the sensor, so a single yes-or-no
    // flag cleared on every exit would fail here.
    road->transform().setPosition({0, 3, 5000});
    Run(0.1f);
    EXPECT_TRUE(indicators->isOnTheRoad);
    // Not a road: no effect either way.
    GameObject* kerb = GameObject::Create("Kerb");
    kerb->transform().setPosition({0, 3, 0});
    // The kerb has no Road layer. It stays under the bus when the last road piece leaves, and must
    // not keep the bus on the road.
    kerb->AddComponent<BoxCollider>()->setIsTrigger(true);
    Run(0.1f);
    other->transform().setPosition({0, 3, 5000});
    Run(0.1f);
    EXPECT_FALSE(indicators->isOnTheRoad);
    // A piece switched off under the bus sends no exit; it no longer counts either.
    road->transform().setPosition({0, 3, 0});
    Run(0.1f);
    ASSERT_TRUE(indicators->isOnTheRoad);
    road->SetActive(false);
    Run(0.1f);
    EXPECT_FALSE(indicators->isOnTheRoad);
}

TEST_F(IndicatorTest, NoVehicleNoTurnRule) {
    Build({.heading = 95.0f});
    // Only the vehicle component goes; the bus and its body remain, so SetMotion still works. The
    // short run lets the removal take effect.
    Destroy(vehicle);
    Run(0.1f);
    SetMotion(5.0f, 5.0f);
    Run(0.5f);
    // Without a vehicle the new heading is not taken over at all, so the direction stays at 90.
    EXPECT_EQ(indicators->currentTurnAngle, 90);
    EXPECT_EQ(XPGained(), 0);
}

}  // namespace
}  // namespace game
