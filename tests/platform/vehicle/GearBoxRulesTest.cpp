/*
 * Checks the rules that choose the next gear as a plain function of inputs and target speeds, with
 * no vehicle or frames involved. Each table row sits on or next to a threshold, so a changed
 * comparison or factor shows up as one named row.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/vehicle/GearBox.h"

using namespace platform;

namespace {

struct Case {
    const char* what;
    GearBox::Inputs in;
    // Empty means that no change starts; -1 is reverse, and 0 upward are the forward gears.
    std::optional<int> expected;
};

// Builds one input set, using v for both the forward velocity and the speed. The wheel turns
// forward unless a row says otherwise, because an upshift depends on it.
GearBox::Inputs At(float brake, float v, int current, int requested, bool changing = false,
                   float wheel = 1.0f) {
    GearBox::Inputs in;
    in.brakeInput = brake;
    in.forwardVelocity = v;
    in.speed = v;
    in.wheelRotationRate = wheel;
    in.currentGear = current;
    in.requestedGear = requested;
    in.changingGear = changing;
    return in;
}

TEST(GearBoxRules, EachRuleAtItsThresholds) {
    // Targets in units of 6 x m/s: upshift from gear 0 at 6v >= 9, from gear 1 at 6v >= 27; downshift
    // from gear 2 below 6v = 21 and from gear 1 below 6v = 7.
    const std::vector<float> targets{10.0f, 30.0f, 40.0f};
    // At 1.5 m/s, 6v is 9 = 0.9 x 10, and gear 0 shifts up exactly there. At 3.5 m/s it is 21 =
    // 0.7 x 30, and gear 2 still holds, as the downshift needs a lower value. Between 7 and 9
    // neither gear 0 nor gear 1 changes, which keeps the box from hopping back and forth.
    const Case cases[] = {
        {"hard brake near standstill engages reverse", At(0.95f, 0.5f, 0, 1), -1},
        {"reverse is engaged from any forward gear", At(0.95f, 0.0f, 2, 2, false, 0.0f), -1},
        {"brake at exactly 0.9 is not hard", At(0.9f, 0.0f, 0, 1, false, 0.0f), std::nullopt},
        {"rolling forward at 1 m/s does not engage reverse", At(0.95f, 1.0f, 0, 1, false, 0.0f),
         std::nullopt},
        {"hard brake in reverse, rolling back slowly, leaves reverse", At(0.95f, -0.5f, 0, -1, false, -1.0f),
         0},
        {"hard brake in reverse, rolling back at 1 m/s, stays", At(0.95f, -1.0f, 0, -1, false, -1.0f),
         std::nullopt},
        {"no second change while one runs", At(0.95f, 0.0f, 0, 1, true), std::nullopt},
        {"upshift at 90% of the gear's target", At(0.0f, 1.5f, 0, 1), 1},
        {"just below 90% holds the gear", At(0.0f, 1.49f, 0, 1), std::nullopt},
        {"upshift needs the wheel rolling forward", At(0.0f, 1.5f, 0, 1, false, 0.0f), std::nullopt},
        {"no upshift past the last target", At(0.0f, 100.0f, 3, 3), std::nullopt},
        {"no upshift while changing", At(0.0f, 1.5f, 0, 1, true), std::nullopt},
        {"downshift below 70% of the lower gear's target", At(0.0f, 3.4f, 2, 2), 1},
        {"at 70% the gear holds", At(0.0f, 3.5f, 2, 2), std::nullopt},
        {"no downshift while reverse is requested", At(0.0f, 0.0f, 1, -1, false, 0.0f), std::nullopt},
        {"standstill falls back to the first gear", At(0.0f, 0.0f, 1, 1, false, 0.0f), 0},
        {"reverse wins over a downshift in the same step", At(0.95f, 0.5f, 1, 1), -1},
        {"brake held at speed still upshifts", At(0.95f, 3.0f, 0, 0), 1},
    };
    for (const Case& c : cases) EXPECT_EQ(GearBox::NextChange(c.in, targets), c.expected) << c.what;
}

TEST(GearBoxRules, NoTargetsMeansOnlyReverseChanges) {
    const std::vector<float> none;
    // 20 m/s gives 6v = 120, above all the targets in the table test, yet without targets there is
    // nothing to shift up to.
    EXPECT_EQ(GearBox::NextChange(At(0.0f, 20.0f, 0, 1), none), std::nullopt);
    EXPECT_EQ(GearBox::NextChange(At(1.0f, 0.0f, 0, 1), none), -1);
}

}  // namespace
