// What solid boxes hide in a perspective view: only what lies wholly behind them, never what shows past
// their edges, over them, through a gap between two of them, or in front of them; a wall the near plane
// cuts still hides what is behind it, one the eye almost touches hides nothing.

#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "platform/render/OcclusionMap.h"
#include "platform/render/Render.h"

namespace {

using namespace platform;

class OcclusionMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        ProcessState::ResetAll();
        GameObject* g = GameObject::Create("Camera");
        g->transform().setPosition(kEye);
        g->transform().LookAt(kEye + Vector3::forward());
        camera = g->AddComponent<Camera>();
    }

    // The camera at kEye looking north (+z), 60 degrees high, 16:9.
    OcclusionMap Map(const std::vector<std::pair<Vector3, Vector3>>& walls, float yaw = 0.0f) const {
        const float aspect = 16.0f / 9.0f;
        OcclusionMap map;
        map.Begin(camera->projectionMatrix(aspect) * camera->worldToCameraMatrix(), kEye, 0.3f, 0.7f);
        for (const auto& [centre, size] : walls)
            map.AddSolid(OcclusionMap::CornersOf(
                Bounds(Vector3::zero(), size),
                Matrix4x4::TRS(centre, Quaternion::Euler(0, yaw, 0), Vector3::one())));
        return map;
    }

    static constexpr Vector3 kEye{0, 2, -10};
    Camera* camera = nullptr;
};

TEST_F(OcclusionMapTest, HidesOnlyWhatLiesWhollyBehindTheSolidBoxes) {
    const std::pair<Vector3, Vector3> wall{{0, 5, 10}, {20, 10, 1}};  // 20 m ahead, 10 m high
    struct Case {
        const char* what;
        std::vector<std::pair<Vector3, Vector3>> walls;
        Bounds box;
        bool hidden;
    };
    const Case cases[] = {
        {"behind the wall", {wall}, {{0, 2, 30}, {4, 4, 4}}, true},
        {"far behind it, wider than its gap to the edge", {wall}, {{0, 2, 200}, {60, 4, 4}}, true},
        {"past its edge", {wall}, {{30, 2, 30}, {4, 4, 4}}, false},
        {"over its top", {wall}, {{0, 15, 40}, {4, 20, 4}}, false},
        {"in front of it", {wall}, {{0, 2, 0}, {4, 4, 4}}, false},
        {"round the eye", {wall}, {{0, 2, -10}, {4, 4, 4}}, false},
        {"just behind the wall's back", {wall}, {{0, 2, 11.6f}, {4, 3, 2}}, true},
        {"through the gap between two walls",
         {{{-10.5f, 5, 10}, {19, 10, 1}}, {{10.5f, 5, 10}, {19, 10, 1}}},
         {{0, 2, 30}, {1, 1, 1}},
         false},
        {"behind one of two walls",
         {{{-10.5f, 5, 10}, {19, 10, 1}}, {{10.5f, 5, 10}, {19, 10, 1}}},
         {{-8, 2, 30}, {2, 2, 2}},
         true},
        {"behind a wall beside the street that the near plane cuts",
         {{{3, 5, 10}, {1, 10, 60}}},
         {{12, 2, 20}, {4, 4, 4}},
         true},
        {"behind a wall the eye almost touches",
         {{{0, 2, -9.6f}, {20, 10, 0.2f}}},
         {{0, 2, 30}, {4, 4, 4}},
         false},
        {"with nothing solid", {}, {{0, 2, 30}, {4, 4, 4}}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(Map(c.walls).Hides(c.box), c.hidden) << c.what;
}

TEST_F(OcclusionMapTest, ATurnedWallHidesWhatIsBehindItsMiddleButNotPastItsEnds) {
    const OcclusionMap map = Map({{{0, 5, 10}, {20, 10, 1}}}, 30.0f);
    EXPECT_TRUE(map.Hides({{0, 2, 25}, {2, 2, 2}}));
    // Turned, it reaches less far to either side.
    EXPECT_FALSE(map.Hides({{-30, 2, 30}, {2, 2, 2}}));
    EXPECT_FALSE(map.Hides({{30, 2, 30}, {2, 2, 2}}));
}

}  // namespace
