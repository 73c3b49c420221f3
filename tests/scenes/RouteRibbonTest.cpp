// The route line's look: a copy of the dressed template, as the route components make it, lies flat and
// narrow on the road and its chevrons point and flow toward the objective.

#include <gtest/gtest.h>

#include <cmath>

#include "missions/ShowGoldenPath.h"
#include "platform/core/Core.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"
#include "platform/render/gl/GlRenderer.h"
#include "scenes/RouteRibbon.h"

using namespace platform;

namespace game {
namespace {

class RouteRibbonTest : public ::testing::Test {
protected:
    void SetUp() override { ProcessState::ResetAll(); }
};

// Where along one repeat (0..1) the chevron ink ends on a row across the ribbon (v), scanning from u = 0.
float FrontOfInk(const Texture& t, float v) {
    float front = -1.0f;
    const int y = static_cast<int>((1.0f - v) * static_cast<float>(t.height()));
    const int cell = t.width() / RouteRibbon::kChevronsPerRepeat;
    for (int x = 0; x < cell; ++x) {
        const Color c = t.GetPixel(x, y);
        if (c.r > 0.9f && c.g > 0.9f && c.b > 0.9f) front = static_cast<float>(x) / static_cast<float>(cell);
    }
    return front;
}

TEST_F(RouteRibbonTest, ACopyLiesFlatAndNarrowJustAboveTheRoad) {
    GameObject* templ = GameObject::CreateTemplate("RouteLine");
    RouteRibbon::Dress(*templ->AddComponent<LineRenderer>());
    // What a route component does with its copy.
    GameObject* copy = Instantiate(templ);
    copy->transform().setLocalRotation(Quaternion::Euler(90.0f, 0.0f, 0.0f));
    auto* line = copy->GetComponent<LineRenderer>();
    ASSERT_NE(line, nullptr);
    line->widthMultiplier = RouteRibbon::kCopyWidthMultiplier;
    const float h = ShowGoldenPath::kLineHeight;
    line->SetPositions({{0, h, 0}, {0, h, 20}, {15, h, 20}});

    Mesh strip;
    line->BakeMesh(strip, {0, 50, -30});
    ASSERT_EQ(strip.vertexCount(), 6);
    for (const Vector3& n : strip.normals()) EXPECT_NEAR(n.y, 1.0f, 1e-4f) << "faces up";
    EXPECT_NEAR(Vector3::Distance(strip.vertices()[0], strip.vertices()[1]), RouteRibbon::kWidth, 1e-3f);

    auto m = line->material();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->shading, Material::Shading::Transparent);
    ASSERT_NE(m->mainTexture(), nullptr);
    EXPECT_EQ(line->textureMode, LineRenderer::TextureMode::Tile);
    // The renderer lifts the strip by the material's value: the ribbon is drawn just above the road.
    ASSERT_STREQ(RouteRibbon::kLiftProperty, GlRenderer::kLineLift);
    const float drawn = h + m->GetFloat(GlRenderer::kLineLift);
    EXPECT_GT(drawn, 0.02f);
    EXPECT_LT(drawn, 0.12f);
    EXPECT_FALSE(line->receiveShadows) << "stays bright in the shade of buildings";
}

TEST_F(RouteRibbonTest, ChevronsPointAndFlowTowardTheEnd) {
    const auto tex = RouteRibbon::ChevronTexture();
    // The tip on the centre line leads the arms toward the sides: the chevrons point to +u, the end of the
    // line.
    const float centre = FrontOfInk(*tex, 0.5f), side = FrontOfInk(*tex, 0.75f);
    ASSERT_GT(centre, 0.0f);
    ASSERT_GT(side, 0.0f);
    EXPECT_GT(centre, side + 0.05f);
    // The edges are see-through, the band between is not.
    EXPECT_LT(tex->GetPixel(0, 0).a, 0.1f);
    EXPECT_GT(tex->GetPixel(0, tex->height() / 2 - 8).a, 0.7f);

    // Played, the texture offset falls with time: the pattern moves toward larger u, the end of the line.
    GameObject* templ = GameObject::CreateTemplate("RouteLine");
    RouteRibbon::Dress(*templ->AddComponent<LineRenderer>());
    auto* line = Instantiate(templ)->GetComponent<LineRenderer>();
    Engine::RunSeconds(1.0f);
    const float first = line->material()->mainTextureOffset().x;
    Engine::RunSeconds(1.0f);
    const float later = line->material()->mainTextureOffset().x;
    EXPECT_LT(later, first);
    EXPECT_NEAR(later - first, RouteRibbon::kFlow, 0.05f);
}

}  // namespace
}  // namespace game
