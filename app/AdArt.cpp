/*
 * Paints the three house-advert sprites into a Dear ImGui draw list from rectangles, circles,
 * lines and text. Draw picks Banner, Card or Clip by name, and these compose their scenes from
 * shared helpers for the bus, skyline, road, stop sign and badge. Nothing is kept between calls:
 * Card and Clip read the card index, shown time and progress from the local advert provider at
 * each draw, so the same state gives the same picture. Later shapes cover earlier ones, so the
 * order of the calls is the order of depth.
 */
#include "app/AdArt.h"

#include <algorithm>
#include <cmath>

#include "app/SpriteArt.h"
#include "platform/ads/Ads.h"

namespace game {

namespace {

// Only the alpha is clamped; r, g and b must already lie in 0 to 255, since IM_COL32 shifts them
// into place and a larger value would spill into another channel. The cast truncates: an alpha of
// 0.25 gives 63.
ImU32 Rgb(int r, int g, int b, float a = 1.0f) {
    return IM_COL32(r, g, b, static_cast<int>(255 * std::clamp(a, 0.0f, 1.0f)));
}

// Turns fractions of the rectangle into a point: 0, 0 is min and 1, 1 is max. The fractions are
// not clamped, so values outside that range land outside the rectangle.
ImVec2 At(ImVec2 min, ImVec2 max, float fx, float fy) {
    return {min.x + (max.x - min.x) * fx, min.y + (max.y - min.y) * fy};
}

// A city bus seen from the side, length w pixels, wheels on the line y (window pixels, y down).
void Bus(ImDrawList* dl, float x, float y, float w, ImU32 body, float wheelTurn) {
    // Nearly every measure follows from w: for w = 100 the body is 36 high and the wheel radius is
    // 7.2. The shadow's offset and the small corner roundings are fixed pixels and do not grow
    // with the bus.
    const float h = w * 0.36f, r = h * 0.2f;
    const ImVec2 a{x, y - h - r * 0.6f}, b{x + w, y - r * 0.6f};
    dl->AddRectFilled({a.x + 4, b.y + 2}, {b.x + 4, b.y + r * 0.9f}, Rgb(0, 0, 0, 0.25f), r);
    dl->AddRectFilled(a, b, body, h * 0.16f);
    // Windows, the door and the front screen.
    const float wy0 = a.y + h * 0.14f, wy1 = a.y + h * 0.5f;
    // The windows start at 6, 21, 36, 51 and 66 percent of the length and are 12 percent wide, so
    // the last ends at 78 percent, clear of the door at 82.
    for (int i = 0; i < 5; ++i) {
        const float wx = a.x + w * (0.06f + 0.15f * static_cast<float>(i));
        dl->AddRectFilled({wx, wy0}, {wx + w * 0.12f, wy1}, Rgb(190, 225, 245), 3.0f);
    }
    dl->AddRectFilled({a.x + w * 0.82f, wy0}, {a.x + w * 0.9f, b.y - h * 0.08f}, Rgb(60, 80, 100), 3.0f);
    dl->AddRectFilled({a.x + w * 0.92f, wy0}, {b.x - w * 0.015f, wy1 + h * 0.08f}, Rgb(170, 210, 235), 3.0f);
    dl->AddRectFilled({a.x, a.y + h * 0.62f}, {b.x, a.y + h * 0.7f}, Rgb(255, 255, 255, 0.8f));
    for (float fx : {0.2f, 0.78f}) {
        const ImVec2 c{a.x + w * fx, b.y};
        dl->AddCircleFilled(c, r, Rgb(30, 30, 34));
        dl->AddCircleFilled(c, r * 0.45f, Rgb(170, 170, 175));
        // With y pointing down, a growing wheelTurn (radians) turns the spoke clockwise, which
        // matches a bus rolling to the right, the way its front screen faces.
        const ImVec2 spoke{c.x + std::cos(wheelTurn) * r * 0.45f, c.y + std::sin(wheelTurn) * r * 0.45f};
        dl->AddLine(c, spoke, Rgb(60, 60, 64), 2.0f);
    }
}

// A row of blocky buildings along the skyline of [min, max], shifted by offset pixels.
void Skyline(ImDrawList* dl, ImVec2 min, ImVec2 max, float offset, float scale) {
    const float h = max.y - min.y;
    const float step = 70.0f * scale;
    // Passing true intersects this clip with the one already set, so a skyline inside a card's
    // picture cannot paint beyond that picture.
    dl->PushClipRect(min, max, true);
    // Begins up to two buildings left of the edge, so that no gap opens there while the row slides
    // left; the clip cuts off the surplus.
    const float start = min.x - std::fmod(offset, step) - step;
    for (int i = 0; start + static_cast<float>(i) * step < max.x; ++i) {
        // Ties the look to the building and not to its place in the loop. At scale 1, offset 69
        // puts building 1 at min.x - 69 as i = 1; at offset 71 it stands at min.x - 71 as i = 0,
        // still with k = 1. The offset must not be negative, or k could be too.
        const int k = (i + static_cast<int>(offset / step)) % 5;
        // Multiplying by 3 modulo 5 shuffles the heights: k from 0 to 4 gives 0.35, 0.71, 0.47,
        // 0.83 and 0.59 of h, so the roofs do not climb like stairs.
        const float bh = h * (0.35f + 0.12f * static_cast<float>((k * 3) % 5));
        const float x = start + static_cast<float>(i) * step;
        const ImU32 c = k % 2 ? Rgb(92, 112, 140) : Rgb(118, 136, 160);
        dl->AddRectFilled({x, max.y - bh}, {x + step * 0.86f, max.y}, c);
        // One lit strip per floor. At scale 1 a building 100 high gets strips starting 90, 72, 54,
        // 36 and 18 above its foot.
        for (float wy = max.y - bh + 10 * scale; wy < max.y - 14 * scale; wy += 18 * scale)
            dl->AddRectFilled({x + 10 * scale, wy}, {x + step * 0.86f - 10 * scale, wy + 7 * scale},
                              Rgb(250, 225, 140, 0.55f));
    }
    dl->PopClipRect();
}

void Road(ImDrawList* dl, ImVec2 min, ImVec2 max, float offset, float scale) {
    dl->AddRectFilled(min, max, Rgb(58, 60, 66));
    const float mid = (min.y + max.y) * 0.5f, dash = 60.0f * scale;
    dl->PushClipRect(min, max, true);
    // Half of each period is painted and half left bare. At scale 1 an offset of 150 leaves a
    // remainder of 30, so the first dash ends exactly at the left edge and the next begins 30
    // pixels inside.
    for (float x = min.x - std::fmod(offset, dash); x < max.x; x += dash)
        dl->AddRectFilled({x, mid - 2 * scale}, {x + dash * 0.5f, mid + 2 * scale}, Rgb(240, 240, 230));
    dl->PopClipRect();
}

// x is the middle of the post and ground its foot; the disc's top reaches 150 * scale above the
// ground.
void StopSign(ImDrawList* dl, float x, float ground, float scale) {
    dl->AddRectFilled({x - 3 * scale, ground - 120 * scale}, {x + 3 * scale, ground}, Rgb(200, 200, 205));
    dl->AddCircleFilled({x, ground - 128 * scale}, 22 * scale, Rgb(40, 120, 210));
    // A null font makes Dear ImGui use its current font, here at an explicit size.
    dl->AddText(nullptr, 26 * scale, {x - 8 * scale, ground - 142 * scale}, Rgb(255, 255, 255), "H");
}

void Badge(ImDrawList* dl, ImVec2 corner, float scale) {
    const ImVec2 b{corner.x + 46 * scale, corner.y + 24 * scale};
    dl->AddRectFilled(corner, b, Rgb(250, 200, 40), 4 * scale);
    dl->AddText(nullptr, 18 * scale, {corner.x + 10 * scale, corner.y + 3 * scale}, Rgb(20, 20, 24), "AD");
}

// The upper part of a house card: one picture per card.
void CardPicture(ImDrawList* dl, int card, ImVec2 min, ImVec2 max, float scale) {
    const float w = max.x - min.x, h = max.y - min.y;
    // The corner colours run clockwise from the upper left, so the first two are the top of the
    // sky and the last two the paler horizon.
    dl->AddRectFilledMultiColor(min, max, Rgb(80, 150, 220), Rgb(80, 150, 220), Rgb(170, 215, 245),
                                Rgb(170, 215, 245));
    const float ground = max.y - h * 0.22f;
    // Each card slides the city by another 35 pixels, so the cards do not share one identical
    // backdrop.
    Skyline(dl, {min.x, min.y + h * 0.2f}, {max.x, ground}, 35.0f * static_cast<float>(card), scale);
    Road(dl, {min.x, ground}, max, 0.0f, scale);
    // The cases follow the order of the texts in AdOverlay's kCards: reordering one means
    // reordering the other. An index without a case of its own gets the upgrade picture.
    switch (card) {
        case 0: {
            // The fleet: three buses of different colours, nose to tail.
            const ImU32 colours[3] = {Rgb(230, 70, 50), Rgb(245, 190, 30), Rgb(60, 160, 90)};
            // The buses start at 5, 36 and 67 percent of the width and are 28 percent long, which
            // leaves gaps of 3 percent. Each has its spoke at a different angle.
            for (int i = 0; i < 3; ++i)
                Bus(dl, min.x + w * (0.05f + 0.31f * static_cast<float>(i)), ground + h * 0.12f, w * 0.28f,
                    colours[i], 0.4f * static_cast<float>(i));
            break;
        }
        case 1: {
            // An open road with the sun low over the city.
            dl->AddCircleFilled(At(min, max, 0.8f, 0.25f), h * 0.12f, Rgb(255, 220, 120));
            Bus(dl, min.x + w * 0.3f, ground + h * 0.12f, w * 0.4f, Rgb(40, 120, 210), 1.0f);
            break;
        }
        case 2: {
            // A stop with a clock: serve it on time.
            StopSign(dl, min.x + w * 0.72f, ground, scale);
            const ImVec2 c = At(min, max, 0.88f, 0.3f);
            const float r = h * 0.13f;
            dl->AddCircleFilled(c, r, Rgb(255, 255, 255));
            dl->AddCircle(c, r, Rgb(30, 30, 34), 0, 3 * scale);
            // The longer hand points up and the shorter red one right: three o'clock.
            dl->AddLine(c, {c.x, c.y - r * 0.75f}, Rgb(30, 30, 34), 3 * scale);
            dl->AddLine(c, {c.x + r * 0.5f, c.y}, Rgb(200, 40, 40), 3 * scale);
            Bus(dl, min.x + w * 0.12f, ground + h * 0.12f, w * 0.45f, Rgb(230, 70, 50), 0.0f);
            break;
        }
        default: {
            // The upgrade bars rising over a bus.
            Bus(dl, min.x + w * 0.08f, ground + h * 0.12f, w * 0.45f, Rgb(245, 190, 30), 0.0f);
            for (int i = 0; i < 4; ++i) {
                const float x = min.x + w * (0.62f + 0.08f * static_cast<float>(i));
                // The bars rise 15, 27, 39 and 51 percent of the picture's height above the
                // ground.
                const float top = ground - h * (0.15f + 0.12f * static_cast<float>(i));
                dl->AddRectFilled({x, top}, {x + w * 0.055f, ground - 6 * scale}, Rgb(60, 200, 110), 4 * scale);
            }
            break;
        }
    }
}

void Card(ImDrawList* dl, ImVec2 min, ImVec2 max, float scale) {
    const platform::LocalAdProvider* ads = platform::Ads::Local();
    // Without a local provider the first card is drawn instead of reading through a null pointer.
    const int card = ads ? ads->cardIndex() : 0;
    const float r = 18.0f * scale;
    dl->AddRectFilled({min.x + 6 * scale, min.y + 8 * scale}, {max.x + 6 * scale, max.y + 8 * scale},
                      Rgb(0, 0, 0, 0.35f), r);
    dl->AddRectFilled(min, max, Rgb(26, 44, 78), r);
    const ImVec2 pmin{min.x + 18 * scale, min.y + 18 * scale};
    // The picture ends at 60 percent of the card's height; the rest stays plain for the headline
    // and tagline that AdOverlay lays over it.
    const ImVec2 pmax{max.x - 18 * scale, min.y + (max.y - min.y) * 0.6f};
    dl->PushClipRect(pmin, pmax, true);
    CardPicture(dl, card, pmin, pmax, scale);
    dl->PopClipRect();
    dl->AddRect(pmin, pmax, Rgb(255, 255, 255, 0.35f), 0, 0, 2 * scale);
    dl->AddRect(min, max, Rgb(255, 255, 255, 0.3f), r, 0, 2 * scale);
    Badge(dl, {pmin.x + 10 * scale, pmin.y + 10 * scale}, scale);
}

// The clip: the bus drives along the street to the stop while the bar fills; it pulls in as the clip ends.
void Clip(ImDrawList* dl, ImVec2 min, ImVec2 max, float scale) {
    const platform::LocalAdProvider* ads = platform::Ads::Local();
    const float t = ads ? ads->shownSeconds() : 0.0f;
    const float p = ads ? ads->videoProgress() : 0.0f;
    const float w = max.x - min.x, h = max.y - min.y;
    dl->PushClipRect(min, max, true);
    dl->AddRectFilledMultiColor(min, max, Rgb(250, 160, 90), Rgb(250, 160, 90), Rgb(120, 170, 230),
                                Rgb(120, 170, 230));
    const float ground = max.y - h * 0.25f;
    // The city scrolls past while the bus drives; it slows to a halt as the clip nears its end.
    const float travel = 900.0f * scale * (1.0f - (1.0f - p) * (1.0f - p)) + 40.0f * scale * t;
    // The city moves at 0.4 of the road's speed, so it seems farther away.
    Skyline(dl, {min.x, min.y + h * 0.15f}, {max.x, ground}, travel * 0.4f, scale);
    Road(dl, {min.x, ground}, {max.x, max.y - h * 0.06f}, travel, scale);
    StopSign(dl, max.x - w * 0.12f - (1.0f - p) * w * 0.5f, ground, scale);
    const float bob = std::sin(t * 9.0f) * 1.5f * scale;
    // The bus keeps its place on the screen while the street moves under it. The scale cancels out
    // of the wheel angle, so the wheels turn equally fast in any window size.
    Bus(dl, min.x + w * 0.18f, ground + h * 0.1f + bob, w * 0.4f, Rgb(230, 70, 50), travel / (30.0f * scale));
    // The progress bar of the clip.
    const ImVec2 bmin{min.x, max.y - h * 0.06f};
    dl->AddRectFilled(bmin, max, Rgb(20, 20, 24));
    dl->AddRectFilled({bmin.x, bmin.y + 4 * scale}, {bmin.x + w * p, max.y - 4 * scale}, Rgb(250, 200, 40));
    dl->PopClipRect();
    // Drawn once the clip is lifted, so the outer half of the outline is not cut away.
    dl->AddRect(min, max, Rgb(255, 255, 255, 0.4f), 0, 0, 2 * scale);
    Badge(dl, {max.x - 60 * scale, min.y + 14 * scale}, scale);
}

void Banner(ImDrawList* dl, ImVec2 min, ImVec2 max, ImU32 colour, float scale) {
    // Only the lower corners are rounded, as the strip hangs from the top edge of the screen.
    dl->AddRectFilled(min, max, colour, 8 * scale, ImDrawFlags_RoundCornersBottom);
    const float h = max.y - min.y;
    // A length of twice the strip's height makes the body 0.72 of that height, so it fits in the
    // strip.
    Bus(dl, min.x + 14 * scale, max.y - h * 0.12f, h * 2.0f, Rgb(230, 70, 50), 0.0f);
    Badge(dl, {max.x - 52 * scale, min.y + 4 * scale}, scale * 0.8f);
    dl->AddRect(min, max, Rgb(0, 0, 0, 0.35f), 8 * scale, ImDrawFlags_RoundCornersBottom, 1.5f * scale);
}

}  // namespace

// Must list the same names as Draw, which does not check them itself.
bool AdArt::Owns(const std::string& sprite) {
    return sprite == "ad_banner" || sprite == "ad_card" || sprite == "ad_clip";
}

// Ask Owns first: a name other than the banner's or the card's is drawn as the clip. The colour
// tints only the banner's background.
void AdArt::Draw(ImDrawList* dl, const std::string& sprite, ImVec2 min, ImVec2 max, ImU32 colour,
                 float scale) {
    if (sprite == "ad_banner")
        Banner(dl, min, max, colour, scale);
    else if (sprite == "ad_card")
        Card(dl, min, max, scale);
    else
        Clip(dl, min, max, scale);
}

}  // namespace game
