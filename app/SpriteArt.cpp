#include "app/SpriteArt.h"

#include "app/AdArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace game {

namespace {

constexpr float kPi = 3.14159265f;

ImVec2 Mid(ImVec2 a, ImVec2 b) {
    return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
}
ImVec2 Offset(ImVec2 p, float dx, float dy) {
    return {p.x + dx, p.y + dy};
}

float AlphaOf(ImU32 c) {
    return static_cast<float>((c >> IM_COL32_A_SHIFT) & 0xFF) / 255.0f;
}

// A soft drop shadow under a rounded shape, so plates lift off the 3D view.
ImU32 ShadowColour(float alpha) {
    return IM_COL32(0, 0, 0, static_cast<int>(70 * alpha));
}

void Shadow(ImDrawList* dl, ImVec2 min, ImVec2 max, float rounding, float scale, float alpha) {
    const float d = 3.0f * scale;
    dl->AddRectFilled(Offset(min, 0, d), Offset(max, 0, d), ShadowColour(alpha), rounding);
}

void Plate(ImDrawList* dl, ImVec2 min, ImVec2 max, ImU32 c, float rounding, float scale, bool bevel) {
    const float a = AlphaOf(c);
    if (a <= 0.0f) return;
    // Software GL pays for every blended pixel, so the shadow, the face and the lighter upper half are
    // not painted as layers over each other: where they overlap, one fill of their blended colour gives
    // the same picture. Only the bottom edge, where the shadow shows below the face, keeps two layers.
    const ImU32 shadow = ShadowColour(a);
    const ImU32 lower = SpriteArt::Over(c, shadow);
    const ImU32 upper = bevel ? SpriteArt::Over(SpriteArt::WithAlpha(IM_COL32(255, 255, 255, 30), a), lower) : lower;
    const float d = 3.0f * scale;
    // Seams on whole pixels, so the soft edges of neighbouring pieces do not leave a line between them.
    const float bottom = std::round(max.y - rounding);
    const float middle = std::round(min.y + (max.y - min.y) * 0.5f);
    if (rounding < 0.5f || middle - min.y < rounding || bottom < middle) {
        Shadow(dl, min, max, rounding, scale, a);
        dl->AddRectFilled(min, max, c, rounding);
        if (bevel)
            dl->AddRectFilled(min, {max.x, middle}, SpriteArt::WithAlpha(IM_COL32(255, 255, 255, 30), a),
                              rounding, ImDrawFlags_RoundCornersTop);
    } else {
        // The pieces meet at the seams without a fringe there, which would only cost pixels.
        SpriteArt::FillRect(dl, min, {max.x, middle}, upper, rounding, ImDrawFlags_RoundCornersTop, false, true);
        dl->AddRectFilled({min.x, middle}, {max.x, bottom}, lower);
        SpriteArt::FillRect(dl, {min.x, bottom}, {max.x, max.y + d}, shadow, rounding, ImDrawFlags_RoundCornersBottom,
                            true, false);
        SpriteArt::FillRect(dl, {min.x, bottom}, max, c, rounding, ImDrawFlags_RoundCornersBottom, true, false);
    }
    if (bevel)
        dl->AddLine({min.x + rounding, max.y - 1.5f * scale}, {max.x - rounding, max.y - 1.5f * scale},
                    SpriteArt::WithAlpha(IM_COL32(0, 0, 0, 70), a), 2.0f * scale);
    SpriteArt::OutlineRect(dl, min, max, SpriteArt::WithAlpha(IM_COL32(255, 255, 255, 55), a), rounding, 1.5f * scale);
}

void Pedal(ImDrawList* dl, ImVec2 min, ImVec2 max, ImU32 c, float scale) {
    const float w = max.x - min.x, h = max.y - min.y;
    const float rounding = std::min(16.0f * scale, 0.2f * std::min(w, h));
    Plate(dl, min, max, c, rounding, scale, true);
    // Grip ribs across the lower part, under the label.
    const float a = AlphaOf(c);
    const ImU32 rib = SpriteArt::WithAlpha(IM_COL32(0, 0, 0, 60), a);
    const int ribs = std::max(3, static_cast<int>(h / (26.0f * scale)) / 2);
    for (int i = 0; i < ribs; ++i) {
        const float y = max.y - h * 0.1f - static_cast<float>(i) * 12.0f * scale;
        dl->AddLine({min.x + w * 0.18f, y}, {max.x - w * 0.18f, y}, rib, 4.0f * scale);
    }
}

void Round(ImDrawList* dl, ImVec2 min, ImVec2 max, ImU32 c, float scale) {
    const float a = AlphaOf(c);
    const ImVec2 centre = Mid(min, max);
    const float r = 0.5f * std::min(max.x - min.x, max.y - min.y);
    const int n = SpriteArt::CircleSegments(r, 48);
    dl->AddCircleFilled(Offset(centre, 0, 3.0f * scale), r, IM_COL32(0, 0, 0, static_cast<int>(80 * a)), n);
    dl->AddCircleFilled(centre, r, SpriteArt::Shade(c, 0.75f), n);
    dl->AddCircleFilled(centre, r * 0.86f, c, n);
    dl->AddCircle(centre, r * 0.86f, SpriteArt::WithAlpha(IM_COL32(255, 255, 255, 70), a), n, 2.0f * scale);
}

// A round signal lamp: a soft halo, a darker rim, the lit face and a highlight, so a small mark reads as a
// light that is on.
void LampArt(ImDrawList* dl, ImVec2 min, ImVec2 max, ImU32 c, float scale) {
    const float a = AlphaOf(c);
    const ImVec2 centre = Mid(min, max);
    const float r = 0.5f * std::min(max.x - min.x, max.y - min.y);
    for (int k = 3; k >= 1; --k) {
        const float halo = r * (1.0f + 0.14f * static_cast<float>(k));
        dl->AddCircleFilled(centre, halo, SpriteArt::WithAlpha(c, 0.12f * static_cast<float>(4 - k) * a),
                            SpriteArt::CircleSegments(halo, 40));
    }
    const int n = SpriteArt::CircleSegments(r, 40);
    dl->AddCircleFilled(centre, r, SpriteArt::Shade(c, 0.6f), n);
    dl->AddCircleFilled(centre, r * 0.8f, c, SpriteArt::CircleSegments(r * 0.8f, 40));
    dl->AddCircleFilled({centre.x - r * 0.25f, centre.y - r * 0.28f}, r * 0.26f,
                        SpriteArt::WithAlpha(IM_COL32(255, 255, 255, 150), a),
                        SpriteArt::CircleSegments(r * 0.26f, 24));
    dl->AddCircle(centre, r, SpriteArt::WithAlpha(IM_COL32(0, 0, 0, 90), a), n, 1.5f * scale);
}

// The power symbol: an open ring with a bar through its gap.
void PowerIcon(ImDrawList* dl, ImVec2 centre, float r, ImU32 c, float thickness) {
    dl->PathArcTo(centre, r, -kPi * 0.5f + 0.75f, kPi * 1.5f - 0.75f, 32);
    dl->PathStroke(c, 0, thickness);
    dl->AddLine({centre.x, centre.y - r * 1.25f}, {centre.x, centre.y - r * 0.15f}, c, thickness);
}

void EngineButton(ImDrawList* dl, ImVec2 min, ImVec2 max, ImU32 c, float scale) {
    Round(dl, min, max, c, scale);
    const float a = AlphaOf(c);
    const ImVec2 centre = Mid(min, max);
    const float r = 0.5f * std::min(max.x - min.x, max.y - min.y);
    PowerIcon(dl, {centre.x, centre.y + r * 0.5f}, r * 0.16f,
              SpriteArt::WithAlpha(IM_COL32(255, 255, 255, 235), a), std::max(2.0f, 5.0f * scale));
}

void SteeringWheelArt(ImDrawList* dl, ImVec2 min, ImVec2 max, ImU32 c, float scale) {
    const float a = AlphaOf(c);
    const ImVec2 o = Mid(min, max);
    const float r = 0.5f * std::min(max.x - min.x, max.y - min.y);
    const float rim = r * 0.13f;
    const ImU32 dark = SpriteArt::WithAlpha(IM_COL32(35, 38, 44, 255), a);
    const ImU32 shadow = IM_COL32(0, 0, 0, static_cast<int>(80 * a));
    dl->AddCircle(Offset(o, 0, 3.0f * scale), r - rim * 0.5f, shadow, 64, rim);
    dl->AddCircle(o, r - rim * 0.5f, dark, 64, rim);
    dl->AddCircle(o, r - rim * 0.5f, c, 64, rim * 0.55f);
    // Three spokes (left, right, down) and the hub.
    const float hub = r * 0.24f;
    const float sw = r * 0.16f;
    dl->AddLine({o.x - r + rim, o.y + r * 0.05f}, {o.x + r - rim, o.y + r * 0.05f}, dark, sw);
    dl->AddLine(o, {o.x, o.y + r - rim}, dark, sw);
    dl->AddLine({o.x - r + rim, o.y + r * 0.05f}, {o.x + r - rim, o.y + r * 0.05f}, c, sw * 0.5f);
    dl->AddLine(o, {o.x, o.y + r - rim}, c, sw * 0.5f);
    dl->AddCircleFilled(o, hub, dark, 32);
    dl->AddCircleFilled(o, hub * 0.72f, SpriteArt::Shade(c, 0.8f), 32);
    // The top mark shows how far the wheel is turned.
    dl->PathArcTo(o, r - rim * 0.5f, -kPi * 0.5f - 0.16f, -kPi * 0.5f + 0.16f, 8);
    dl->PathStroke(SpriteArt::WithAlpha(IM_COL32(250, 200, 40, 255), a), 0, rim * 0.8f);
}

void Minimap(ImDrawList* dl, ImVec2 min, ImVec2 max, ImU32 c, float scale) {
    const float rounding = 12.0f * scale;
    Shadow(dl, min, max, rounding, scale, AlphaOf(c));
    dl->AddRectFilled(min, max, c, rounding);
}

// The gold frame and corner tick of a chosen option.
void ChosenMark(ImDrawList* dl, ImVec2 min, ImVec2 max, float a, float scale) {
    const float rounding = std::min(14.0f * scale, 0.3f * (max.y - min.y));
    dl->AddRect(min, max, SpriteArt::WithAlpha(IM_COL32(250, 200, 40, 255), a), rounding, 0, 4.0f * scale);
    const float s = (max.y - min.y) * 0.22f;
    const ImVec2 p{max.x - s * 1.6f, min.y + s * 1.4f};
    const ImU32 tick = SpriteArt::WithAlpha(IM_COL32(250, 200, 40, 255), a);
    dl->AddLine({p.x - s * 0.5f, p.y}, {p.x - s * 0.1f, p.y + s * 0.4f}, tick, 3.0f * scale);
    dl->AddLine({p.x - s * 0.1f, p.y + s * 0.4f}, {p.x + s * 0.6f, p.y - s * 0.4f}, tick, 3.0f * scale);
}

void Choice(ImDrawList* dl, ImVec2 min, ImVec2 max, ImU32 c, float scale, bool chosen) {
    const float rounding = std::min(14.0f * scale, 0.3f * (max.y - min.y));
    Plate(dl, min, max, chosen ? SpriteArt::Shade(c, 1.5f) : SpriteArt::Shade(c, 0.8f), rounding, scale,
          true);
    if (chosen) ChosenMark(dl, min, max, AlphaOf(c), scale);
}

// The music toggle: a pair of quavers on a beam; switched off, a slash through them.
void MusicIcon(ImDrawList* dl, ImVec2 min, ImVec2 max, ImU32 c, float scale, bool on) {
    const float s = std::min(max.x - min.x, max.y - min.y);
    const ImVec2 o = Mid(min, max);
    const float a = AlphaOf(c);
    const ImU32 ink = on ? c : SpriteArt::WithAlpha(SpriteArt::Shade(c, 0.7f), 0.8f);
    const float head = s * 0.13f, stem = std::max(1.5f, s * 0.07f);
    const ImVec2 left{o.x - s * 0.2f, o.y + s * 0.25f}, right{o.x + s * 0.2f, o.y + s * 0.18f};
    dl->AddCircleFilled(left, head, ink, 16);
    dl->AddCircleFilled(right, head, ink, 16);
    const float lx = left.x + head * 0.85f, rx = right.x + head * 0.85f;
    dl->AddLine({lx, left.y}, {lx, o.y - s * 0.3f}, ink, stem);
    dl->AddLine({rx, right.y}, {rx, o.y - s * 0.37f}, ink, stem);
    dl->AddQuadFilled({lx - stem * 0.5f, o.y - s * 0.3f}, {rx + stem * 0.5f, o.y - s * 0.37f},
                      {rx + stem * 0.5f, o.y - s * 0.22f}, {lx - stem * 0.5f, o.y - s * 0.15f}, ink);
    if (!on)
        dl->AddLine({min.x + s * 0.1f, max.y - s * 0.1f}, {max.x - s * 0.1f, min.y + s * 0.1f},
                    SpriteArt::WithAlpha(IM_COL32(225, 60, 50, 255), a), std::max(2.0f, 3.0f * scale));
}

// The sound toggle: a loudspeaker with two waves; switched off, a cross where the waves were.
void SpeakerIcon(ImDrawList* dl, ImVec2 min, ImVec2 max, ImU32 c, float scale, bool on) {
    const float s = std::min(max.x - min.x, max.y - min.y);
    const ImVec2 o = Mid(min, max);
    const float a = AlphaOf(c);
    const ImU32 ink = on ? c : SpriteArt::WithAlpha(SpriteArt::Shade(c, 0.7f), 0.8f);
    const float bx = o.x - s * 0.32f;
    dl->AddRectFilled({bx, o.y - s * 0.12f}, {bx + s * 0.16f, o.y + s * 0.12f}, ink);
    dl->AddQuadFilled({bx + s * 0.16f, o.y - s * 0.12f}, {bx + s * 0.36f, o.y - s * 0.3f},
                      {bx + s * 0.36f, o.y + s * 0.3f}, {bx + s * 0.16f, o.y + s * 0.12f}, ink);
    const float t = std::max(1.5f, s * 0.06f);
    const ImVec2 w{bx + s * 0.36f, o.y};
    if (on) {
        for (float r : {s * 0.16f, s * 0.3f}) {
            dl->PathArcTo(w, r, -0.8f, 0.8f, 12);
            dl->PathStroke(ink, 0, t);
        }
    } else {
        const ImU32 red = SpriteArt::WithAlpha(IM_COL32(225, 60, 50, 255), a);
        const float x0 = w.x + s * 0.1f, x1 = w.x + s * 0.3f, h = s * 0.1f;
        dl->AddLine({x0, o.y - h}, {x1, o.y + h}, red, std::max(2.0f, 3.0f * scale));
        dl->AddLine({x0, o.y + h}, {x1, o.y - h}, red, std::max(2.0f, 3.0f * scale));
    }
}

}  // namespace

