/*
 * Gathers vertices, normals, texture coordinates and colours in four arrays that must grow in
 * step, with one triangle list indexing them. Each shape shifts its indices by the vertex count
 * from before it was added, so shapes can follow in any order. Box works through Shape, and Frame
 * through Quad. The texture mode is read as vertices are added, so set it before the shapes it is
 * meant for. Finish copies the arrays, and the builder can go on growing afterwards.
 */
#include "city/LowPolyMesh.h"

#include <algorithm>
#include <cmath>

using namespace platform;

namespace game {

namespace {

// Gives the fallback just as it is, not normalised, when v is too short to divide by.
Vector3 Safe(Vector3 v, Vector3 fallback) {
    const float m = v.magnitude();
    return m > 1e-6f ? v / m : fallback;
}

// The unit box with only the faces named (Mesh::Box makes them +x, -x, +y, -y, +z, -z, four vertices each).
const Mesh& UnitBox(unsigned faces) {
    // One mesh per face mask, built on first use and kept, so the reference returned stays valid.
    // The six flags make masks 0 to 63; kTop | kFront is slot 20.
    static std::shared_ptr<Mesh> made[LowPolyMesh::kAllFaces + 1];
    std::shared_ptr<Mesh>& m = made[faces & LowPolyMesh::kAllFaces];
    if (!m) {
        const auto all = Mesh::Box(Vector3::one());
        std::vector<Vector3> v, n;
        std::vector<Vector2> uv;
        std::vector<int> t;
        for (int face = 0; face < 6; ++face) {
            if (!(faces & (1u << face))) continue;
            const int from = face * 4, base = static_cast<int>(v.size());
            for (int i = from; i < from + 4; ++i) {
                v.push_back(all->vertices()[static_cast<std::size_t>(i)]);
                n.push_back(all->normals()[static_cast<std::size_t>(i)]);
                uv.push_back(all->uv()[static_cast<std::size_t>(i)]);
            }
            // Indices refer to the full box, so they move from the face's old start to its new
            // one: for mask 20, index 17 of face 4 becomes 17 - 16 + 4 = 5.
            for (int i = face * 6; i < face * 6 + 6; ++i)
                t.push_back(all->triangles()[static_cast<std::size_t>(i)] - from + base);
        }
        m = std::make_shared<Mesh>("Box");
        m->setVertices(std::move(v));
        m->setNormals(std::move(n));
        m->setUv(std::move(uv));
        m->setTriangles(std::move(t));
    }
    return *m;
}

}  // namespace

LowPolyMesh& LowPolyMesh::Shape(const Mesh& shape, Vector3 position, Color colour, Quaternion rotation,
                                Vector3 scale) {
    const int base = vertexCount();
    const auto& v = shape.vertices();
    const auto& n = shape.normals();
    const auto& uv = shape.uv();
    const Vector3 inverse{scale.x != 0 ? 1 / scale.x : 0, scale.y != 0 ? 1 / scale.y : 0,
                          scale.z != 0 ? 1 / scale.z : 0};
    for (std::size_t i = 0; i < v.size(); ++i) {
        vertices_.push_back(position + rotation * Vector3::Scale(v[i], scale));
        // Normals follow the inverse scale, so a squashed sphere still faces out.
        const Vector3 normal = i < n.size() ? n[i] : Vector3::up();
        // Scaled by (2, 1, 1), the normal (0.6, 0.8, 0) becomes (0.3, 0.8, 0), about (0.35, 0.94,
        // 0) at unit length. If a zero scale wipes the normal out, the unrotated one stands in.
        normals_.push_back(Safe(rotation * Vector3::Scale(normal, inverse), normal));
        uv_.push_back(fixedUv_ ? *fixedUv_ : i < uv.size() ? uv[i] : Vector2{});
        colours_.push_back(colour);
    }
    const auto& t = shape.triangles();
    // A triangle with an index outside this shape is dropped, because adding base could make it
    // point at another shape's vertices.
    const auto valid = [&](int i) { return i >= 0 && i < shape.vertexCount(); };
    for (std::size_t i = 0; i + 2 < t.size(); i += 3)
        if (valid(t[i]) && valid(t[i + 1]) && valid(t[i + 2]))
            triangles_.insert(triangles_.end(), {base + t[i], base + t[i + 1], base + t[i + 2]});
    return *this;
}

LowPolyMesh& LowPolyMesh::Box(Vector3 centre, Vector3 size, Color colour, Quaternion rotation,
                              unsigned faces) {
    const Mesh& unit = UnitBox(faces);
    const int base = vertexCount();
    Shape(unit, centre, colour, rotation, size);
    // Overwrites the coordinates Shape has just added from base on. Size and normals are those
    // before rotation, so the tiling turns with the box.
    if (tiling_.x > 0.0f && tiling_.y > 0.0f && !fixedUv_) {
        const auto& v = unit.vertices();
        const auto& n = unit.normals();
        for (std::size_t i = 0; i < v.size(); ++i) {
            // From the lower corner, in metres.
            const Vector3 q = Vector3::Scale(v[i] + Vector3::one() * 0.5f, size);
            Vector2 t{0.02f, 0.02f};
            // A wall 4 m along x and 3 m high, tiled at 0.5 per metre, runs from (0, 0) to (2,
            // 1.5).
            if (std::fabs(n[i].x) > 0.5f)
                t = {q.z * tiling_.x, q.y * tiling_.y};
            else if (std::fabs(n[i].z) > 0.5f)
                t = {q.x * tiling_.x, q.y * tiling_.y};
            uv_[static_cast<std::size_t>(base) + i] = t;
        }
    }
    return *this;
}

LowPolyMesh& LowPolyMesh::Disc(Vector3 centre, Vector3 normal, float radius, Color centreColour,
                               Color rimColour, int segments) {
    segments = segments < 3 ? 3 : segments;
    const Vector3 nrm = Safe(normal, Vector3::up());
    // Two directions across the disc.
    const Vector3 helper = std::fabs(nrm.y) < 0.9f ? Vector3::up() : Vector3::right();
    // The helper must not be nearly parallel to nrm, or the cross product would shrink toward
    // zero; a level disc therefore uses right.
    const Vector3 a = Vector3::Cross(helper, nrm).normalized(), b = Vector3::Cross(nrm, a);
    const int base = vertexCount();
    const Vector2 mid = fixedUv_ ? *fixedUv_ : Vector2{0.5f, 0.5f};
    vertices_.push_back(centre);
    normals_.push_back(nrm);
    uv_.push_back(mid);
    colours_.push_back(centreColour);
    for (int s = 0; s < segments; ++s) {
        const float phi = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
        const float c = std::cos(phi), si = std::sin(phi);
        vertices_.push_back(centre + (a * c + b * si) * radius);
        normals_.push_back(nrm);
        uv_.push_back(fixedUv_ ? *fixedUv_ : Vector2{0.5f + 0.5f * c, 0.5f + 0.5f * si});
        colours_.push_back(rimColour);
    }
    for (int s = 0; s < segments; ++s) {
        // The modulo closes the ring: with 16 segments the last triangle joins base + 16 to base +
        // 1.
        int p = base + 1 + s, q = base + 1 + (s + 1) % segments;
        const Vector3 face = Vector3::Cross(vertices_[p] - centre, vertices_[q] - centre);
        if (Vector3::Dot(face, nrm) < 0.0f) std::swap(p, q);
        triangles_.insert(triangles_.end(), {base, p, q});
    }
    return *this;
}

LowPolyMesh& LowPolyMesh::Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 normal, Color colour) {
    const Vector3 nrm = Safe(normal, Vector3::up());
    const int base = vertexCount();
    const Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Vector3 corners[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i) {
        vertices_.push_back(corners[i]);
        normals_.push_back(nrm);
        uv_.push_back(fixedUv_ ? *fixedUv_ : uvs[i]);
        colours_.push_back(colour);
    }
    // The corners may run either way round. For (0, 0, 0), (1, 0, 0), (1, 0, 1) the cross product
    // is (0, -1, 0), so a normal of up swaps the winding. Only a, b and c are tested.
    const bool flip = Vector3::Dot(Vector3::Cross(b - a, c - a), nrm) < 0.0f;
    if (flip)
        triangles_.insert(triangles_.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    else
        triangles_.insert(triangles_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    return *this;
}

LowPolyMesh& LowPolyMesh::Frame(Vector3 centre, Vector2 outer, Vector2 inner, bool up, Color colour) {
    const float ox = outer.x * 0.5f, oz = outer.y * 0.5f;
    // A hole larger than the outer rectangle is cut back to it, so no strip gets a negative width.
    // Outer 4 x 2 with inner 3 x 1 gives strips 0.5 wide all round.
    const float ix = std::min(inner.x * 0.5f, ox), iz = std::min(inner.y * 0.5f, oz);
    const Vector3 normal = up ? Vector3::up() : Vector3::down();
    const auto at = [&](float x, float z) { return centre + Vector3{x, 0.0f, z}; };
    // Two strips the whole length along x, two between them along z: no corner drawn twice.
    if (oz > iz) {
        Quad(at(-ox, iz), at(ox, iz), at(ox, oz), at(-ox, oz), normal, colour);
        Quad(at(-ox, -oz), at(ox, -oz), at(ox, -iz), at(-ox, -iz), normal, colour);
    }
    if (ox > ix) {
        Quad(at(ix, -iz), at(ox, -iz), at(ox, iz), at(ix, iz), normal, colour);
        Quad(at(-ox, -iz), at(-ix, -iz), at(-ix, iz), at(-ox, iz), normal, colour);
    }
    return *this;
}

// Texture coordinates come over as other made them, whatever mode is set here. other must be a
// different builder, since its arrays are read while these grow.
LowPolyMesh& LowPolyMesh::Append(const LowPolyMesh& other, Vector3 offset) {
    const int base = vertexCount();
    for (const Vector3& v : other.vertices_) vertices_.push_back(v + offset);
    normals_.insert(normals_.end(), other.normals_.begin(), other.normals_.end());
    uv_.insert(uv_.end(), other.uv_.begin(), other.uv_.end());
    colours_.insert(colours_.end(), other.colours_.begin(), other.colours_.end());
    for (int t : other.triangles_) triangles_.push_back(base + t);
    return *this;
}

// The point outranks tiling in Box, and holds until TileBoxes or OwnUv clears it.
LowPolyMesh& LowPolyMesh::AtUv(Vector2 uv) {
    fixedUv_ = uv;
    return *this;
}

LowPolyMesh& LowPolyMesh::TileBoxes(Vector2 perMetre) {
    fixedUv_.reset();
    tiling_ = perMetre.x > 0.0f && perMetre.y > 0.0f ? perMetre : Vector2{};
    return *this;
}

LowPolyMesh& LowPolyMesh::OwnUv() {
    fixedUv_.reset();
    tiling_ = {};
    return *this;
}

std::shared_ptr<Mesh> LowPolyMesh::Finish(const std::string& name) const {
    auto m = std::make_shared<Mesh>(name);
    m->setVertices(vertices_);
    m->setNormals(normals_);
    m->setUv(uv_);
    m->setColors(colours_);
    m->setTriangles(triangles_);
    return Mesh::Shared(std::move(m));
}

}  // namespace game
