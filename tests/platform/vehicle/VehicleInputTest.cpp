/*
 * Checks how pedal demands become throttle and brake on the bus. While enabled, the input
 * component rewrites both on a tick, and the bus's speed along its forward axis decides whether a
 * pedal drives or brakes. One test walks a table of speeds and demands; the other switches the
 * component off and on again. Both settle the bus first.
 */
#include <gtest/gtest.h>

#include "BusFixture.h"

using namespace platform;

namespace game {
namespace {

class VehicleInputTest : public BusFixture {};

TEST_F(VehicleInputTest, PedalDemandsBecomeThrottleAndBrakeEachStep) {
    struct Case {
        const char* what;
        float v, forward, reverse;
        float throttle, brake;
    };
    const Case cases[] = {
        {"rolling forward: forward pedal drives, reverse pedal brakes", 5.0f, 0.6f, 0.3f, 0.6f, 0.3f},
        {"rolling forward: reverse pedal alone brakes", 5.0f, 0.0f, 1.0f, 0.0f, 1.0f},
        {"at 0.1 m/s the bus counts as stopped: reverse pedal drives back", 0.1f, 0.0f, 0.5f, -0.5f, 0.0f},
        {"stopped: reverse above 0.1 wins over forward", 0.0f, 1.0f, 0.11f, -0.11f, 0.0f},
        {"stopped: demands of 0.1 do nothing", 0.0f, 0.1f, 0.1f, 0.0f, 0.0f},
        {"stopped: forward pedal drives", 0.0f, 0.8f, 0.0f, 0.8f, 0.0f},
        {"rolling back at 0.1 m/s still drives forward", -0.1f, 0.8f, 0.0f, 0.8f, 0.0f},
        {"rolling back: forward pedal brakes", -3.0f, 0.8f, 0.0f, 0.0f, 0.8f},
        {"rolling back: reverse pedal drives back", -3.0f, 0.0f, 0.5f, -0.5f, 0.0f},
        {"demands are limited to 0..1", 0.0f, 1.7f, -2.0f, 1.0f, 0.0f},
    };
    Settle();
    for (const Case& c : cases) {
        city.input->forwardDemand = c.forward;
        city.input->reverseDemand = c.reverse;
        // 99 matches no expected value, so a tick that failed to write an input cannot pass on
        // what the row before left there.
        bus->throttleInput = 99.0f;
        bus->brakeInput = 99.0f;
        // Set again for each row, as the tick before has driven or braked the bus away from its
        // speed.
        bus->body()->setVelocity(city.bus->transform().forward() * c.v);
        Engine::Tick(kFrame);
        EXPECT_FLOAT_EQ(bus->throttleInput, c.throttle) << c.what;
        EXPECT_FLOAT_EQ(bus->brakeInput, c.brake) << c.what;
    }
}

TEST_F(VehicleInputTest, SwitchedOffItLeavesTheInputsToTheGame) {
    Settle();
    city.input->setEnabled(false);
    city.input->forwardDemand = 1.0f;
    bus->throttleInput = -1.0f;
    bus->steerInput = 0.5f;
    // The forward demand stays at 1 throughout, so only the disabled component explains a throttle
    // still at -1.
    Engine::RunSeconds(1.0f, kFrame);
    EXPECT_FLOAT_EQ(bus->throttleInput, -1.0f);
    EXPECT_LT(bus->speed(), -0.5f);  // the game's own throttle drives the bus backwards

    city.input->setEnabled(true);
    Engine::Tick(kFrame);
    EXPECT_FLOAT_EQ(bus->throttleInput, 0.0f);  // rolling back, so the forward pedal brakes
    EXPECT_FLOAT_EQ(bus->brakeInput, 1.0f);
}

}  // namespace
}  // namespace game