void SpriteArt::Triangulate(const std::vector<ImVec2>& corners, std::vector<unsigned>& out) {
    const unsigned n = static_cast<unsigned>(corners.size());
    if (n < 3) return;
    // Rounds around the ring, each cutting off every corner whose cut is within a limit that doubles from
    // round to round: close to always taking the shortest cut, without sorting. Every frame does this for
    // each fill, so the ring is kept in a scratch list.
    static thread_local std::vector<unsigned> next;
    next.resize(n);
    const auto cut = [&](unsigned a, unsigned b) {
        const float dx = corners[a].x - corners[b].x, dy = corners[a].y - corners[b].y;
        return dx * dx + dy * dy;
    };
    float limit = cut(n - 1, 1);
    for (unsigned i = 0; i < n; ++i) {
        next[i] = (i + 1) % n;
        limit = std::min(limit, cut(i, (i + 2) % n));
    }
    limit = limit * 1.01f + 1e-6f;  // cuts of equal length may differ in their last bits
    unsigned left = n, start = 0;
    while (left > 3) {
        unsigned p = start, i = next[p];
        for (unsigned steps = left; steps > 0 && left > 3; --steps) {
            const unsigned q = next[i];
            if (cut(p, q) <= limit) {
                out.insert(out.end(), {p, i, q});
                next[p] = q;
                if (i == start) start = p;
                --left;
            } else {
                p = i;
            }
            i = q;
        }
        limit *= 4.0f;  // squared lengths: the cut may be twice as long next round
    }
    out.insert(out.end(), {start, next[start], next[next[start]]});
}

