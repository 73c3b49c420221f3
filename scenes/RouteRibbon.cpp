/*
 * Computes the chevron picture pixel by pixel and puts it on a line template together with its
 * width, scrolling and lift. Dress makes a new texture and material on each call, and has to run
 * before the template is copied for the copies to carry the look.
 */
#include "scenes/RouteRibbon.h"

#include <cmath>

#include "missions/ShowGoldenPath.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"

using namespace platform;

namespace game {

namespace {

// Rises from 0 at edge0 to 1 at edge1 with a soft start and end. The edges must differ, as their
// difference is the divisor.
float Smooth(float edge0, float edge1, float x) {
    const float t = Mathf::Clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

Color Over(Color base, Color top, float k) {
    // Alpha builds up, while the colour mix follows k alone: the border at 0.95 over the band at
    // 0.80 gives 0.95 + 0.80 * 0.05 = 0.99.
    const float a = top.a * k + base.a * (1.0f - top.a * k);
    return {base.r + (top.r - base.r) * k, base.g + (top.g - base.g) * k, base.b + (top.b - base.b) * k, a};
}

}  // namespace

std::shared_ptr<Texture> RouteRibbon::ChevronTexture() {
    static constexpr Color kBand{0.10f, 0.56f, 1.0f, 0.80f};
    static constexpr Color kBorder{0.03f, 0.24f, 0.78f, 0.95f};
    static constexpr Color kChevron{1.0f, 1.0f, 1.0f, 1.0f};
    auto t = Texture::Procedural("RouteChevrons", 64 * kChevronsPerRepeat, 64, [](float u, float v) {
        const float across = std::fabs(v - 0.5f) * 2.0f;  // 0 on the centre line, 1 at the edges
        Color c = kBand;
        c = Over(c, kBorder, Smooth(0.74f, 0.80f, across));
        // Soft outer edge, so the strip does not shimmer along the road.
        c.a *= 1.0f - Smooth(0.88f, 1.0f, across);
        // The chevron: a tip on the centre line ahead of two arms that trail back to the sides.
        const float s = u * kChevronsPerRepeat - std::floor(u * kChevronsPerRepeat);
        // The leading edge falls back from 0.74 on the centre line to 0.47 at across = 0.6, which
        // bends the stripe into an arrow.
        const float lead = 0.74f - 0.9f * across * 0.5f;
        const float behind = lead - s;
        const float inside = Smooth(-0.02f, 0.01f, behind) * (1.0f - Smooth(0.19f, 0.22f, behind)) *
                             (1.0f - Smooth(0.60f, 0.66f, across));
        return Over(c, kChevron, inside);
    });
    // Tiling and scrolling take u outside 0 to 1, so the picture has to repeat.
    t->wrapMode = Texture::WrapMode::Repeat;
    return t;
}

void RouteRibbon::Dress(LineRenderer& line) {
    // The template gets 0.16, which the copies' multiplier of 10 brings back to 1.6.
    line.setWidth(kWidth / kCopyWidthMultiplier);
    line.alignment = LineRenderer::Alignment::TransformZ;
    line.textureMode = LineRenderer::TextureMode::Tile;
    line.textureScrollSpeed = {kFlow, 0.0f};
    line.receiveShadows = false;
    line.castShadows = false;
    auto m = std::make_shared<Material>("RouteRibbon", Color::white());
    m->shading = Material::Shading::Transparent;
    m->setMainTexture(ChevronTexture());
    m->setEmissionColor({0.06f, 0.12f, 0.22f, 1.0f});
    // The lift is relative to the height of the points: if they lay at 0.50, it would be -0.43.
    m->SetFloat(kLiftProperty, kHeightOnRoad - ShowGoldenPath::kLineHeight);
    line.setSharedMaterial(m);
}

}  // namespace game
