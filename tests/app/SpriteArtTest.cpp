// Plates are painted as one fill of their layers' blended colour: that colour over any background must
// match painting the layers one after another.

#include <gtest/gtest.h>

#include <cmath>

#include "app/SpriteArt.h"

namespace game {
namespace {

float Channel(ImU32 c, int shift) {
    return static_cast<float>((c >> shift) & 0xFF);
}

// What the frame shows after painting c over the background colour bg (one channel).
float Blend(ImU32 c, float bg, int shift) {
    const float a = Channel(c, IM_COL32_A_SHIFT) / 255.0f;
    return Channel(c, shift) * a + bg * (1.0f - a);
}

TEST(SpriteArtTest, OneFillOfTheBlendedColourLooksLikeTheLayers) {
    struct Case {
        ImU32 top, under;
    };
    const Case cases[] = {
        {IM_COL32(255, 255, 255, 30), IM_COL32(82, 88, 98, 235)},  // light upper half over a key
        {IM_COL32(82, 88, 98, 140), IM_COL32(0, 0, 0, 49)},        // translucent face over its shadow
        {IM_COL32(200, 40, 40, 255), IM_COL32(0, 0, 0, 70)},       // opaque face hides the shadow
        {IM_COL32(10, 200, 90, 0), IM_COL32(0, 0, 0, 70)},         // invisible face leaves the shadow
    };
    for (const Case& c : cases)
        for (float bg : {0.0f, 128.0f, 255.0f})
            for (int shift : {IM_COL32_R_SHIFT, IM_COL32_G_SHIFT, IM_COL32_B_SHIFT}) {
                const float layered = Blend(c.top, Blend(c.under, bg, shift), shift);
                EXPECT_NEAR(Blend(SpriteArt::Over(c.top, c.under), bg, shift), layered, 1.5f)
                    << std::hex << c.top << " over " << c.under << " on " << bg;
            }
    EXPECT_EQ(SpriteArt::Over(IM_COL32(1, 2, 3, 0), IM_COL32(4, 5, 6, 0)) >> IM_COL32_A_SHIFT, 0u);
}

TEST(SpriteArtTest, CirclesGetAsManySegmentsAsTheirRadiusNeeds) {
    // Radius in pixels and the fixed count a sprite asks at most: small lamps need far fewer than their
    // cap, a big button keeps it.
    struct Case {
        float radius;
        int most;
    };
    const Case cases[] = {{0.2f, 40}, {2.0f, 24},  {6.0f, 40},  {8.0f, 40},
                          {20.0f, 48}, {72.0f, 48}, {400.0f, 48}};
    for (const Case& c : cases) {
        const int n = SpriteArt::CircleSegments(c.radius, c.most);
        EXPECT_LE(n, c.most) << c.radius;
        EXPECT_GE(n, 8) << c.radius;
        EXPECT_EQ(n % 2, 0) << c.radius;
        // Where the cap does not hold it back, every chord stays within 0.3 px of the true circle, and one
        // segment fewer than that would not.
        const float sag = c.radius * (1.0f - std::cos(3.14159265f / static_cast<float>(n)));
        if (n >= c.most) continue;
        EXPECT_LE(sag, 0.3f + 1e-4f) << c.radius;
        if (n > 8) {
            const float fewer = c.radius * (1.0f - std::cos(3.14159265f / static_cast<float>(n - 2)));
            EXPECT_GT(fewer, 0.3f) << c.radius;
        }
    }
    EXPECT_LE(SpriteArt::CircleSegments(7.0f, 40), 16);  // a HUD lamp
    EXPECT_EQ(SpriteArt::CircleSegments(400.0f, 48), 48);
}

}  // namespace
}  // namespace game
