#pragma once
// A coarse picture of what solid boxes hide in a perspective view, so the renderer leaves out whatever
// lies wholly behind them. Down a street of the city the houses on both sides hide every street behind
// them, yet a software rasteriser would still test (and often shade) each of their pixels.
//
// The view is cut into cells. A cell is marked with the depth (distance along the view axis) at which
// the nearest solid box covering the whole cell begins, at the deepest point of the cell. A box (an
// object's bounds) is hidden when every cell its outline touches is marked nearer than its own nearest
// corner. Both sides err toward drawing: a solid box counts only for the cells it covers entirely.

#include <array>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Matrix4x4.h"

namespace platform {

class OcclusionMap {
public:
    static constexpr int kColumns = 160, kRows = 90;

    // A solid box: its eight corners in world space (any placement: turned boxes stay exact).
    using Corners = std::array<Vector3, 8>;
    static Corners CornersOf(const Bounds& localBox, const Matrix4x4& localToWorld);

    // Starts a view: viewProj maps world space to clip space; the eye, its near clip distance and how far
    // from the eye the near plane's visible part reaches (a solid box that close is seen into, not hiding).
    void Begin(const Matrix4x4& viewProj, Vector3 eye, float nearPlane, float nearReach);
    // Marks the cells a solid box covers.
    void AddSolid(const Corners& corners);
    // Whether the box lies wholly behind the solid boxes added so far.
    bool Hides(const Bounds& box) const;
    // Whether any solid box covered a cell.
    bool empty() const { return empty_; }

private:
    struct Clip {
        float x, y, w;
    };
    Clip ToClip(Vector3 p) const;

    Matrix4x4 viewProj_, inverse_;
    Vector3 eye_;
    float near_ = 0.3f, nearReach_ = 0.0f;
    bool empty_ = true;
    std::vector<float> depth_ = std::vector<float>(static_cast<std::size_t>(kColumns) * kRows);
};

}  // namespace platform
