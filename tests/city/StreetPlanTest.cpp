// The lane geometry shared by the traffic, the pedestrians and the driving aid: turns that leave one lane
// tangentially and join the other, ways over the street grid that keep to existing streets (bridges over
// the river) and prefer left turns, and the walking loops that keep to the pavements and cross at the
// painted crossings.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "city/CityMap.h"
#include "city/StreetPlan.h"

namespace game {
namespace {

using platform::Vector3;

CityMap City() {
    CityMap c;  // 6 x 6 blocks of 80 m, streets of two 3.5 m lanes each way
    c.river.row = 3;
    c.river.bridges = {1, 3, 5};
    return c;
}

float Flat(Vector3 a, Vector3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

TEST(StreetPlanTest, TurnsLeaveOneLaneAndJoinTheOther) {
    const StreetPlan plan(City());
    const float kerb = plan.kerbLane(), inner = plan.innerLane();
    EXPECT_FLOAT_EQ(kerb, 5.25f);
    EXPECT_FLOAT_EQ(inner, 1.75f);
    struct Case {
        int in, out;
        float inLane, outLane, early, radius;
    };
    // Junction (1, 1) at (94, 94).
    const Case cases[] = {
        {0, 270, kerb, kerb, 0.0f, 12.25f},     // left, kerb to kerb: a bus's easy turn
        {0, 90, inner, inner, 4.0f, 9.25f},     // right, from the inner lane, begun 4 m early
        {90, 0, inner, inner, 0.0f, 8.75f},     // left for traffic
        {180, 270, inner, inner, 1.0f, 6.25f},  // right for traffic
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in << " to " << c.out);
        std::vector<Vector3> arc;
        EXPECT_FLOAT_EQ(plan.Through(1, 1, c.in, c.out, c.inLane, c.outLane, c.early, arc), c.radius);
        ASSERT_GE(arc.size(), 3u);
        // Begins in the lane it leaves, `early` metres before the junction, ...
        EXPECT_LT(Flat(arc.front(), plan.LanePoint(1, 1, c.in, c.inLane, -(7.0f + c.early))), 1e-3f);
        // ... ends on the line of the lane it joins, ...
        const Vector3 r = StreetPlan::Right(c.out), d = StreetPlan::Direction(c.out);
        const Vector3 off = arc.back() - plan.LanePoint(1, 1, c.out, c.outLane, 0.0f);
        EXPECT_NEAR(Vector3::Dot(off, r), 0.0f, 1e-3f);
        EXPECT_GT(Vector3::Dot(off, d), 0.0f);
        // ... tangentially at both ends: the first and last steps run along the two headings.
        EXPECT_GT(Vector3::Dot((arc[1] - arc[0]).normalized(), StreetPlan::Direction(c.in)), 0.95f);
        EXPECT_GT(Vector3::Dot((arc.back() - arc[arc.size() - 2]).normalized(), d), 0.95f);
    }
    std::vector<Vector3> straight;
    EXPECT_EQ(plan.Through(1, 1, 0, 0, kerb, kerb, 0.0f, straight), 0.0f);
    EXPECT_EQ(straight.size(), 2u);
}

TEST(StreetPlanTest, WaysKeepToTheStreetsAndPreferLeftTurns) {
    const StreetPlan plan(City());
    using Pass = StreetPlan::Pass;
    struct Case {
        const char* what;
        Vector3 from;
        int heading;
        Vector3 to;
        int toHeading;
        std::vector<Pass> passes;
    };
    const Case cases[] = {
        {"ahead on the same stretch", {99.25f, 0, 20}, 0, {99.25f, 0, 60}, 0, {}},
        {"straight over a junction", {99.25f, 0, 60}, 0, {99.25f, 0, 141}, 0, {{1, 1, 0, 0}}},
        {"a left turn", {193.25f, 0, 235}, 0, {140, 0, 287.25f}, 270, {{2, 3, 0, 270}}},
        // Behind on the same street: round the block by three left turns rather than a right one.
        {"back to a point passed",
         {99.25f, 0, 141},
         0,
         {99.25f, 0, 120},
         0,
         {{1, 2, 0, 270}, {0, 2, 270, 180}, {0, 1, 180, 90}, {1, 1, 90, 0}}},
        // Street 2 does not cross the river: the way goes over the bridge of street 3.
        {"over the river",
         {193.25f, 0, 235},
         0,
         {193.25f, 0, 430},
         0,
         {{2, 3, 0, 90}, {3, 3, 90, 0}, {3, 4, 0, 270}, {2, 4, 270, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Pass> passes;
        ASSERT_TRUE(plan.Route(c.from, c.heading, c.to, c.toHeading, passes));
        ASSERT_EQ(passes.size(), c.passes.size());
        for (std::size_t k = 0; k < passes.size(); ++k) {
            EXPECT_EQ(passes[k].i, c.passes[k].i) << k;
            EXPECT_EQ(passes[k].j, c.passes[k].j) << k;
            EXPECT_EQ(passes[k].in, c.passes[k].in) << k;
            EXPECT_EQ(passes[k].out, c.passes[k].out) << k;
        }
    }
}

TEST(StreetPlanTest, WalkersKeepToThePavementAndCrossAtTheCrossings) {
    const CityMap city = City();
    const StreetPlan plan(city);
    for (const Vector3& p : plan.BlockRing(1, 2, 2.0f)) EXPECT_FALSE(city.OnRoad(p)) << p.x << ", " << p.z;
    for (int side = 0; side < 4; ++side) {
        SCOPED_TRACE(side);
        const auto loop = plan.CrossingLoop(1, 1, side, 2.0f);
        // Two corners on each side of the street, each pair joined by a walk straight over it.
        for (const Vector3& p : loop) EXPECT_FALSE(city.OnRoad(p)) << p.x << ", " << p.z;
        for (int k : {0, 2}) {
            const Vector3 a = loop[static_cast<std::size_t>(k)], b = loop[static_cast<std::size_t>(k + 1)];
            EXPECT_NEAR(Flat(a, b), city.streetWidth() + 4.0f, 1e-3f);
            EXPECT_TRUE(city.OnRoad((a + b) * 0.5f));
        }
    }
}

}  // namespace
}  // namespace game
