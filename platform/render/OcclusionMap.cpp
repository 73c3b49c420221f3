#include "platform/render/OcclusionMap.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace {

constexpr float kFarthest = std::numeric_limits<float>::infinity();

}  // namespace

OcclusionMap::Corners OcclusionMap::CornersOf(const Bounds& localBox, const Matrix4x4& localToWorld) {
    const Vector3 lo = localBox.min(), hi = localBox.max();
    Corners c;
    for (int i = 0; i < 8; ++i)
        c[static_cast<std::size_t>(i)] =
            localToWorld.MultiplyPoint3x4({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
    return c;
}

void OcclusionMap::Begin(const Matrix4x4& viewProj, Vector3 eye, float nearPlane, float nearReach) {
    viewProj_ = viewProj;
    inverse_ = viewProj.inverse();
    eye_ = eye;
    near_ = std::max(nearPlane, 1e-4f);
    nearReach_ = nearReach;
    std::fill(depth_.begin(), depth_.end(), kFarthest);
    empty_ = true;
}

OcclusionMap::Clip OcclusionMap::ToClip(Vector3 p) const {
    const Matrix4x4& m = viewProj_;
    return {m(0, 0) * p.x + m(0, 1) * p.y + m(0, 2) * p.z + m(0, 3),
            m(1, 0) * p.x + m(1, 1) * p.y + m(1, 2) * p.z + m(1, 3),
            m(3, 0) * p.x + m(3, 1) * p.y + m(3, 2) * p.z + m(3, 3)};
}

void OcclusionMap::AddSolid(const Corners& corners) {
    // The box's own frame: a corner and its three edges from there.
    const Vector3 origin = corners[0];
    Vector3 edges[3];
    float lengths2[3];
    Vector3 nearest = origin;
    for (int k = 0; k < 3; ++k) {
        edges[k] = corners[static_cast<std::size_t>(1 << k)] - origin;
        lengths2[k] = Vector3::Dot(edges[k], edges[k]);
        if (!(lengths2[k] > 0.0f)) return;
        nearest =
            nearest + edges[k] * std::clamp(Vector3::Dot(eye_ - origin, edges[k]) / lengths2[k], 0.0f, 1.0f);
    }
    // A box the near plane cuts where it shows would be seen into (its walls clipped away): no cover.
    if ((nearest - eye_).magnitude() <= nearReach_) return;

    // Where it may show: round its corners before the near plane and the points where its edges cross it.
    Clip c[8];
    for (int i = 0; i < 8; ++i) c[i] = ToClip(corners[static_cast<std::size_t>(i)]);
    float x0 = kFarthest, x1 = -kFarthest, y0 = kFarthest, y1 = -kFarthest;
    const auto take = [&](float x, float y) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    };
    for (int i = 0; i < 8; ++i) {
        if (c[i].w >= near_) take(c[i].x / c[i].w, c[i].y / c[i].w);
        for (int bit : {1, 2, 4}) {
            const int j = i | bit;
            if (j == i || (c[i].w < near_) == (c[j].w < near_)) continue;
            const float t = (near_ - c[i].w) / (c[j].w - c[i].w);
            take((c[i].x + (c[j].x - c[i].x) * t) / near_, (c[i].y + (c[j].y - c[i].y) * t) / near_);
        }
    }
    if (!(x1 >= x0 && y1 >= y0)) return;

    // Cell corners are grid points: column g at x = 2 g / kColumns - 1, row g at y = 2 g / kRows - 1. Each
    // gets the depth where its ray enters the box (none when it misses). A cell whose four corners all hit
    // lies wholly on the box (what a convex box covers on the screen is convex), and nowhere in the cell
    // does the box begin farther than at the farthest of its corners (each face's depth is greatest at a
    // corner of any convex patch of the screen, and so is the greatest of several).
    const int gx0 = std::max(0, static_cast<int>(std::ceil((x0 + 1.0f) * 0.5f * kColumns)));
    const int gx1 = std::min(kColumns, static_cast<int>(std::floor((x1 + 1.0f) * 0.5f * kColumns)));
    const int gy0 = std::max(0, static_cast<int>(std::ceil((y0 + 1.0f) * 0.5f * kRows)));
    const int gy1 = std::min(kRows, static_cast<int>(std::floor((y1 + 1.0f) * 0.5f * kRows)));
    if (gx1 <= gx0 || gy1 <= gy0) return;
    const int across = gx1 - gx0 + 1;
    std::vector<float> entry(static_cast<std::size_t>(across) * static_cast<std::size_t>(gy1 - gy0 + 1));
    const Clip eye = ToClip(eye_);
    for (int gy = gy0; gy <= gy1; ++gy)
        for (int gx = gx0; gx <= gx1; ++gx) {
            const Vector3 along =
                inverse_.MultiplyPoint({2.0f * static_cast<float>(gx) / kColumns - 1.0f,
                                        2.0f * static_cast<float>(gy) / kRows - 1.0f, 0.0f}) -
                eye_;
            float enter = 0.0f, leave = kFarthest;
            for (int k = 0; k < 3 && enter <= leave; ++k) {
                const float a = Vector3::Dot(eye_ - origin, edges[k]) / lengths2[k];
                const float b = Vector3::Dot(along, edges[k]) / lengths2[k];
                if (std::fabs(b) < 1e-12f) {
                    if (a < 0.0f || a > 1.0f) leave = -1.0f;
                    continue;
                }
                float t0 = -a / b, t1 = (1.0f - a) / b;
                if (t0 > t1) std::swap(t0, t1);
                enter = std::max(enter, t0);
                leave = std::min(leave, t1);
            }
            const float w = eye.w + enter * (ToClip(eye_ + along).w - eye.w);
            entry[static_cast<std::size_t>((gy - gy0) * across + gx - gx0)] =
                enter <= leave && w >= near_ ? w : kFarthest;
        }
    const auto at = [&](int gx, int gy) {
        return entry[static_cast<std::size_t>((gy - gy0) * across + gx - gx0)];
    };
    for (int gy = gy0; gy < gy1; ++gy)
        for (int gx = gx0; gx < gx1; ++gx) {
            const float deepest =
                std::max(std::max(at(gx, gy), at(gx + 1, gy)), std::max(at(gx, gy + 1), at(gx + 1, gy + 1)));
            if (deepest == kFarthest) continue;
            float& d = depth_[static_cast<std::size_t>(gy * kColumns + gx)];
            d = std::min(d, deepest);
            empty_ = false;
        }
}

bool OcclusionMap::Hides(const Bounds& box) const {
    if (empty_) return false;
    const Vector3 lo = box.min(), hi = box.max();
    float x0 = kFarthest, x1 = -kFarthest, y0 = kFarthest, y1 = -kFarthest, nearest = kFarthest;
    for (int i = 0; i < 8; ++i) {
        const Clip c = ToClip({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
        if (!(c.w >= near_)) return false;  // reaches the eye's plane (or is not a number)
        const float x = c.x / c.w, y = c.y / c.w;
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
        nearest = std::min(nearest, c.w);
    }
    if (x1 < -1.0f || x0 > 1.0f || y1 < -1.0f || y0 > 1.0f) return false;  // the frustum's business
    const int cx0 = std::clamp(static_cast<int>(std::floor((x0 + 1.0f) * 0.5f * kColumns)), 0, kColumns - 1);
    const int cx1 = std::clamp(static_cast<int>(std::floor((x1 + 1.0f) * 0.5f * kColumns)), 0, kColumns - 1);
    const int cy0 = std::clamp(static_cast<int>(std::floor((y0 + 1.0f) * 0.5f * kRows)), 0, kRows - 1);
    const int cy1 = std::clamp(static_cast<int>(std::floor((y1 + 1.0f) * 0.5f * kRows)), 0, kRows - 1);
    for (int cy = cy0; cy <= cy1; ++cy)
        for (int cx = cx0; cx <= cx1; ++cx)
            if (!(depth_[static_cast<std::size_t>(cy * kColumns + cx)] < nearest)) return false;
    return true;
}

}  // namespace platform
