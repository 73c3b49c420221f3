// The city's looks: lit signal lamps glow in their own colour with a halo that dark lamps hide, building
// walls carry whole storeys and bays of windows, kerbs stand proud of the pavement, lane lines are dashed.

#include <gtest/gtest.h>

#include <algorithm>

#include "city/CityLook.h"
#include "platform/core/Core.h"
#include "platform/render/Texture.h"

using namespace platform;

namespace game {
namespace {

class CityLookTest : public ::testing::Test {
protected:
    void SetUp() override { ProcessState::ResetAll(); }
};

constexpr Vector2 kBulb{0.25f, 0.5f}, kHalo{0.75f, 0.5f};

float AlphaAt(const Material& m, Vector2 uv) {
    const auto t = m.mainTexture();
    return (t ? t->GetPixelUV(uv.x, uv.y).a : 1.0f) * m.color().a;
}

TEST_F(CityLookTest, LitLampsGlowWithAHaloThatDarkLampsHide) {
    const auto lamps = CityLook::SignalLamps();
    ASSERT_EQ(lamps.size(), 6u);
    for (int k = 0; k < 6; ++k) {
        const Material& m = *lamps[static_cast<std::size_t>(k)];
        const bool lit = k % 2 == 0;
        const Color e = m.emissionColor();
        EXPECT_EQ(lit, e.r + e.g + e.b > 0.9f) << "lamp " << k;
        EXPECT_EQ(m.shading, Material::Shading::Transparent) << "lamp " << k;
        EXPECT_GT(AlphaAt(m, kBulb), 0.99f) << "the bulb always shows, lamp " << k;
        EXPECT_EQ(AlphaAt(m, kHalo) > 0.5f, lit) << "the halo only when lit, lamp " << k;
    }
    const Color go = lamps[0]->emissionColor(), stop = lamps[2]->emissionColor(),
                amber = lamps[4]->emissionColor();
    EXPECT_GT(go.g, 2 * go.r);
    EXPECT_GT(stop.r, 4 * stop.g);
    EXPECT_GT(amber.r, amber.g);
    EXPECT_GT(amber.g, 4 * amber.b);

    // The lamp mesh: a bulb, and a soft halo wider than it facing the traffic (-z).
    const auto lamp = CityLook::SignalLamp();
    // The bulb is centred on the housing's face: only its front half is built, the rest would lie inside.
    float haloReach = 0.0f, bulbReach = 0.0f, centreAlpha = 0.0f, bulbFront = 0.0f, bulbBack = -1.0f;
    for (int i = 0; i < lamp->vertexCount(); ++i) {
        const Vector2 uv = lamp->uv()[static_cast<std::size_t>(i)];
        const Vector3 p = lamp->vertices()[static_cast<std::size_t>(i)];
        const float r = Vector2{p.x, p.y}.magnitude();
        if (uv == kHalo) {
            haloReach = std::max(haloReach, r);
            centreAlpha = std::max(centreAlpha, lamp->colors()[static_cast<std::size_t>(i)].a);
            EXPECT_NEAR(lamp->normals()[static_cast<std::size_t>(i)].z, -1.0f, 1e-5f);
        } else {
            ASSERT_EQ(uv, kBulb);
            bulbReach = std::max(bulbReach, p.magnitude());
            bulbFront = std::min(bulbFront, p.z);
            bulbBack = std::max(bulbBack, p.z);
        }
    }
    EXPECT_GT(haloReach, 2.0f * bulbReach);
    EXPECT_NEAR(bulbFront, -bulbReach, 1e-3f);
    EXPECT_LT(bulbBack, 1e-4f);
    EXPECT_GT(centreAlpha, 0.3f);
    EXPECT_LT(centreAlpha, 1.0f);
}

TEST_F(CityLookTest, WallsCarryWholeStoreysAndBays) {
    for (const Vector3 size :
         {Vector3{30.4f, 14.0f, 30.4f}, Vector3{60.0f, 10.0f, 40.0f}, Vector3{8, 3, 5}}) {
        const auto m = CityLook::Building(size, {0.9f, 0.8f, 0.6f, 1});
        // The wall box comes first: 24 vertices.
        float widest = 0.0f, tallest = 0.0f;
        for (int i = 0; i < 24; ++i) {
            if (std::fabs(m->normals()[static_cast<std::size_t>(i)].y) > 0.5f) continue;
            widest = std::max(widest, m->uv()[static_cast<std::size_t>(i)].x);
            tallest = std::max(tallest, m->uv()[static_cast<std::size_t>(i)].y);
        }
        EXPECT_NEAR(tallest, std::round(tallest), 1e-3f) << "whole storeys, " << size.y << " m";
        EXPECT_GE(tallest, 1.0f);
        const float longest = std::max(size.x, size.z);
        EXPECT_NEAR(widest, std::round(longest / CityLook::kBay), 1e-3f) << "whole bays, " << longest << " m";
        EXPECT_GE(m->bounds().size().x, size.x);
        EXPECT_NEAR(m->bounds().min().y, -size.y * 0.5f, 1e-4f) << "standing on the ground";
    }
}

// A building draws only what can be seen from outside: no roof under its cap, no floor, no plinth top
// or cap underside behind the walls; the plinth's ledge and the cap's overhang are still there.
TEST_F(CityLookTest, BuildingsLeaveOutTheFacesHiddenInsideThem) {
    const Vector3 size{30.4f, 14.0f, 30.4f};
    const auto m = CityLook::Building(size, {0.9f, 0.8f, 0.6f, 1});
    const auto& v = m->vertices();
    const auto& t = m->triangles();
    const float capTop = size.y * 0.5f + 0.4f;
    bool ledge = false, overhang = false;
    for (std::size_t i = 0; i < t.size(); i += 3) {
        const Vector3 a = v[t[i]], b = v[t[i + 1]], c = v[t[i + 2]];
        const Vector3 normal = Vector3::Cross(b - a, c - a).normalized(), middle = (a + b + c) / 3.0f;
        if (std::fabs(normal.y) < 0.5f) continue;
        const bool overWalls = std::fabs(middle.x) < size.x * 0.5f && std::fabs(middle.z) < size.z * 0.5f;
        if (overWalls) {
            EXPECT_NEAR(middle.y, capTop, 1e-4f) << "a level face inside the walls, triangle " << i / 3;
            EXPECT_GT(normal.y, 0.0f);
        }
        ledge = ledge || (!overWalls && normal.y > 0.0f && middle.y < 0.0f);
        overhang = overhang || (!overWalls && normal.y < 0.0f && middle.y > 0.0f);
    }
    EXPECT_TRUE(ledge) << "the plinth's ledge";
    EXPECT_TRUE(overhang) << "the cap's overhang";
}

TEST_F(CityLookTest, KerbsStandProudAndLaneLinesAreDashed) {
    LowPolyMesh kerb;
    CityLook::KerbRun(kerb, true, 10.0f, 0.0f, 80.0f, -1.0f, 0.15f);
    const auto k = kerb.Finish("Kerb");
    EXPECT_NEAR(k->bounds().min().y, 0.0f, 1e-4f) << "covers the face down to the road";
    EXPECT_GT(k->bounds().max().y, 0.155f) << "proud of the pavement";
    EXPECT_LT(k->bounds().min().z, 10.0f) << "reaching a little over the road side";
    EXPECT_GT(k->bounds().max().z, 10.2f) << "lying on the pavement's rim";
    EXPECT_NEAR(k->bounds().size().x, 80.0f, 1e-3f);

    LowPolyMesh lanes;
    CityLook::LaneDashes(lanes, false, 3.5f, 0.0f, 30.0f);
    const auto l = lanes.Finish("Lanes");
    EXPECT_EQ(l->vertexCount(), 4 * 24) << "dashes at 0, 9, 18 and 27 m";
    EXPECT_GE(l->bounds().min().z, 0.0f);
    EXPECT_LE(l->bounds().max().z, 30.0f);
    EXPECT_LT(l->bounds().max().y, 0.015f);
}

}  // namespace
}  // namespace game
