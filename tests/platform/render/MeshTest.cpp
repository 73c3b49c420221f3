#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/render/Mesh.h"

namespace {

using namespace platform;

struct BuilderCase {
    std::string name;
    std::function<std::shared_ptr<Mesh>()> build;
    bool closed;         // normals must point away from the centre
    Vector3 expectSize;  // of the bounds
};

void PrintTo(const BuilderCase& c, std::ostream* os) {
    *os << c.name;
}

class MeshBuilderTest : public ::testing::TestWithParam<BuilderCase> {};

// Counts agree, indices are in range, normals are unit length, every triangle's front faces its normals,
// smooth normals recomputed from the triangles agree with the builder's, and closed shapes face outward.
TEST_P(MeshBuilderTest, ProducesConsistentGeometry) {
    const BuilderCase& c = GetParam();
    auto m = c.build();
    const auto& v = m->vertices();
    ASSERT_GT(v.size(), 0u);
    ASSERT_EQ(m->normals().size(), v.size());
    ASSERT_EQ(m->uv().size(), v.size());
    ASSERT_EQ(m->triangles().size() % 3, 0u);
    ASSERT_GT(m->triangles().size(), 0u);
    for (int i : m->triangles()) ASSERT_TRUE(i >= 0 && i < m->vertexCount()) << i;
    for (const Vector3& n : m->normals()) ASSERT_NEAR(n.magnitude(), 1.0f, 1e-4f);

    const auto& t = m->triangles();
    for (std::size_t i = 0; i < t.size(); i += 3) {
        Vector3 a = v[t[i]], b = v[t[i + 1]], cc = v[t[i + 2]];
        Vector3 face = Vector3::Cross(b - a, cc - a);
        ASSERT_GT(face.magnitude(), 0.0f) << "degenerate triangle " << i / 3;
        Vector3 n = m->normals()[t[i]] + m->normals()[t[i + 1]] + m->normals()[t[i + 2]];
        ASSERT_GT(Vector3::Dot(face.normalized(), n.normalized()), 0.5f) << "triangle " << i / 3;
    }

    Mesh recomputed = *m;
    recomputed.RecalculateNormals();
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (recomputed.normals()[i] == Vector3::zero()) continue;  // a seam vertex at a pole no triangle uses
        ASSERT_GT(Vector3::Dot(recomputed.normals()[i], m->normals()[i]), 0.9f) << "vertex " << i;
    }

    if (c.closed) {
        for (std::size_t i = 0; i < v.size(); ++i)
            ASSERT_GT(Vector3::Dot(m->normals()[i], v[i] - m->bounds().center), 0.0f) << "vertex " << i;
    }

    Vector3 size = m->bounds().size();
    EXPECT_NEAR(size.x, c.expectSize.x, 1e-3f);
    EXPECT_NEAR(size.y, c.expectSize.y, 1e-3f);
    EXPECT_NEAR(size.z, c.expectSize.z, 1e-3f);
}

const std::vector<Vector2> kLShape = {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 3}, {0, 3}};

INSTANTIATE_TEST_SUITE_P(
    Builders, MeshBuilderTest,
    ::testing::Values(BuilderCase{"Box",
                                  [] {
                                      return Mesh::Box({2, 3, 4});
                                  },
                                  true,
                                  {2, 3, 4}},
                      BuilderCase{"Cylinder", [] { return Mesh::Cylinder(0.5f, 2, 16); }, true, {1, 2, 1}},
                      BuilderCase{"Capsule", [] { return Mesh::Capsule(0.5f, 3, 16, 4); }, true, {1, 3, 1}},
                      BuilderCase{"Sphere", [] { return Mesh::Sphere(1, 24, 12); }, true, {2, 2, 2}},
                      BuilderCase{"Plane", [] { return Mesh::Plane(10, 6, 3); }, false, {10, 0, 6}},
                      BuilderCase{"Quad", [] { return Mesh::Quad(2, 1); }, false, {2, 1, 0}},
                      BuilderCase{"Ribbon",
                                  [] {
                                      return Mesh::Ribbon({{0, 0, 0}, {0, 0, 10}, {10, 0, 10}}, 2);
                                  },
                                  false,
                                  {11, 0, 11}},
                      BuilderCase{"Extrude", [] { return Mesh::Extrude(kLShape, 5); }, false, {4, 5, 3}},
                      BuilderCase{"ExtrudeClockwise",
                                  [] {
                                      return Mesh::Extrude(
                                          std::vector<Vector2>(kLShape.rbegin(), kLShape.rend()), 5);
                                  },
                                  false,
                                  {4, 5, 3}}),
    [](const auto& info) { return info.param.name; });

