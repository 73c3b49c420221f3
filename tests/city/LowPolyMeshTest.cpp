// One mesh out of many coloured shapes: every part keeps its colour, its place and the facing of its
// triangles, and tiled boxes carry texture coordinates in metres.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "city/LowPolyMesh.h"
#include "platform/render/Mesh.h"

using namespace platform;

namespace game {
namespace {

constexpr Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kGrey{0.5f, 0.5f, 0.5f, 1};

// Every triangle's front (the side Cross(b - a, c - a) points to) faces its vertex normals.
void ExpectTrianglesFaceTheirNormals(const Mesh& m) {
    const auto& v = m.vertices();
    const auto& n = m.normals();
    const auto& t = m.triangles();
    ASSERT_EQ(t.size() % 3, 0u);
    for (std::size_t i = 0; i < t.size(); i += 3) {
        for (int k = 0; k < 3; ++k) ASSERT_TRUE(t[i + k] >= 0 && t[i + k] < m.vertexCount());
        const Vector3 face = Vector3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
        if (face.magnitude() < 1e-9f) continue;
        const Vector3 normal = n[t[i]] + n[t[i + 1]] + n[t[i + 2]];
        ASSERT_GT(Vector3::Dot(face.normalized(), normal.normalized()), 0.5f) << "triangle " << i / 3;
    }
}

TEST(LowPolyMeshTest, CombinesShapesKeepingColoursPlacesAndFacing) {
    const auto cylinder = Mesh::Cylinder(1.0f, 1.0f, 8);
    LowPolyMesh parts;
    parts.Box({10, 0, 0}, {2, 4, 6}, kRed, Quaternion::Euler(0, 30, 0));
    parts.Shape(*cylinder, {0, 5, 0}, kGreen, Quaternion::Euler(0, 0, 90), {0.5f, 3.0f, 0.5f});
    parts.Disc({0, 0, -5}, {0, 0, -1}, 2.0f, kBlue, kGrey, 12);
    parts.Quad({-1, 0, 8}, {1, 0, 8}, {1, 2, 8}, {-1, 2, 8}, {0, 0, 1}, kRed);
    LowPolyMesh more;
    more.Box({}, {1, 1, 1}, kGrey);
    parts.Append(more, {0, -20, 0});
    const auto m = parts.Finish("Parts");

    const int box = 24, cyl = cylinder->vertexCount(), disc = 13, quad = 4;
    ASSERT_EQ(m->vertexCount(), box + cyl + disc + quad + 24);
    ASSERT_EQ(m->colors().size(), m->vertices().size());
    ASSERT_EQ(m->uv().size(), m->vertices().size());
    EXPECT_EQ(m->colors()[0], kRed);
    EXPECT_EQ(m->colors()[box], kGreen);
    EXPECT_EQ(m->colors()[box + cyl], kBlue);        // the disc's centre
    EXPECT_EQ(m->colors()[box + cyl + 1], kGrey);    // and its rim
    EXPECT_EQ(m->colors()[box + cyl + disc], kRed);  // the quad
    EXPECT_EQ(m->colors().back(), kGrey);            // the appended box
    ExpectTrianglesFaceTheirNormals(*m);

    // The lying cylinder is 3 long across x and 1 thick; the appended box sits 20 below.
    float minX = 1e9f, maxX = -1e9f;
    for (int i = box; i < box + cyl; ++i) {
        minX = std::min(minX, m->vertices()[i].x);
        maxX = std::max(maxX, m->vertices()[i].x);
    }
    EXPECT_NEAR(maxX - minX, 3.0f, 1e-4f);
    EXPECT_NEAR(m->bounds().min().y, -20.5f, 1e-4f);
    // The disc faces -z: all its normals do.
    for (int i = box + cyl; i < box + cyl + disc; ++i) EXPECT_NEAR(m->normals()[i].z, -1.0f, 1e-5f);
}

TEST(LowPolyMeshTest, TiledBoxesCarryTextureCoordinatesInMetres) {
    LowPolyMesh parts;
    parts.TileBoxes({1.0f / 3.0f, 1.0f / 3.2f});
    parts.Box({5, 0, 0}, {6, 9.6f, 3}, kGrey);
    parts.AtUv({0.75f, 0.5f});
    parts.Box({}, {1, 1, 1}, kGrey);
    parts.OwnUv();
    parts.Box({}, {1, 1, 1}, kGrey);
    const auto m = parts.Finish("Tiled");

    // Across each wall: 2 bays on the 6 m faces, 1 on the 3 m ones; up: 3 storeys. Tops take the corner.
    std::map<int, Vector2> widest;  // by the axis of the face's normal
    for (int i = 0; i < 24; ++i) {
        const Vector3 n = m->normals()[i];
        const Vector2 uv = m->uv()[i];
        const int axis = std::fabs(n.x) > 0.5f ? 0 : std::fabs(n.y) > 0.5f ? 1 : 2;
        if (axis == 1) {
            EXPECT_NEAR(uv.x, 0.02f, 1e-5f);
            EXPECT_NEAR(uv.y, 0.02f, 1e-5f);
            continue;
        }
        EXPECT_GE(uv.x, -1e-5f);
        EXPECT_GE(uv.y, -1e-5f);
        widest[axis].x = std::max(widest[axis].x, uv.x);
        widest[axis].y = std::max(widest[axis].y, uv.y);
    }
    EXPECT_NEAR(widest[2].x, 2.0f, 1e-4f);
    EXPECT_NEAR(widest[0].x, 1.0f, 1e-4f);
    EXPECT_NEAR(widest[0].y, 3.0f, 1e-4f);
    EXPECT_NEAR(widest[2].y, 3.0f, 1e-4f);
    // A fixed point maps every vertex there; afterwards the builder's own 0..1 come back.
    for (int i = 24; i < 48; ++i) EXPECT_EQ(m->uv()[i], (Vector2{0.75f, 0.5f}));
    float top = 0;
    for (int i = 48; i < 72; ++i) top = std::max(top, m->uv()[i].x);
    EXPECT_FLOAT_EQ(top, 1.0f);
}

TEST(LowPolyMeshTest, BoxesKeepOnlyTheFacesAskedForAndFramesRimAHole) {
    LowPolyMesh parts;
    parts.TileBoxes({1.0f / 3.0f, 1.0f / 3.2f});
    parts.Box({0, 5, 0}, {6, 9.6f, 3}, kGrey, {}, LowPolyMesh::kWalls);
    parts.Box({0, 5, 0}, {6, 9.6f, 3}, kGrey, {}, LowPolyMesh::kTop | LowPolyMesh::kLeft);
    parts.AtUv({0.02f, 0.02f});
    parts.Frame({0, 10, 0}, {8, 5}, {6, 3}, false, kRed);
    const auto m = parts.Finish("Parts");
    ExpectTrianglesFaceTheirNormals(*m);
    ASSERT_EQ(m->vertexCount(), 16 + 8 + 16);
    ASSERT_EQ(m->triangles().size(), static_cast<std::size_t>(3 * (8 + 4 + 8)));
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m->normals()[i].y, 0.0f, 1e-6f) << "walls only";
    // Tiling follows the faces that are left: 2 bays across the 6 m wall, 3 storeys up.
    float across = 0.0f, up = 0.0f;
    for (int i = 0; i < 16; ++i) {
        across = std::max(across, m->uv()[i].x);
        up = std::max(up, m->uv()[i].y);
    }
    EXPECT_NEAR(across, 2.0f, 1e-4f);
    EXPECT_NEAR(up, 3.0f, 1e-4f);
    EXPECT_NEAR(m->normals()[16].x, -1.0f, 1e-6f) << "the left face, then the top";
    EXPECT_NEAR(m->normals()[20].y, 1.0f, 1e-6f);
    // The frame covers the ring once (8 x 5 less 6 x 3), facing down, and nothing of the hole.
    float area = 0.0f;
    const auto& v = m->vertices();
    const auto& t = m->triangles();
    for (std::size_t i = 3 * 12; i < t.size(); i += 3) {
        const Vector3 a = v[t[i]], b = v[t[i + 1]], c = v[t[i + 2]];
        area += 0.5f * Vector3::Cross(b - a, c - a).magnitude();
        const Vector3 middle = (a + b + c) / 3.0f;
        EXPECT_FALSE(std::fabs(middle.x) < 3.0f && std::fabs(middle.z) < 1.5f) << "triangle over the hole";
        EXPECT_NEAR(m->normals()[t[i]].y, -1.0f, 1e-6f);
    }
    EXPECT_NEAR(area, 8.0f * 5.0f - 6.0f * 3.0f, 1e-3f);
}

}  // namespace
}  // namespace game
