/*
 * Holds the bus at chosen speeds and checks what the driving instruments show: two speed needles,
 * the speed number, the gear text with its bar, the distance counter and a decorative tyre. The
 * fixture wires the instruments to the bus of the shared vehicle scene and runs one frame. Each
 * test then sets a speed, lets frames pass and reads the components. Eased values need time to
 * settle, so they are checked after a run or by the size of a single step, while the others are
 * read after one tick.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/Image.h"
#include "vehicle/AccelerationText.h"
#include "vehicle/DashboardConfig.h"
#include "vehicle/DistanceCalculation.h"
#include "vehicle/RpmText.h"
#include "vehicle/SpeedNeedle.h"
#include "vehicle/TyreRotate.h"
#include "vehicle/VehicleTestScene.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Quaternion;
using platform::Vector3;

// The bus's dashboard with its two needles, the driving screen's speed needle, gear text with its bar and
// speed number, and the distance counter on the bus.
class DashboardTest : public VehicleSceneTest {
protected:
    void SetUp() override {
        VehicleSceneTest::SetUp();
        Build({}, false);
        GameObject* dash = GameObject::Create("Dashboard", &bus->transform());
        rpmNeedle = GameObject::Create("RpmNeedle", &dash->transform());
        speedNeedle = GameObject::Create("SpeedNeedle", &dash->transform());
        dashboard = dash->AddComponent<DashboardConfig>();
        dashboard->rpmNeedle = rpmNeedle;
        dashboard->speedNeedle = speedNeedle;

        screenNeedle = GameObject::Create("ScreenNeedle")->AddComponent<SpeedNeedle>();
        GameObject* gear = GameObject::Create("GearText");
        gearText = gear->AddComponent<platform::Text>();
        rpm = gear->AddComponent<RpmText>();
        bar = GameObject::Create("RpmBar")->AddComponent<platform::Image>();
        bar->setFillAmount(0.0f);
        rpm->fillBar = bar;
        GameObject* number = GameObject::Create("SpeedNumber");
        speedNumber = number->AddComponent<platform::Text>();
        number->AddComponent<AccelerationText>();
        counter = bus->AddComponent<DistanceCalculation>();
        platform::Engine::Tick(kFrame);
    }

    GameObject* rpmNeedle = nullptr;
    GameObject* speedNeedle = nullptr;
    DashboardConfig* dashboard = nullptr;
    SpeedNeedle* screenNeedle = nullptr;
    platform::Text* gearText = nullptr;
    RpmText* rpm = nullptr;
    platform::Image* bar = nullptr;
    platform::Text* speedNumber = nullptr;
    DistanceCalculation* counter = nullptr;
};

TEST_F(DashboardTest, AtTenMetresPerSecondEveryInstrumentReadsTheSameSpeed) {
    HoldSpeed(10.0f);
    platform::Engine::Tick(kFrame);
    EXPECT_EQ(speedNumber->text, "35");
    // _rotation is the mark the needle heads for, so it is exact after one frame, while the needle
    // itself still lags behind.
    EXPECT_LT(Quaternion::Angle(dashboard->_rotation, Quaternion::Euler(0, 49, 0)), 0.01f);
    // The screen needle starts at 110 and loses 5 per m/s: 110 - 5 x 10 = 60.
    EXPECT_FLOAT_EQ(screenNeedle->temp, 60.0f);
    EXPECT_FLOAT_EQ(screenNeedle->value, 10.0f);
    EXPECT_LT(Quaternion::Angle(screenNeedle->transform().rotation(), Quaternion::Euler(0, 0, 60)), 0.01f);

    // The dashboard needle eases toward its mark and settles on it.
    const float firstStep =
        Quaternion::Angle(speedNeedle->transform().localRotation(), Quaternion::identity());
    EXPECT_GT(firstStep, 0.5f);
    EXPECT_LT(firstStep, 10.0f);
    Run(2.0f);
    EXPECT_LT(Quaternion::Angle(speedNeedle->transform().localRotation(), Quaternion::Euler(0, 49, 0)), 0.1f);
}

TEST_F(DashboardTest, ScreenNeedleTurnsFivePerMetrePerSecondWithinItsStops) {
    struct Case {
        // v is the held speed and t the expected angle, 110 - 5 x |v|. Reversing at 3 m/s gives
        // 110 - 15 = 95. At 44.1 the result is -110.5 and is kept; at 50 it would be -140, so the
        // needle rests at -110.
        float v, t;
    };
    // Past the stop it rests at -110, but the readings just beyond (to -111) are kept.
    for (const Case c : {Case{0.0f, 110.0f}, Case{-3.0f, 95.0f}, Case{44.1f, 110.0f - 5.0f * 44.1f},
                         Case{50.0f, -110.0f}, Case{80.0f, -110.0f}}) {
        HoldSpeed(c.v);
        platform::Engine::Tick(kFrame);
        EXPECT_FLOAT_EQ(screenNeedle->temp, c.t) << "v " << c.v;
    }
    // Coming back from 80 m/s, the needle has to leave its stop and show the reading just beyond
    // it again.
    HoldSpeed(44.1f);
    platform::Engine::Tick(kFrame);
    EXPECT_LT(screenNeedle->temp, -110.0f);
}

TEST_F(DashboardTest, GearTextAndBarWithTheEngineOffAndOn) {
    // The bus is moving, yet with the engine off the text stays at N and the bar stays empty.
    HoldSpeed(10.0f);
    Run(0.5f);
    EXPECT_EQ(gearText->text, "N");
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.0f);

    gameManager->hasEngineStarted = true;
    HoldSpeed(-3.0f);
    Run(0.5f);
    EXPECT_EQ(gearText->text, "1");

    // At a standstill the bar eases a fifth of the way toward the first gear's mark each frame.
    HoldSpeed(0.0f);
    Run(1.0f);
    // The bar is emptied so that one tick shows a single easing step: a fifth of the way from 0 to
    // the mark of 0.2 is 0.04.
    bar->setFillAmount(0.0f);
    platform::Engine::Tick(kFrame);
    EXPECT_EQ(gearText->text, "1");
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.2f * 0.2f);

    gameManager->hasEngineStarted = false;
    platform::Engine::Tick(kFrame);
    EXPECT_EQ(gearText->text, "N");
    // Switching the engine off empties the bar within one frame, without easing.
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.0f);
}

TEST_F(DashboardTest, DrivingForwardShowsTheGearAboveTheFirstAndTheBarSettles) {
    gameManager->hasEngineStarted = true;
    // 12 m/s is 72 on the gear scale: the box climbs to gear 3 of the bus's four targets and stays there.
    HoldSpeed(12.0f);
    // Waits for the end of the shift as well as for the gear, so the bar is not read in the middle
    // of a change.
    ASSERT_TRUE(RunUntil([&] { return vehicle->currentGear() == 3 && !vehicle->changingGear(); }, 10.0f));
    Run(3.0f);
    // Checked again after the settling time, since a further shift would make the text and bar
    // values below meaningless. Gears count from 0, so gear 3 reads as 4.
    ASSERT_EQ(vehicle->currentGear(), 3);
    EXPECT_EQ(gearText->text, "4");
    EXPECT_NEAR(bar->fillAmount(), 0.7f, 0.01f);
}

TEST_F(DashboardTest, CreepBelowHalfAMetrePerSecondIsCountedWholeOnceFaster) {
    // The counter measures from last_position, so this is the point the whole creep has to be
    // counted from.
    const Vector3 start = counter->last_position;
    HoldSpeed(0.3f);
    // At 0.3 m/s the 2 m take about 7 s, well inside the 20 s allowed.
    ASSERT_TRUE(
        RunUntil([&] { return Vector3::Distance(start, bus->transform().position()) >= 2.0f; }, 20.0f));
    EXPECT_FLOAT_EQ(counter->total_travelled_distance, 0.0f);

    // One frame above the threshold adds the whole stretch since start, because last_position
    // stayed where it was during the creep.
    HoldSpeed(1.0f);
    platform::Engine::Tick(kFrame);
    const float moved = Vector3::Distance(start, bus->transform().position());
    EXPECT_GE(counter->total_travelled_distance, 2.0f);
    EXPECT_NEAR(counter->total_travelled_distance, moved, 1e-4f);
    EXPECT_FLOAT_EQ(counter->distance, counter->total_travelled_distance);

    counter->ResetDistance();
    EXPECT_FLOAT_EQ(counter->total_travelled_distance, 0.0f);
    // One second at 1 m/s adds about 1 m, which shows that after a reset the creep is not counted
    // a second time.
    Run(1.0f);
    EXPECT_NEAR(counter->total_travelled_distance, 1.0f, 0.05f);
}

TEST_F(DashboardTest, DecorativeTyreTurnsTenDegreesBackwardPerFrame) {
    auto* tyre = GameObject::Create("Tyre")->AddComponent<TyreRotate>();
    platform::Engine::Tick(kFrame);
    platform::Engine::Tick(kFrame);
    // Two frames at 10 degrees each make -20; the step depends on the number of frames and not on
    // their length.
    EXPECT_LT(Quaternion::Angle(tyre->transform().localRotation(), Quaternion::Euler(0, 0, -20)), 0.01f);
}

}  // namespace
}  // namespace game