TEST(MeshTest, FacesPointWhereTheShapeSays) {
    auto box = Mesh::Box();
    EXPECT_EQ(box->vertexCount(), 24);
    EXPECT_EQ(box->triangles().size(), 36u);
    EXPECT_EQ(Mesh::Quad()->normals()[0], Vector3::back());
    EXPECT_EQ(Mesh::Plane()->normals()[0], Vector3::up());
}

TEST(MeshTest, ExtrusionRoofCoversTheFootprintOnce) {
    // A concave outline: the ear clipping must not spill over the notch.
    auto m = Mesh::Extrude(kLShape, 5);
    float roof = 0.0f, walls = 0.0f;
    const auto& v = m->vertices();
    const auto& t = m->triangles();
    for (std::size_t i = 0; i < t.size(); i += 3) {
        float area = 0.5f * Vector3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]).magnitude();
        (m->normals()[t[i]] == Vector3::up() ? roof : walls) += area;
    }
    EXPECT_NEAR(roof, 6.0f, 1e-4f);           // 4 x 1 + 1 x 2
    EXPECT_NEAR(walls, 14.0f * 5.0f, 1e-3f);  // perimeter x height
}

TEST(MeshTest, RibbonTilesAlongItsLength) {
    auto m = Mesh::Ribbon({{0, 0, 0}, {0, 0, 6}}, 2, Vector3::up(), 3);
    ASSERT_EQ(m->vertexCount(), 4);
    EXPECT_FLOAT_EQ(m->uv()[2].x, 2.0f);  // 6 m at one repeat per 3 m
    EXPECT_FLOAT_EQ(Vector3::Distance(m->vertices()[0], m->vertices()[1]), 2.0f);
    EXPECT_EQ(Mesh::Ribbon({{0, 0, 0}}, 2)->vertexCount(), 0) << "one point is no strip";
}

}  // namespace

// Exact copies (name and every list) share the first one alive; any difference, even a colour or the sign
// of a zero, keeps them apart; once the first is gone the next copy is kept in its place; a mesh whose lists
// were freed is never handed out.
TEST(MeshTest, SharedHandsOutTheLiveExactCopy) {
    const auto make = [](std::string name, Color colour, float x) {
        auto m = std::make_shared<Mesh>(std::move(name));
        m->setVertices({{x, 0, 0}, {1, 0, 0}, {0, 0, 1}});
        m->setColors({colour, colour, colour});
        m->setTriangles({0, 2, 1});
        return m;
    };
    auto first = Mesh::Shared(make("Figure", Color::red(), 0.0f));
    EXPECT_EQ(Mesh::Shared(make("Figure", Color::red(), 0.0f)), first);
    for (auto other : {make("Figure", Color::green(), 0.0f), make("Figure", Color::red(), -0.0f),
                       make("Shelter", Color::red(), 0.0f)})
        EXPECT_EQ(Mesh::Shared(other), other) << other->name();

    std::weak_ptr<Mesh> gone = first;
    first.reset();
    ASSERT_TRUE(gone.expired());
    auto next = make("Figure", Color::red(), 0.0f);
    EXPECT_EQ(Mesh::Shared(next), next);
    EXPECT_EQ(Mesh::Shared(make("Figure", Color::red(), 0.0f)), next);

    next->ReleaseLists();
    auto fresh = make("Figure", Color::red(), 0.0f);
    EXPECT_EQ(Mesh::Shared(fresh), fresh);
}
