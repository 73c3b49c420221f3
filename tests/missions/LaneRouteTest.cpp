// The route line over the streets: every leg of every career level and of the test level (the start to the
// first stop, each stop to the next) is a way a bus can drive: it sets off the way the bus faces, keeps to
// the lanes of its own direction of travel and never doubles back. Checked on the shipped city and levels,
// and on a leg whose objective lies behind the bus, which goes round the block.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "city/StreetPlan.h"
#include "loaders/GameContent.h"

namespace game {
namespace {

using platform::Vector3;

Vector3 Flat(Vector3 v) {
    return {v.x, 0.0f, v.z};
}

// What is wrong with a route line from `from` (facing fromHeading), or "" when a bus can follow it.
std::string Fault(const StreetPlan& plan, Vector3 from, int fromHeading, const std::vector<Vector3>& line) {
    const CityMap& city = plan.city();
    const float pitch = city.pitch(), half = plan.halfWidth();
    if (line.size() < 2) return "no line";
    if (Vector3::Dot(Flat(line[1] - from), StreetPlan::Direction(fromHeading)) <= 0.0f)
        return "sets off behind the bus";
    Vector3 before;
    for (std::size_t k = 1; k < line.size(); ++k) {
        const Vector3 d = Flat(line[k] - line[k - 1]);
        if (d.magnitude() < 0.01f) continue;
        const Vector3 dir = d.normalized();
        const std::string at = "segment " + std::to_string(k) + " at (" + std::to_string(line[k].x) + ", " +
                               std::to_string(line[k].z) + ")";
        if (k > 1 && before.magnitude() > 0.0f && Vector3::Dot(dir, before) < -0.2f) return at + " doubles back";
        before = dir;
        // Out of the junctions, the segment keeps right of its street's centre line.
        const Vector3 m = (line[k] + line[k - 1]) * 0.5f;
        const float offX = m.x - std::round(m.x / pitch) * pitch, offZ = m.z - std::round(m.z / pitch) * pitch;
        const bool inJunction = std::abs(offX) < half + 0.5f && std::abs(offZ) < half + 0.5f;
        if (inJunction || k == 1) continue;
        const int h = StreetPlan::HeadingOf(dir);
        const float right = (h == 0 || h == 180) ? offX * StreetPlan::Right(h).x : offZ * StreetPlan::Right(h).z;
        if (right <= 0.5f) return at + " runs against the traffic";
    }
    return "";
}

TEST(LaneRouteTest, EveryLegOfEveryLevelKeepsToItsLanes) {
    const GameContent c = GameContent::Load(GameContent::DefaultDirectory());
    const StreetPlan plan(c.city);
    std::vector<const LevelTable::CareerLevel*> levels;
    for (const LevelTable::CareerLevel& level : c.levels.career) levels.push_back(&level);
    levels.push_back(&c.levels.test);  // the scripted runs' level, index 10 below
    for (std::size_t l = 0; l < levels.size(); ++l) {
        const LevelTable::CareerLevel& level = *levels[l];
        Vector3 from = level.start.position;
        int heading = StreetPlan::Snap(level.start.heading);
        for (std::size_t s = 0; s < level.stops.size(); ++s) {
            const LevelTable::Stop& stop = level.stops[s];
            const std::string leg = "level " + std::to_string(l) + ", leg to stop " + std::to_string(s);
            ASSERT_TRUE(plan.OnStreet(from) && plan.OnStreet(stop.position)) << leg;
            std::vector<Vector3> line;
            ASSERT_TRUE(plan.LaneWay(from, heading, stop.position, StreetPlan::Snap(stop.heading), line)) << leg;
            EXPECT_EQ(Fault(plan, from, heading, line), "") << leg;
            EXPECT_LT((Flat(line.back()) - Flat(stop.position)).magnitude(), 0.5f) << leg << " ends at the bay";
            from = stop.position;
            heading = StreetPlan::Snap(stop.heading);
        }
    }
}

TEST(LaneRouteTest, AnObjectiveBehindTheBusIsReachedRoundTheBlock) {
    CityMap city;
    const StreetPlan plan(city);
    const float pitch = city.pitch();
    // Northbound in the kerb lane between junctions (1, 1) and (1, 2); the objective 30 m behind.
    const Vector3 bus{pitch + plan.kerbLane(), 0.0f, pitch + 50.0f};
    const Vector3 behind{bus.x, 0.0f, bus.z - 30.0f};
    std::vector<Vector3> line;
    ASSERT_TRUE(plan.LaneWay(bus, 0, behind, 0, line));
    EXPECT_EQ(Fault(plan, bus, 0, line), "");
    float length = 0.0f;
    for (std::size_t k = 1; k < line.size(); ++k) length += (line[k] - line[k - 1]).magnitude();
    EXPECT_GT(length, 3.0f * pitch) << "round a block, not a turn on the spot";

    // Just ahead in the same lane: straight on, no junction.
    ASSERT_TRUE(plan.LaneWay(bus, 0, bus + Vector3{0, 0, 20}, 0, line));
    EXPECT_EQ(Fault(plan, bus, 0, line), "");
    EXPECT_EQ(line.size(), 3u);
    // A bay 3 m ahead (the bus stands just short of it): straight there, not past it and back.
    ASSERT_TRUE(plan.LaneWay(bus, 0, bus + Vector3{0, 0, 3}, 0, line));
    EXPECT_EQ(Fault(plan, bus, 0, line), "");

    // Off the grid (inside a block) there is no lane way to draw.
    EXPECT_FALSE(plan.OnStreet({pitch * 0.5f, 0.0f, pitch * 0.5f}));
    EXPECT_TRUE(plan.OnStreet(bus));
}

}  // namespace
}  // namespace game
