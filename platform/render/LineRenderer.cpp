/*
 * Turns a list of points into a ribbon mesh and scrolls its texture. BakeMesh brings the points to
 * world space, measures the distance along them, and uses the fraction of the length covered to
 * blend width and colour. Each point yields a pair of vertices, one on either side, and
 * neighbouring pairs are joined by two triangles. The bounds are worked out from the same world
 * points without baking.
 */
#include "platform/render/LineRenderer.h"

#include <algorithm>
#include <string>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace platform {

void LineRenderer::setPositionCount(int n) {
    positions_.resize(static_cast<std::size_t>(std::max(n, 0)));
}

void LineRenderer::SetPosition(int index, Vector3 p) {
    if (index < 0 || index >= positionCount()) {
        Debug::LogError("LineRenderer.SetPosition: index " + std::to_string(index) + " is outside 0.." +
                        std::to_string(positionCount() - 1));
        return;
    }
    positions_[static_cast<std::size_t>(index)] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return Vector3::zero();
    return positions_[static_cast<std::size_t>(index)];
}

float LineRenderer::WidthAt(float t) const {
    return Mathf::Lerp(startWidth, endWidth, t) * widthMultiplier;
}

// Does not check i; callers must keep it within 0..positionCount-1.
Vector3 LineRenderer::WorldPoint(int i) const {
    Vector3 p = positions_[static_cast<std::size_t>(i)];
    return useWorldSpace ? p : gameObject()->transform().TransformPoint(p);
}

void LineRenderer::BakeMesh(Mesh& out, Vector3 viewerPosition) const {
    out.Clear();
    const int n = positionCount();
    if (n < 2) return;
    std::vector<Vector3> pts(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) pts[static_cast<std::size_t>(i)] = WorldPoint(i);
    // Running distance from the start: segments of 3 m and 1 m give 0, 3, 4.
    std::vector<float> along(pts.size(), 0.0f);
    for (std::size_t i = 1; i < pts.size(); ++i)
        along[i] = along[i - 1] + Vector3::Distance(pts[i - 1], pts[i]);
    const float length = along.back();
    const Vector3 facing = -gameObject()->transform().forward();

    std::vector<Vector3> v, nrm;
    std::vector<Vector2> uv;
    std::vector<Color> col;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        Vector3 in = i > 0 ? (pts[i] - pts[i - 1]).normalized() : Vector3{};
        Vector3 outDir = i + 1 < pts.size() ? (pts[i + 1] - pts[i]).normalized() : Vector3{};
        // The sum of the two unit directions bisects the corner, so both segments share one edge
        // there. At an end point one of them is zero and the other decides.
        Vector3 tangent = (in + outDir).normalized();
        // Where the line doubles back, the two directions cancel; the outgoing one then stands in.
        if (tangent == Vector3{}) tangent = outDir == Vector3{} ? in : outDir;
        Vector3 normal = alignment == Alignment::View ? (viewerPosition - pts[i]).normalized() : facing;
        Vector3 side = Vector3::Cross(normal, tangent).normalized();
        // With all points in one place the length is 0, and t stays 0 instead of dividing by it.
        float t = length > 0.0f ? along[i] / length : 0.0f;
        float half = WidthAt(t) * 0.5f;
        float u = textureMode == TextureMode::Tile ? along[i] : t;
        Color c = Color::Lerp(startColor, endColor, t);
        // The order matters to the triangles below: point i owns vertex 2i on the -side edge and
        // 2i + 1 on the +side edge.
        v.push_back(pts[i] - side * half);
        v.push_back(pts[i] + side * half);
        nrm.insert(nrm.end(), {normal, normal});
        uv.insert(uv.end(), {Vector2{u, 0}, Vector2{u, 1}});
        col.insert(col.end(), {c, c});
    }
    std::vector<int> tris;
    for (int i = 0; i + 1 < n; ++i) {
        // Segment 0 becomes triangles 0, 2, 3 and 0, 3, 1; n points give n - 1 such quads.
        int a = 2 * i;
        // Left-to-right across, start-to-end along: clockwise seen from the normal's side.
        tris.insert(tris.end(), {a, a + 2, a + 3, a, a + 3, a + 1});
    }
    out.setVertices(std::move(v));
    out.setNormals(std::move(nrm));
    out.setUv(std::move(uv));
    out.setColors(std::move(col));
    out.setTriangles(std::move(tris));
}

Bounds LineRenderer::localBounds() const {
    if (positions_.empty()) return {};
    // Starts at the first point, since a box begun at the origin would stretch to include it.
    Bounds b(WorldPoint(0), Vector3::zero());
    float widest = std::max(startWidth, endWidth) * widthMultiplier * 0.5f;
    for (int i = 0; i < positionCount(); ++i) b.Encapsulate(WorldPoint(i));
    // Grown on all axes, because the side direction can point any way as the viewer moves.
    b.extents += Vector3::one() * widest;
    return b;
}

void LineRenderer::Update() {
    if (textureScrollSpeed == Vector2{0, 0}) return;
    // Computed from the total time, not added up per frame, so the frame rate does not matter:
    // speed 0.5 at 3 s gives 1.5.
    if (auto m = material()) m->setMainTextureOffset(textureScrollSpeed * Time::time());
}

}  // namespace platform