void SpriteArt::FillConvex(ImDrawList* dl, const ImVec2* points, int count, ImU32 colour, float openTop,
                           float openBottom) {
    if (count < 3 || AlphaOf(colour) <= 0.0f) return;
    if (!(dl->Flags & ImDrawListFlags_AntiAliasedFill)) {
        dl->AddConvexPolyFilled(points, count, colour);
        return;
    }
    const unsigned n = static_cast<unsigned>(count);
    // An edge along an open side gets no fringe: the piece drawn next to it continues the surface.
    // So does a level or upright edge on a pixel boundary: the pixels' centres lie half a pixel either side
    // of it, where ImGui's fringe is at full strength or gone, so it would change no pixel.
    const auto whole = [](float v) { return std::fabs(v - std::round(v)) < 0.001f; };
    const auto open = [&](unsigned i) {
        const ImVec2 a = points[i], b = points[(i + 1) % n];
        if ((a.y == openTop && b.y == openTop) || (a.y == openBottom && b.y == openBottom)) return true;
        return (a.x == b.x && whole(a.x)) || (a.y == b.y && whole(a.y));
    };
    // Outward normals of the edges (the points turn clockwise on the screen, as ImGui's paths do).
    std::vector<ImVec2> normals(n);
    for (unsigned i = 0; i < n; ++i) {
        const ImVec2 a = points[i], b = points[(i + 1) % n];
        float dx = b.x - a.x, dy = b.y - a.y;
        const float len = std::sqrt(dx * dx + dy * dy);
        if (len > 0.0f) dx /= len, dy /= len;
        normals[i] = {dy, -dx};
    }
    // Each corner moves half a pixel in from its fringed edges: the fill ends there at full strength and the
    // fringe fades out half a pixel beyond the edge, as ImGui's own anti-aliased fill does.
    const float half = 0.5f * dl->_FringeScale;
    std::vector<ImVec2> inner(n), shift(n);
    for (unsigned i = 0; i < n; ++i) {
        const unsigned before = (i + n - 1) % n;
        const bool a = !open(before), b = !open(i);
        ImVec2 m{0.0f, 0.0f};
        if (a && b) {
            m = {(normals[before].x + normals[i].x) * 0.5f, (normals[before].y + normals[i].y) * 0.5f};
            // Lengthen the mean of the two normals to reach both offset edges (a mitre, capped for spikes).
            const float d2 = m.x * m.x + m.y * m.y;
            if (d2 > 0.000001f) {
                const float k = std::min(1.0f / d2, 100.0f);
                m = {m.x * k, m.y * k};
            }
        } else if (a) {
            m = normals[before];
        } else if (b) {
            m = normals[i];
        }
        shift[i] = {m.x * half, m.y * half};
        inner[i] = {points[i].x - shift[i].x, points[i].y - shift[i].y};
    }
    std::vector<unsigned> triangles;
    Triangulate(inner, triangles);
    unsigned fringes = 0;
    for (unsigned i = 0; i < n; ++i) fringes += open(i) ? 0 : 1;
    // Two vertices a corner: the inner one in the colour, the outer one transparent.
    dl->PrimReserve(static_cast<int>(triangles.size() + 6 * fringes), static_cast<int>(2 * n));
    const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
    const ImU32 clear = colour & ~IM_COL32_A_MASK;
    const unsigned base = dl->_VtxCurrentIdx;
    for (unsigned i = 0; i < n; ++i) {
        dl->PrimWriteVtx(inner[i], uv, colour);
        dl->PrimWriteVtx({points[i].x + shift[i].x, points[i].y + shift[i].y}, uv, clear);
    }
    for (unsigned i : triangles) dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + 2 * i));
    for (unsigned i = 0; i < n; ++i) {
        if (open(i)) continue;
        const unsigned j = (i + 1) % n;
        const ImDrawIdx in0 = static_cast<ImDrawIdx>(base + 2 * i), out0 = static_cast<ImDrawIdx>(in0 + 1);
        const ImDrawIdx in1 = static_cast<ImDrawIdx>(base + 2 * j), out1 = static_cast<ImDrawIdx>(in1 + 1);
        for (ImDrawIdx k : {in1, in0, out0, out0, out1, in1}) dl->PrimWriteIdx(k);
    }
}

