/*
 * Checks how a LineRenderer stores its points and bakes them into a strip of triangles. The
 * fixture puts a fresh line on an object after the reset; tests set points, widths and alignment,
 * then call BakeMesh with a viewer position and inspect the vertices. The last test runs the
 * engine instead, since scrolling happens over time.
 */
#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "platform/render/LineRenderer.h"

namespace {

using namespace platform;

class LineRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        ProcessState::ResetAll();
        GameObject* g = GameObject::Create("Route");
        line = g->AddComponent<LineRenderer>();
    }
    LineRenderer* line = nullptr;
};

TEST_F(LineRendererTest, PositionsFollowTheCount) {
    line->setPositionCount(3);
    EXPECT_EQ(line->GetPosition(2), Vector3::zero());
    line->SetPosition(1, {1, 2, 3});
    // With a count of 3 the last index is 2, so this write is refused with one error and the line
    // does not grow.
    line->SetPosition(3, {9, 9, 9});
    EXPECT_TRUE(Debug::Lines().size() == 1 && Debug::Lines()[0].level == Debug::Level::Error);
    EXPECT_EQ(line->positionCount(), 3);
    EXPECT_EQ(line->GetPosition(1), (Vector3{1, 2, 3}));
    EXPECT_EQ(line->GetPosition(-1), Vector3::zero());
    line->setPositionCount(2);
    EXPECT_EQ(line->GetPosition(1), (Vector3{1, 2, 3})) << "shrinking keeps the first points";
    line->SetPositions({{0, 2, 0}, {0, 2, 5}, {5, 2, 5}, {5, 2, 9}});
    EXPECT_EQ(line->positionCount(), 4);
    line->setPositionCount(0);
    Mesh m;
    line->BakeMesh(m, {});
    EXPECT_EQ(m.vertexCount(), 0);
}

TEST_F(LineRendererTest, RouteRibbonLiesFlatOnTheRoadAndTiles) {
    // The route ribbon: turned 90 degrees about x, width 1 x multiplier 10, tiling once per metre.
    line->transform().setLocalRotation(Quaternion::Euler(90, 0, 0));
    line->widthMultiplier = 10;
    line->alignment = LineRenderer::Alignment::TransformZ;
    line->textureMode = LineRenderer::TextureMode::Tile;
    line->SetPositions({{0, 2, 0}, {0, 2, 20}, {30, 2, 20}});
    Mesh m;
    line->BakeMesh(m, {0, 100, -100});
    // Two vertices per point give 3 * 2 = 6, and two triangles for each of the 2 segments give 2 *
    // 2 * 3 = 12 indices.
    ASSERT_EQ(m.vertexCount(), 6);
    ASSERT_EQ(m.triangles().size(), 12u);
    for (const Vector3& v : m.vertices()) EXPECT_NEAR(v.y, 2.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Distance(m.vertices()[0], m.vertices()[1]), 10.0f, 1e-4f);
    // Vertices 4 and 5 sit at the last point, 20 + 30 = 50 m along the line.
    EXPECT_NEAR(m.uv()[4].x, 50.0f, 1e-4f);
    const auto& t = m.triangles();
    const auto& v = m.vertices();
    for (std::size_t i = 0; i < t.size(); i += 3)
        EXPECT_GT(Vector3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]).y, 0.0f) << "faces up";
    Bounds b = line->bounds();
    EXPECT_TRUE(b.Contains({30, 2, 20}) && b.Contains({0, 2, 0}));
}

TEST_F(LineRendererTest, ViewAlignedStripFacesTheViewer) {
    line->SetPositions({{0, 0, 0}, {10, 0, 0}});
    line->startWidth = 2;
    line->endWidth = 0;
    Mesh m;
    // The line runs along x and is seen from -Z, so its width spreads along y and z stays 0.
    line->BakeMesh(m, {5, 0, -10});
    EXPECT_NEAR(Vector3::Distance(m.vertices()[0], m.vertices()[1]), 2.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Distance(m.vertices()[2], m.vertices()[3]), 0.0f, 1e-4f);
    EXPECT_NEAR(m.vertices()[0].z, 0.0f, 1e-4f) << "the strip spreads across the view, not toward it";
    EXPECT_NEAR(m.uv()[2].x, 1.0f, 1e-4f) << "stretch runs 0..1";
}

TEST_F(LineRendererTest, ScrollingOffsetComesFromTheClock) {
    auto shared = std::make_shared<Material>("Route");
    line->setSharedMaterial(shared);
    line->textureScrollSpeed = {-0.5f, 0};
    Engine::RunSeconds(2.0f, 0.02f);
    // The offset is compared with the clock's own reading, as summed frames need not end at
    // exactly 2 s.
    float t = Time::time();
    EXPECT_NEAR(line->material()->mainTextureOffset().x, -0.5f * t, 1e-4f);
    EXPECT_EQ(shared->mainTextureOffset(), (Vector2{0, 0})) << "only this line's own material scrolls";
}

}  // namespace
