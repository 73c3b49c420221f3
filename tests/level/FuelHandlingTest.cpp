/*
 * Checks how distance driven empties the fuel gauge, when the fuel offer opens and what a
 * completed fuel video restores. The tests write the odometer directly and run one frame, so
 * gauge, button and panels react to exact distances. The fixture's limit is 2 km, so 1000 m leaves
 * the gauge half full.
 */
#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "services/PluginsInitialization.h"
#include "services/RewardedVideoHandler.h"

using namespace platform;

namespace game {
namespace {

class FuelHandlingTest : public LevelFixture {
public:
    void Drive(float metres) {
        // The total is replaced, not added to, and is in metres.
        odometer->total_travelled_distance = metres;
        Step(kFrame);
    }
};

TEST_F(FuelHandlingTest, GaugeDrainsWithDistanceAndOffersFuelOnceWhenEmpty) {
    Build();
    EXPECT_FLOAT_EQ(fuelGauge->fillAmount(), 1.0f);
    Drive(1000.0f);
    EXPECT_FLOAT_EQ(fuelGauge->fillAmount(), 0.5f);
    EXPECT_FLOAT_EQ(fuel->remainingDistance, 1.0f);
    // The button appears once less than a quarter of the 2 km is left: not yet at 1499 m, but at
    // 1501 m.
    Drive(1499.0f);
    EXPECT_FALSE(Shown(gm->GetMoreFuelButton));
    Drive(1501.0f);
    EXPECT_TRUE(Shown(gm->GetMoreFuelButton));
    Drive(2000.0f);
    EXPECT_FLOAT_EQ(fuelGauge->fillAmount(), 0.0f);
    EXPECT_FALSE(PanelShown(1));

    // At exactly 2000 m the gauge reads zero without an offer; the total has to pass the limit.
    Drive(2001.0f);
    EXPECT_TRUE(PanelShown(1));
    EXPECT_FALSE(Child(gm->dialogues, 1)->transform().GetChild(0)->gameObject()->activeSelf());
    EXPECT_TRUE(Child(gm->dialogues, 1)->transform().GetChild(1)->gameObject()->activeSelf());
    EXPECT_EQ(gm->reward_type, 1);
    EXPECT_TRUE(fuel->check);

    Panel(1)->SetActive(false);
    // Closing the panel leaves the check flag set, so driving on doesn't bring the offer back.
    Drive(2500.0f);
    EXPECT_FALSE(PanelShown(1));
    EXPECT_FLOAT_EQ(fuelGauge->fillAmount(), 0.0f);
}

TEST_F(FuelHandlingTest, FuelRewardRefillsTheGaugeButLeavesTheClockStopped) {
    Build();
    gm->ToggleEngine();
    Drive(1600.0f);
    Drive(2100.0f);
    ASSERT_TRUE(PanelShown(1));
    ASSERT_TRUE(Shown(gm->GetMoreFuelButton));

    RewardedVideoHandler::m_RewardedVideoType = RewardedVideoType::Fuel;
    gm->VideoComplete();
    EXPECT_EQ(odometer->total_travelled_distance, 0.0f);
    EXPECT_FALSE(Shown(gm->GetMoreFuelButton));
    EXPECT_FALSE(PanelShown(1));
    EXPECT_TRUE(PluginsInitialization::isRewarded);
    Step(kFrame);
    EXPECT_FLOAT_EQ(fuelGauge->fillAmount(), 1.0f);
    EXPECT_FALSE(ClockRunning());

    Drive(600.0f);
    // The distance counts from the reset: 1 - 600 / 2000 = 0.7.
    EXPECT_FLOAT_EQ(fuelGauge->fillAmount(), 0.7f);
}

}  // namespace
}  // namespace game