void SpriteArt::OutlineRect(ImDrawList* dl, ImVec2 min, ImVec2 max, ImU32 colour, float rounding, float thickness) {
    if (AlphaOf(colour) <= 0.0f) return;
    if (thickness <= 1.0f || !(dl->Flags & ImDrawListFlags_AntiAliasedLines)) {
        dl->AddRect(min, max, colour, rounding, 0, thickness);
        return;
    }
    // ImGui draws a line of this width as a solid core with a pixel of fade on either side: three strips
    // of triangles along the whole outline, each shaded block by block. A faint line looks the same as
    // two strips fading from its middle, as bright in all (the middle a little brighter, the sides a
    // little fainter), at two thirds of the triangles.
    dl->PathRect({min.x + 0.5f, min.y + 0.5f}, {max.x - 0.5f, max.y - 0.5f}, rounding, 0);
    const int n = dl->_Path.Size;
    if (n < 2) {
        dl->_Path.Size = 0;
        return;
    }
    const ImVec2* p = dl->_Path.Data;
    std::vector<ImVec2> normals(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const ImVec2 a = p[i], b = p[(i + 1) % n];
        float dx = b.x - a.x, dy = b.y - a.y;
        const float len = std::sqrt(dx * dx + dy * dy);
        if (len > 0.0f) dx /= len, dy /= len;
        normals[static_cast<std::size_t>(i)] = {dy, -dx};
    }
    const float half = thickness * 0.5f + 0.5f * dl->_FringeScale;
    const ImU32 middle = WithAlpha(colour, 2.0f * thickness / (thickness + 1.0f));
    const ImU32 clear = colour & ~IM_COL32_A_MASK;
    const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
    dl->PrimReserve(12 * n, 3 * n);
    const unsigned base = dl->_VtxCurrentIdx;
    for (int i = 0; i < n; ++i) {
        const ImVec2 a = normals[static_cast<std::size_t>((i + n - 1) % n)], b = normals[static_cast<std::size_t>(i)];
        ImVec2 m{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
        const float d2 = m.x * m.x + m.y * m.y;
        if (d2 > 0.000001f) {
            const float k = std::min(1.0f / d2, 100.0f);
            m = {m.x * k * half, m.y * k * half};
        }
        dl->PrimWriteVtx({p[i].x + m.x, p[i].y + m.y}, uv, clear);
        dl->PrimWriteVtx(p[i], uv, middle);
        dl->PrimWriteVtx({p[i].x - m.x, p[i].y - m.y}, uv, clear);
    }
    for (int i = 0; i < n; ++i) {
        const unsigned a = base + 3 * static_cast<unsigned>(i), b = base + 3 * static_cast<unsigned>((i + 1) % n);
        for (unsigned k : {a, b, a + 1, a + 1, b, b + 1, a + 1, b + 1, a + 2, a + 2, b + 1, b + 2})
            dl->PrimWriteIdx(static_cast<ImDrawIdx>(k));
    }
    dl->_Path.Size = 0;
}

void SpriteArt::FillRect(ImDrawList* dl, ImVec2 min, ImVec2 max, ImU32 colour, float rounding, ImDrawFlags corners,
                         bool openTop, bool openBottom) {
    if (rounding < 0.5f || (corners & ImDrawFlags_RoundCornersMask_) == ImDrawFlags_RoundCornersNone) {
        dl->AddRectFilled(min, max, colour);  // ImGui draws a square rectangle without a fringe
        return;
    }
    dl->PathRect(min, max, rounding, corners);
    FillConvex(dl, dl->_Path.Data, dl->_Path.Size, colour, openTop ? min.y : NAN, openBottom ? max.y : NAN);
    dl->_Path.Size = 0;
}

int SpriteArt::CircleSegments(float radius, int most) {
    // A chord of a circle of radius r over the angle 2 pi / n lies r (1 - cos(pi / n)) inside the arc at its
    // middle: the fewest even n that keep this within the error, never more than `most`. 0.3 px is ImGui's
    // own tolerance, which the plates' rounded corners already use.
    constexpr float kMaxError = 0.3f;
    if (radius <= kMaxError) return std::min(most, 8);
    const int n = static_cast<int>(std::ceil(kPi / std::acos(1.0f - kMaxError / radius)));
    return std::clamp((n + 1) / 2 * 2, std::min(most, 8), most);
}

ImU32 SpriteArt::WithAlpha(ImU32 c, float a) {
    const float alpha = std::clamp(AlphaOf(c) * a, 0.0f, 1.0f);
    return (c & ~IM_COL32_A_MASK) | (static_cast<ImU32>(alpha * 255.0f + 0.5f) << IM_COL32_A_SHIFT);
}

ImU32 SpriteArt::Over(ImU32 top, ImU32 under) {
    const float at = AlphaOf(top), au = AlphaOf(under);
    const float a = at + au * (1.0f - at);
    if (a <= 0.0f) return 0;
    const auto ch = [&](int shift) {
        const float t = static_cast<float>((top >> shift) & 0xFF), u = static_cast<float>((under >> shift) & 0xFF);
        const float v = (t * at + u * au * (1.0f - at)) / a;
        return static_cast<ImU32>(std::clamp(v + 0.5f, 0.0f, 255.0f)) << shift;
    };
    return ch(IM_COL32_R_SHIFT) | ch(IM_COL32_G_SHIFT) | ch(IM_COL32_B_SHIFT) |
           (static_cast<ImU32>(a * 255.0f + 0.5f) << IM_COL32_A_SHIFT);
}

ImU32 SpriteArt::Shade(ImU32 c, float k) {
    const auto ch = [&](int shift) {
        const float v = static_cast<float>((c >> shift) & 0xFF);
        const float out = k >= 1.0f ? v + (255.0f - v) * (k - 1.0f) : v * k;
        return static_cast<ImU32>(std::clamp(out, 0.0f, 255.0f)) << shift;
    };
    return ch(IM_COL32_R_SHIFT) | ch(IM_COL32_G_SHIFT) | ch(IM_COL32_B_SHIFT) | (c & IM_COL32_A_MASK);
}

SpriteArt::Outline SpriteArt::OutlineOf(const std::string& sprite) {
    if (sprite == "engine_button" || sprite == "steering_wheel" || sprite == "circle" || sprite == "ring" ||
        sprite == "lamp")
        return Outline::Round;
    if (sprite.empty()) return Outline::Rectangle;
    return Outline::Rounded;
}

bool SpriteArt::HasTrack(const std::string& sprite) {
    return sprite.size() > 4 && sprite.compare(sprite.size() - 4, 4, "_bar") == 0;
}

float SpriteArt::Rounding(const std::string& sprite, ImVec2 min, ImVec2 max, float scale) {
    const float small = std::min(max.x - min.x, max.y - min.y);
    if (sprite.empty()) return std::min(3.0f * scale, 0.25f * small);
    if (sprite == "popup" || sprite == "slider" || HasTrack(sprite)) return 0.5f * small;
    if (sprite == "panel" || sprite == "dial" || sprite == "minimap")
        return std::min(14.0f * scale, 0.3f * small);
    return std::min(16.0f * scale, 0.22f * small);
}

int SpriteArt::SolidCore(const std::string& sprite, ImVec2 min, ImVec2 max, float scale, ImVec2 (&out)[4]) {
    // Plates (any name without art of its own, see Draw) and plain boxes only: the other art has holes,
    // rings or see-through parts.
    static const char* const kOwnArt[] = {"engine_button", "circle",   "lamp",      "steering_wheel",
                                          "minimap",       "choice_on", "choice_off", "music_on",
                                          "music_off",     "sound_on",  "sound_off",  "chosen",
                                          "popup",         "slider"};
    for (const char* art : kOwnArt)
        if (sprite == art) return 0;
    if (AdArt::Owns(sprite) || HasTrack(sprite)) return 0;
    // Two pixels in from the edges, past the soft fringe (and what a scaled-up 3D view blends across it).
    // (A pedal rounds its corners a little less than this.)
    const float in = 2.0f, r = std::max(Rounding(sprite, min, max, scale), in);
    if (max.x - min.x <= 2.0f * r || max.y - min.y <= 2.0f * r) return 0;
    out[0] = {min.x + in, min.y + r};
    out[1] = {max.x - in, max.y - r};
    out[2] = {min.x + r, min.y + in};
    out[3] = {max.x - r, max.y - in};
    return 2;
}

void SpriteArt::Draw(ImDrawList* dl, const std::string& sprite, ImVec2 min, ImVec2 max, ImU32 colour,
                     float scale) {
    if (AlphaOf(colour) <= 0.0f || max.x <= min.x || max.y <= min.y) return;
    const float rounding = Rounding(sprite, min, max, scale);
    // (Art of its own for a new name goes into SolidCore's list too: it is no plate.)
    if (sprite.empty()) {
        dl->AddRectFilled(min, max, colour, rounding);
    } else if (AdArt::Owns(sprite)) {
        AdArt::Draw(dl, sprite, min, max, colour, scale);
    } else if (sprite == "button") {
        Plate(dl, min, max, colour, rounding, scale, true);
    } else if (sprite == "pedal") {
        Pedal(dl, min, max, colour, scale);
    } else if (sprite == "engine_button") {
        EngineButton(dl, min, max, colour, scale);
    } else if (sprite == "circle") {
        Round(dl, min, max, colour, scale);
    } else if (sprite == "lamp") {
        LampArt(dl, min, max, colour, scale);
    } else if (sprite == "steering_wheel") {
        SteeringWheelArt(dl, min, max, colour, scale);
    } else if (sprite == "minimap") {
        Minimap(dl, min, max, colour, scale);
    } else if (sprite == "choice_on" || sprite == "choice_off") {
        Choice(dl, min, max, colour, scale, sprite == "choice_on");
    } else if (sprite == "music_on" || sprite == "music_off") {
        MusicIcon(dl, min, max, colour, scale, sprite == "music_on");
    } else if (sprite == "sound_on" || sprite == "sound_off") {
        SpeakerIcon(dl, min, max, colour, scale, sprite == "sound_on");
    } else if (sprite == "chosen") {
        ChosenMark(dl, min, max, AlphaOf(colour), scale);
    } else if (sprite == "popup" || sprite == "slider" || HasTrack(sprite)) {
        dl->AddRectFilled(min, max, colour, rounding);
        OutlineRect(dl, min, max, WithAlpha(IM_COL32(255, 255, 255, 50), AlphaOf(colour)), rounding, 1.5f * scale);
    } else {
        // "panel", "dial" and any sprite without art of its own.
        Plate(dl, min, max, colour, rounding, scale, false);
    }
}

}  // namespace game
