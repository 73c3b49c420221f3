/*
 * Checks the mesh from two sides: what queries answer on the street from NavTestGround, and what
 * Bake accepts and builds from hand-made sources. The query tests get their street from the
 * fixture and ask for paths or nearest points under an area mask, one bit per area. Paths are
 * judged by their corners, or by points sampled between them where the ground crossed on the way
 * matters. Mesh, area costs and log lines are shared by the whole process, so the bake tests,
 * which have no fixture, reset that state themselves before and after.
 */
#include "platform/navigation/NavMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "NavTestGround.h"

namespace navtest {
namespace {

using platform::Debug;
using platform::NavMeshHit;
using platform::NavMeshPath;
using platform::NavMeshPathStatus;

// Adds up the straight pieces between neighbouring corners; a path with no corner or just one has
// length 0.
float Length(const NavMeshPath& p) {
    float d = 0.0f;
    for (std::size_t i = 1; i < p.corners().size(); ++i)
        d += Vector3::Distance(p.corners()[i - 1], p.corners()[i]);
    return d;
}

// Points every quarter metre along the path.
std::vector<Vector3> Samples(const NavMeshPath& p) {
    std::vector<Vector3> out;
    for (std::size_t i = 1; i < p.corners().size(); ++i) {
        const Vector3 a = p.corners()[i - 1], b = p.corners()[i];
        // Rounded down, so the real step is a quarter metre or slightly more: 1.1 m gives 4 steps
        // of 0.275 m. The minimum of 1 keeps a piece shorter than 0.25 m from dividing by zero and
        // still yields both its ends.
        const int n = std::max(1, static_cast<int>(Vector3::Distance(a, b) / 0.25f));
        // Both ends are included, so a corner between two pieces appears twice, which does no harm
        // to checks made point by point.
        for (int k = 0; k <= n; ++k) out.push_back(Vector3::Lerp(a, b, static_cast<float>(k) / n));
    }
    return out;
}

using NavMeshQueryTest = NavGroundTest;

TEST_F(NavMeshQueryTest, PathAcrossTheRoadHonoursTheAreaMask) {
    const Vector3 north{-20, 0, 9}, south{-20, 0, -9};
    // The flag found is the return value of CalculatePath. It is also true for a partial path, so
    // only the status tells whether the goal was reached.
    struct Case {
        const char* name;
        Vector3 to;
        int mask;
        bool found;
        NavMeshPathStatus status;
    };
    // All cases start on the north pavement, area 0. The south pavement is area 1, and a building
    // cuts it between x -10 and 10, so the same mask reaches 10, -9 over the zebra but not -20,
    // -9.
    const Case cases[] = {
        {"all areas: straight over", south, NavMesh::AllAreas, true, NavMeshPathStatus::PathComplete},
        {"east lane barred: round by the crossing", south, AllBut({kLaneEast}), true,
         NavMeshPathStatus::PathComplete},
        // Surfaces that share an edge keep their own areas right up to it, so the zebra meets the kerb.
        {"pavements and crossing only: over the zebra",
         {10, 0, -9},
         (1 << 0) | (1 << 1) | (1 << kCrossing),
         true,
         NavMeshPathStatus::PathComplete},
        {"pavements and crossing only: the building cuts the way west", south,
         (1 << 0) | (1 << 1) | (1 << kCrossing), true, NavMeshPathStatus::PathPartial},
        {"east lane and crossing barred: stuck north", south, AllBut({kLaneEast, kCrossing}), true,
         NavMeshPathStatus::PathPartial},
        {"island over the gap: stuck at the kerb",
         {0, 0, 18},
         NavMesh::AllAreas,
         true,
         NavMeshPathStatus::PathPartial},
        {"no areas allowed", south, 0, false, NavMeshPathStatus::PathInvalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavMeshPath path;
        EXPECT_EQ(NavMesh::CalculatePath(north, c.to, c.mask, path), c.found);
        EXPECT_EQ(path.status(), c.status);
        if (!c.found) {
            // An invalid path has no corners, so the front and back read below would be out of
            // bounds; the case ends here.
            EXPECT_TRUE(path.corners().empty());
            continue;
        }
        ASSERT_GE(path.corners().size(), 2u);
        // Compared in the ground plane only, because the points are given at height 0 while the
        // pavement lies at kerb height.
        EXPECT_LT(Dist2D(path.corners().front(), north), 0.05f);
        for (const Vector3& s : Samples(path)) {
            // Never over a barred lane, except where the crossing paints over it.
            if (!(c.mask & (1 << kLaneEast)) && s.z > 0.5f && s.z < 6.5f) {
                // The crossing lies on the lane between x 19.5 and 24.5. With the lane barred,
                // that strip is the only ground allowed inside the band.
                EXPECT_TRUE(s.x > 19.5f && s.x < 24.5f) << "over the east lane at " << s.ToString();
            }
            // Holds for the goal on the island too: the partial path has to stop on the north
            // pavement and may not run into the gap.
            EXPECT_LT(s.z, 11.5f) << "off the street at " << s.ToString();
        }
        if (c.status == NavMeshPathStatus::PathComplete) {
            EXPECT_LT(Dist2D(path.corners().back(), c.to), 0.05f);
        }
    }

    NavMeshPath direct, around;
    NavMesh::CalculatePath(north, south, NavMesh::AllAreas, direct);
    NavMesh::CalculatePath(north, south, AllBut({kLaneEast}), around);
    // Straight over from z 9 to z -9 is 18 m. The way round runs about 40 m east to the crossing
    // and the same back, hence the bound of 80.
    EXPECT_NEAR(Length(direct), 18.0f, 0.3f);
    EXPECT_GT(Length(around), 2 * 40.0f);
    // The partial paths end at the reachable point nearest the goal: the north kerb.
    NavMeshPath stuck;
    NavMesh::CalculatePath(north, south, AllBut({kLaneEast, kCrossing}), stuck);
    EXPECT_NEAR(stuck.corners().back().x, -20.0f, 0.5f);
    EXPECT_NEAR(stuck.corners().back().z, 7.0f, 0.6f);
}

// The first query fills the path on purpose: only then does an empty path after the failed one
// show that old corners are thrown away.
TEST_F(NavMeshQueryTest, NoPathLeavesNoCorners) {
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-20, 0, 9}, {20, 0, 9}, NavMesh::AllAreas, path));
    // The same path object, reused for a query whose end is nowhere near the mesh.
    EXPECT_FALSE(NavMesh::CalculatePath({-20, 0, 9}, {0, 0, 60}, NavMesh::AllAreas, path));
    EXPECT_TRUE(path.corners().empty());
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathInvalid);
    // Nor from a start off the mesh, nor with no mesh at all.
    EXPECT_FALSE(NavMesh::CalculatePath({0, 20, 9}, {20, 0, 9}, NavMesh::AllAreas, path));
    // The start and end are the ones that worked at the top, so the failure comes from the cleared
    // mesh alone.
    NavMesh::Clear();
    EXPECT_FALSE(NavMesh::CalculatePath({-20, 0, 9}, {20, 0, 9}, NavMesh::AllAreas, path));
    EXPECT_TRUE(path.corners().empty());
}

