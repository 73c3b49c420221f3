#pragma once
// A short stretch of street for the navigation tests (x east, z north, metres):
//   z  7..11   north pavement, area 0, a 0.15 m kerb slab
//   z  0..7    road lane heading east, area 4
//   z -7..0    road lane heading west, area 5
//   z -11..-7  south pavement, area 1, a 0.15 m kerb slab, with a building at x -2..2
//   x 20..24   a zebra crossing over both lanes, area 2
//   z 15..21   an island (x -10..10, area 0) beyond a 4 m gap with no surface
// The street runs from x -30 to 30.

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Core.h"
#include "platform/navigation/NavMesh.h"

namespace navtest {

using platform::NavMesh;
using platform::NavMeshBuildSource;
using platform::Vector3;

inline constexpr float kKerb = 0.15f;
inline constexpr int kLaneEast = 4;
inline constexpr int kLaneWest = 5;
inline constexpr int kCrossing = 2;

inline std::vector<NavMeshBuildSource> GroundSources() {
    return {
        NavMeshBuildSource::Box({0, kKerb / 2, 9}, {60, kKerb, 4}, 0),
        NavMeshBuildSource::Quad({0, 0, 3.5f}, 60, 7, kLaneEast),
        NavMeshBuildSource::Quad({0, 0, -3.5f}, 60, 7, kLaneWest),
        NavMeshBuildSource::Box({0, kKerb / 2, -9}, {60, kKerb, 4}, 1),
        NavMeshBuildSource::Box({0, 1.5f, -9}, {4, 3, 4}, NavMesh::NotWalkable),
        NavMeshBuildSource::AreaBox({22, 0, 0}, {4, 2, 14}, kCrossing),
        NavMeshBuildSource::Quad({0, 0, 18}, 20, 6, 0),
    };
}

// Every test starts from a fresh launch with the street baked.
class NavGroundTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::ProcessState::ResetAll();
        ASSERT_TRUE(NavMesh::Bake(GroundSources()));
    }
    void TearDown() override { platform::ProcessState::ResetAll(); }
};

// Mask of every area but the ones listed.
inline int AllBut(std::initializer_list<int> areas) {
    int mask = 0xFF;
    for (int a : areas) mask &= ~(1 << a);
    return mask;
}

inline float Dist2D(Vector3 a, Vector3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

}  // namespace navtest