TEST_F(NavMeshQueryTest, SamplePositionFindsTheNearestAllowedSurface) {
    // The fields area and y count only for a hit; rows that miss hold 0 there and leave the loop
    // before they are read.
    struct Case {
        const char* name;
        Vector3 point;
        float maxDistance;
        int mask;
        bool hit;
        int area;
        float y;
    };
    // The two rows with the east lane barred differ only in reach: from z 3 the west lane is more
    // than 2 m but no more than 4 m away, so the first misses and the second hits.
    const Case cases[] = {
        {"above the north kerb", {0, 1, 9}, 2, NavMesh::AllAreas, true, 0, kKerb},
        {"on the east lane", {-10, 0, 3}, 1, NavMesh::AllAreas, true, kLaneEast, 0},
        {"on the crossing", {22, 0, 3}, 1, NavMesh::AllAreas, true, kCrossing, 0},
        {"east lane barred, west lane too far", {-10, 0, 3}, 2, 1 << kLaneWest, false, 0, 0},
        {"east lane barred, west lane in reach", {-10, 0, 3}, 4, 1 << kLaneWest, true, kLaneWest, 0},
        {"in the gap", {0, 0, 13}, 1, NavMesh::AllAreas, false, 0, 0},
        {"inside the building", {0, 0.5f, -9}, 1, NavMesh::AllAreas, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavMeshHit hit;
        EXPECT_EQ(NavMesh::SamplePosition(c.point, c.maxDistance, c.mask, hit), c.hit);
        EXPECT_EQ(hit.hit, c.hit);
        if (!c.hit) continue;
        // The hit reports its area as a bit and not as an index, ready to compare with an area
        // mask.
        EXPECT_EQ(hit.mask, 1 << c.area);
        EXPECT_NEAR(hit.position.y, c.y, 0.06f);
        // The distance is measured in space, height included: from 1 m above the ground the kerb
        // is 1 m less its own height away, not 0.
        EXPECT_NEAR(hit.distance, Vector3::Distance(c.point, hit.position), 1e-4f);
        EXPECT_LE(hit.distance, c.maxDistance);
    }
}

TEST_F(NavMeshQueryTest, BuildingBlocksThePavementItStandsOn) {
    NavMeshPath path;
    // Along the south pavement only, the building cuts it in two.
    EXPECT_TRUE(NavMesh::CalculatePath({-10, 0, -9}, {10, 0, -9}, 1 << 1, path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathPartial);
    // The partial path ends on the near side of the building, west of x -2, and does not jump to
    // the far piece of pavement.
    EXPECT_LT(path.corners().back().x, -2.0f);
    // With the road allowed the path steps round it.
    ASSERT_TRUE(NavMesh::CalculatePath({-10, 0, -9}, {10, 0, -9}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);
    // Starts below any z on the street, so the first corner replaces it. Start and goal lie at z
    // -9; a corner beyond -7.5 shows that the path swung out towards the road.
    float north = -100.0f;
    for (const Vector3& c : path.corners()) north = std::max(north, c.z);
    EXPECT_GT(north, -7.5f);
}

TEST_F(NavMeshQueryTest, AreaCostSteersPathsOffExpensiveAreas) {
    const Vector3 north{-20, 0, 9}, south{-20, 0, -9};
    // True if the path crosses the east lane on the zebra only. It needs the samples: the straight
    // path may have no corners besides its ends at z 9 and -9, both outside the band.
    const auto viaCrossing = [&] {
        NavMeshPath path;
        EXPECT_TRUE(NavMesh::CalculatePath(north, south, NavMesh::AllAreas, path));
        EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);
        for (const Vector3& s : Samples(path))
            if (s.z > 0.5f && s.z < 6.5f && !(s.x > 19.5f && s.x < 24.5f)) return false;
        return true;
    };
    // Asked before the cost is raised, to show that the plain path goes straight over and that the
    // change below comes from the cost.
    EXPECT_FALSE(viaCrossing());
    // 7 m of east lane at 20 per metre costs more than the 80 m detour to the crossing.
    NavMesh::SetAreaCost(kLaneEast, 20.0f);
    EXPECT_EQ(NavMesh::GetAreaCost(kLaneEast), 20.0f);
    EXPECT_TRUE(viaCrossing());
    // A fresh launch forgets the cost.
    platform::ProcessState::ResetAll();
    // The cost is back at its default of 1, and the mesh is gone as well, so a new launch has to
    // bake first.
    EXPECT_EQ(NavMesh::GetAreaCost(kLaneEast), 1.0f);
    EXPECT_FALSE(NavMesh::HasMesh());
}

// A refused bake must leave the mesh before it in place, so the test bakes the street first and
// compares the polygon count after each bad source.
TEST(NavMeshBakeTest, MalformedSourcesAreNamedAndKeepTheOldMesh) {
    platform::ProcessState::ResetAll();
    ASSERT_TRUE(NavMesh::Bake(GroundSources()));
    const int polygons = NavMesh::PolygonCount();
    EXPECT_GT(polygons, 0);
    EXPECT_GE(NavMesh::TileCount(), 1);

    struct Case {
        const char* name;
        NavMeshBuildSource source;
        std::string says;
    };
    // The texts count from zero. The bad source follows a good quad and is therefore source 1; in
    // the second row the third index, index 2, is 3 while the vertices run from 0 to 2.
    const Case cases[] = {
        {"area out of range", NavMeshBuildSource::Quad({0, 0, 0}, 1, 1, 9), "source 1 (Quad) has area 9"},
        {"index past the vertices",
         NavMeshBuildSource::Triangles({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 3}, 0),
         "index 2 refers to vertex 3 of 3"},
        {"indices not in threes", NavMeshBuildSource::Triangles({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1}, 0),
         "2 indices"},
        {"flat box", NavMeshBuildSource::Box({0, 0, 0}, {1, 0, 1}, 0), "positive size"},
        {"not a number", NavMeshBuildSource::Quad({NAN, 0, 0}, 1, 1, 0), "not a finite number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Debug::Clear();
        // The good quad in front would be enough for a mesh of its own, so the false result shows
        // that one bad source refuses the whole bake.
        EXPECT_FALSE(NavMesh::Bake({NavMeshBuildSource::Quad({0, 0, 0}, 10, 10, 0), c.source}));
        ASSERT_FALSE(Debug::Lines().empty());
        EXPECT_NE(Debug::Lines().back().text.find(c.says), std::string::npos) << Debug::Lines().back().text;
        EXPECT_EQ(NavMesh::PolygonCount(), polygons);
    }
    Debug::Clear();
    EXPECT_FALSE(NavMesh::Bake({}));
    // An area box alone is refused just like an empty list, again without touching the old mesh.
    EXPECT_FALSE(NavMesh::Bake({NavMeshBuildSource::AreaBox({0, 0, 0}, {1, 1, 1}, 2)}));
    EXPECT_EQ(NavMesh::PolygonCount(), polygons);
    platform::ProcessState::ResetAll();
}

TEST(NavMeshBakeTest, NeighbouringSurfacesKeepTheirAreasUpToTheSharedEdge) {
    platform::ProcessState::ResetAll();
    // Strips 3.5 m wide (lane width), alternately pavement and lane, first along x and then along z; the
    // odd start makes the edges fall at awkward voxel positions.
    std::vector<NavMeshBuildSource> strips;
    // Strip i runs from -7 + 3.5 * i over 3.5 m, and c is its middle: strip 0 spans -7 to -3.5
    // around -5.25. The row along x covers z 25 to 55 and the row along z covers x 65 to 95, so
    // the two do not overlap.
    const float start = -7.0f;
    for (int i = 0; i < 12; ++i) {
        const float c = start + 3.5f * i + 1.75f;
        strips.push_back(NavMeshBuildSource::Quad({c, 0, 40}, 3.5f, 30, i % 2 ? 6 : 0));
        strips.push_back(NavMeshBuildSource::Quad({80, 0, c}, 30, 3.5f, i % 2 ? 6 : 0));
    }
    ASSERT_TRUE(NavMesh::Bake(strips));
    for (int i = 1; i < 12; ++i) {
        const float edge = start + 3.5f * i;
        for (float side : {-0.25f, 0.25f}) {
            // Edge i parts strip i - 1 from strip i. At i = 1 the edge is -3.5: the point at -3.75
            // lies on strip 0 with area 0, the one at -3.25 on strip 1 with area 6.
            const int area = (side < 0 ? i - 1 : i) % 2 ? 6 : 0;
            NavMeshHit hit;
            // The reach of 0.1 is less than the 0.25 to the edge, so the hit cannot come from the
            // strip next door.
            ASSERT_TRUE(NavMesh::SamplePosition({edge + side, 0, 40}, 0.1f, NavMesh::AllAreas, hit));
            EXPECT_EQ(hit.mask, 1 << area) << "x " << edge + side;
            ASSERT_TRUE(NavMesh::SamplePosition({80, 0, edge + side}, 0.1f, NavMesh::AllAreas, hit));
            EXPECT_EQ(hit.mask, 1 << area) << "z " << edge + side;
        }
    }
    platform::ProcessState::ResetAll();
}

TEST(NavMeshBakeTest, MeshTrianglesWalkWhicheverWayTheyAreWound) {
    platform::ProcessState::ResetAll();
    // Two 10 m squares side by side, wound opposite ways.
    const std::vector<Vector3> v = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}, {20, 0, 0}, {20, 0, 10}};
    // Indices 0, 1, 2 give a normal pointing down, 1, 5, 4 one pointing up. The squares share
    // vertices 1 and 2, the edge at x 10.
    ASSERT_TRUE(NavMesh::Bake({NavMeshBuildSource::Triangles(v, {0, 1, 2, 0, 2, 3, 1, 5, 4, 1, 2, 5}, 0)}));
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({2, 0, 5}, {18, 0, 5}, NavMesh::AllAreas, path));
    // The path from x 2 to x 18 has to cross that edge, so it is complete only if both squares are
    // walkable and joined.
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);
    platform::ProcessState::ResetAll();
}

}  // namespace
}  // namespace navtest
