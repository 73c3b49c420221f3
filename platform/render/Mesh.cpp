/*
 * Holds a mesh's lists, derives its normals and bounds, and generates the basic shapes. Each list
 * change raises version_, except ReleaseLists, which leaves the number alone. The shape functions
 * fill a Builder with vertices, then triangles, because winding is chosen from normals already
 * stored. Finish moves the lists into a new Mesh and passes it through Shared, which may hand back
 * an identical mesh made earlier. Shared keeps its table in function statics behind a mutex, so
 * builders on several threads can meet there.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace platform {

// The version rises inside RecalculateBounds, so it is not raised here as in the other setters.
void Mesh::setVertices(std::vector<Vector3> v) {
    vertices_ = std::move(v);
    RecalculateBounds();
}

void Mesh::setNormals(std::vector<Vector3> n) {
    normals_ = std::move(n);
    ++version_;
}

void Mesh::setUv(std::vector<Vector2> uv) {
    uv_ = std::move(uv);
    ++version_;
}

void Mesh::setColors(std::vector<Color> c) {
    colors_ = std::move(c);
    ++version_;
}

void Mesh::setTriangles(std::vector<int> t) {
    triangles_ = std::move(t);
    ++version_;
}

// version_ stays as it is: a new number would ask a renderer to upload lists that are now empty.
void Mesh::ReleaseLists() {
    // Swapped with empties so the memory goes back, not just the sizes.
    std::vector<Vector3>().swap(vertices_);
    std::vector<Vector3>().swap(normals_);
    std::vector<Vector2>().swap(uv_);
    std::vector<Color>().swap(colors_);
    std::vector<int>().swap(triangles_);
    readable_ = false;
}

namespace {

// The view borrows the vector's storage, so it holds only while that vector lives and is not
// changed.
template <typename T>
std::string_view Bytes(const std::vector<T>& v) {
    return {reinterpret_cast<const char*>(v.data()), v.size() * sizeof(T)};
}

}  // namespace

// Null and released meshes come straight back; a released one has empty lists and would match by
// name alone. The name takes part in the comparison, so equal geometry under two names stays two
// meshes.
std::shared_ptr<Mesh> Mesh::Shared(std::shared_ptr<Mesh> m) {
    if (!m || !m->readable_) return m;
    const auto lists = [](const Mesh& x) {
        return std::array{std::string_view(x.name_), Bytes(x.vertices_), Bytes(x.normals_), Bytes(x.uv_),
                          Bytes(x.colors_), Bytes(x.triangles_)};
    };
    // Compared byte for byte, so only exact copies meet (a -0 and a 0 stay apart).
    const auto mine = lists(*m);
    std::size_t key = 0;
    // Multiplying before each xor makes the order of the lists count. The key only narrows the
    // search; the byte comparison below decides.
    for (std::string_view b : mine) key = key * 1000003u ^ std::hash<std::string_view>{}(b);

    static std::mutex mutex;
    // Weak pointers keep the table from holding meshes alive, and a multimap lets different meshes
    // with the same key stand side by side.
    static std::unordered_multimap<std::size_t, std::weak_ptr<Mesh>> made;
    static std::size_t sweepAt = 64;
    // Held from the lookup through the insert, so two threads building the same shape cannot both
    // miss and register a copy each.
    std::lock_guard<std::mutex> lock(mutex);
    auto [first, last] = made.equal_range(key);
    // lock() takes ownership during the comparison, so the candidate cannot vanish halfway. Its
    // readable_ flag is tested again because its lists may have been released since it was
    // registered.
    for (auto it = first; it != last; ++it)
        if (auto other = it->second.lock(); other && other->readable_ && lists(*other) == mine) return other;
    // Forget the meshes gone since the last sweep, so the table stays as small as what is alive.
    if (made.size() >= sweepAt) {
        std::erase_if(made, [](const auto& e) { return e.second.expired(); });
        // With 50 left alive the next sweep waits for 100 entries, with 20 left for 64. Doubling
        // keeps the cost of sweeping small per insert.
        sweepAt = std::max<std::size_t>(64, made.size() * 2);
    }
    made.emplace(key, m);
    return m;
}

// clear() keeps the capacity for refilling, unlike ReleaseLists, and the mesh stays readable.
void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    colors_.clear();
    triangles_.clear();
    bounds_ = Bounds{};
    ++version_;
}

// Sums the face vectors at each vertex, then normalizes. Triangles are smoothed together only
// where they share an index; vertices doubled at the same position keep a hard edge between them.
void Mesh::RecalculateNormals() {
    std::vector<Vector3> n(vertices_.size());
    const int count = vertexCount();
    // Written as i + 2 so that one or two leftover indices are ignored and an empty list does not
    // underflow.
    for (std::size_t i = 0; i + 2 < triangles_.size(); i += 3) {
        int a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
        // Left unnormalized on purpose: its length is twice the triangle's area, which gives the
        // weighting. Edges (0,0,1) and (1,0,0) give (0,1,0), length 1 for an area of 0.5.
        Vector3 face = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        n[a] += face;
        n[b] += face;
        n[c] += face;
    }
    for (Vector3& v : n) v = v.normalized();
    setNormals(std::move(n));
}

void Mesh::RecalculateBounds() {
    bounds_ = Bounds{};
    if (!vertices_.empty()) {
        // Starting from the first vertex keeps the origin out of the box when the mesh lies away
        // from it.
        bounds_ = Bounds(vertices_[0], Vector3::zero());
        for (const Vector3& v : vertices_) bounds_.Encapsulate(v);
    }
    ++version_;
}

namespace {

// Collects vertices and triangles; each triangle is wound so that its front faces its vertex normals.
struct Builder {
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<int> t;

    // Returns the new vertex's index for Tri and Quad. Adding to all three lists at once keeps
    // them the same length.
    int Add(Vector3 p, Vector3 normal, Vector2 texcoord) {
        v.push_back(p);
        n.push_back(normal);
        uv.push_back(texcoord);
        return static_cast<int>(v.size()) - 1;
    }
    // Only the sign of the dot product matters, so the normals need not be averaged. Callers may
    // give corners in either direction, but the vertices must already have been added.
    void Tri(int a, int b, int c) {
        Vector3 face = Vector3::Cross(v[b] - v[a], v[c] - v[a]);
        if (Vector3::Dot(face, n[a] + n[b] + n[c]) < 0.0f) std::swap(b, c);
        t.insert(t.end(), {a, b, c});
    }
    // a-b-c-d around the quad's rim.
    void Quad(int a, int b, int c, int d) {
        Tri(a, b, c);
        Tri(a, c, d);
    }
    // Moves the lists out, so the builder is spent afterwards.
    std::shared_ptr<Mesh> Finish(std::string name) {
        auto m = std::make_shared<Mesh>(std::move(name));
        m->setVertices(std::move(v));
        m->setNormals(std::move(n));
        m->setUv(std::move(uv));
        m->setTriangles(std::move(t));
        return Mesh::Shared(std::move(m));
    }
};

// Rows of a surface of revolution around Y: each ring has segments + 1 vertices (the seam is doubled so
// the texture wraps once). Neighbouring rows are joined by quads; rows of radius 0 are poles.
struct Ring {
    float y;       // height of the ring
    float radius;  // distance from the axis
    float ny;      // normal: vertical part; the horizontal part is nr outward
    float nr;
    float v;  // texture coordinate
};

// Starts at the builder's current vertex count, so a surface can be appended to other geometry.
// Segments must be at least 1; the callers clamp it to 3.
void Revolve(Builder& b, const std::vector<Ring>& rings, int segments) {
    const int first = static_cast<int>(b.v.size());
    for (const Ring& r : rings)
        for (int s = 0; s <= segments; ++s) {
            float phi = 2.0f * Mathf::PI * s / segments;
            float sx = std::sin(phi), cz = std::cos(phi);
            b.Add({sx * r.radius, r.y, cz * r.radius}, Vector3{sx * r.nr, r.ny, cz * r.nr}.normalized(),
                  {static_cast<float>(s) / segments, r.v});
        }
    const int stride = segments + 1;
    for (std::size_t r = 0; r + 1 < rings.size(); ++r)
        for (int s = 0; s < segments; ++s) {
            // With 24 segments the stride is 25, so from first = 0, ring 1 and s = 2 give a = 27
            // and c = 52, directly below it in the next ring.
            int a = first + static_cast<int>(r) * stride + s, c = a + stride;
            // At a pole a and a + 1 coincide, so this triangle would have no area; the next test
            // does the same for c and c + 1.
            if (rings[r].radius > 0.0f) b.Tri(a, a + 1, c + 1);
            if (rings[r + 1].radius > 0.0f) b.Tri(a, c + 1, c);
        }
}

// Uses vertices of its own with a flat normal, so the edge to the wall stays sharp. The rim has no
// doubled seam; the modulo closes it, with 3 segments ending in centre, first + 2, first.
void Cap(Builder& b, float y, float radius, float ny, int segments) {
    int centre = b.Add({0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
    int first = static_cast<int>(b.v.size());
    for (int s = 0; s < segments; ++s) {
        float phi = 2.0f * Mathf::PI * s / segments;
        b.Add({std::sin(phi) * radius, y, std::cos(phi) * radius}, {0, ny, 0},
              {0.5f + 0.5f * std::sin(phi), 0.5f + 0.5f * std::cos(phi)});
    }
    for (int s = 0; s < segments; ++s) b.Tri(centre, first + s, first + (s + 1) % segments);
}

float Cross2(Vector2 a, Vector2 b) {
    return a.x * b.y - a.y * b.x;
}

// Points on an edge count as inside, so an ear touching another corner is refused. Expects a, b, c
// counter-clockwise.
bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    return Cross2(b - a, p - a) >= 0.0f && Cross2(c - b, p - b) >= 0.0f && Cross2(a - c, p - c) >= 0.0f;
}

// Ear clipping of a counter-clockwise polygon; returns index triples into poly.
std::vector<int> Triangulate(const std::vector<Vector2>& poly) {
    // idx holds the corners still uncut. Each ear removes one, so a polygon of 5 gives two ears
    // and a final triangle, 3 in all.
    std::vector<int> out, idx(poly.size());
    for (std::size_t i = 0; i < poly.size(); ++i) idx[i] = static_cast<int>(i);
    while (idx.size() > 3) {
        bool clipped = false;
        for (std::size_t i = 0; i < idx.size() && !clipped; ++i) {
            int ia = idx[(i + idx.size() - 1) % idx.size()], ib = idx[i], ic = idx[(i + 1) % idx.size()];
            Vector2 a = poly[ia], b = poly[ib], c = poly[ic];
            if (Cross2(b - a, c - b) <= 1e-9f) continue;  // reflex or flat corner
            bool empty = true;
            for (int j : idx)
                if (j != ia && j != ib && j != ic && InTriangle(poly[j], a, b, c)) empty = false;
            if (!empty) continue;
            out.insert(out.end(), {ia, ib, ic});
            idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
        }
        if (!clipped) break;  // degenerate outline: fan out what is left
    }
    for (std::size_t i = 1; i + 1 < idx.size(); ++i) out.insert(out.end(), {idx[0], idx[i], idx[i + 1]});
    return out;
}

}  // namespace

std::shared_ptr<Mesh> Mesh::Box(Vector3 size) {
    Builder b;
    Vector3 h = size * 0.5f;
    const Vector3 axes[3] = {Vector3::right(), Vector3::up(), Vector3::forward()};
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {1.0f, -1.0f}) {
            Vector3 n = axes[axis] * sign;
            Vector3 u = axes[(axis + 1) % 3], w = axes[(axis + 2) % 3];
            // For size (2,4,6) the +X face has its centre at (1,0,0), du (0,2,0) and dw (0,0,3),
            // so its first corner is (1,-2,-3).
            Vector3 centre = Vector3::Scale(n, h), du = Vector3::Scale(u, h), dw = Vector3::Scale(w, h);
            int a = b.Add(centre - du - dw, n, {0, 0});
            int c1 = b.Add(centre + du - dw, n, {1, 0});
            int c2 = b.Add(centre + du + dw, n, {1, 1});
            int c3 = b.Add(centre - du + dw, n, {0, 1});
            b.Quad(a, c1, c2, c3);
        }
    return b.Finish("Box");
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    Builder b;
    float h = height * 0.5f;
    // Two rings make the wall with outward normals. At 24 segments that is 50 vertices, and the
    // caps add 25 each.
    Revolve(b, {{h, radius, 0, 1, 1}, {-h, radius, 0, 1, 0}}, segments);
    Cap(b, h, radius, 1.0f, segments);
    Cap(b, -h, radius, -1.0f, segments);
    return b.Finish("Cylinder");
}

std::shared_ptr<Mesh> Mesh::Capsule(float radius, float height, int segments, int ringsPerCap) {
    segments = std::max(segments, 3);
    ringsPerCap = std::max(ringsPerCap, 1);
    // Half the straight part: radius 0.5 and height 2 give 0.5. A height below the diameter is
    // clamped, leaving a sphere.
    float h = std::max(height * 0.5f - radius, 0.0f);
    float total = 2.0f * (h + radius);
    std::vector<Ring> rings;
    // Both halves emit an equator, one at +h and one at -h; joining these two rings forms the
    // straight wall.
    for (int half = 0; half < 2; ++half)
        for (int k = 0; k <= ringsPerCap; ++k) {
            // Top half from the pole down to the equator, bottom half from the equator down to the pole.
            float theta = 0.5f * Mathf::PI * (half + static_cast<float>(k) / ringsPerCap);
            float ny = std::cos(theta), nr = std::sin(theta);
            // sin(pi) in floats is not exactly 0, and Revolve recognises a pole only by a radius
            // of 0. Sphere does the same for its last row.
            if (half == 1 && k == ringsPerCap) nr = 0.0f;
            float y = ny * radius + (half == 0 ? h : -h);
            rings.push_back({y, nr * radius, ny, nr, (y + h + radius) / total});
        }
    Builder b;
    Revolve(b, rings, segments);
    return b.Finish("Capsule");
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    std::vector<Ring> rows;
    for (int r = 0; r <= rings; ++r) {
        float theta = Mathf::PI * r / rings;
        float ny = std::cos(theta), nr = r == rings ? 0.0f : std::sin(theta);
        rows.push_back({ny * radius, nr * radius, ny, nr, 1.0f - static_cast<float>(r) / rings});
    }
    Builder b;
    Revolve(b, rows, segments);
    return b.Finish("Sphere");
}

// Vertices are shared between cells: 2 subdivisions give 9 vertices and 8 triangles.
std::shared_ptr<Mesh> Mesh::Plane(float width, float depth, int subdivisions) {
    subdivisions = std::max(subdivisions, 1);
    Builder b;
    for (int j = 0; j <= subdivisions; ++j)
        for (int i = 0; i <= subdivisions; ++i) {
            float u = static_cast<float>(i) / subdivisions, v = static_cast<float>(j) / subdivisions;
            b.Add({(u - 0.5f) * width, 0, (v - 0.5f) * depth}, Vector3::up(), {u, v});
        }
    const int stride = subdivisions + 1;
    for (int j = 0; j < subdivisions; ++j)
        for (int i = 0; i < subdivisions; ++i) {
            int a = j * stride + i;
            b.Quad(a, a + 1, a + 1 + stride, a + stride);
        }
    return b.Finish("Plane");
}

std::shared_ptr<Mesh> Mesh::Quad(float width, float height) {
    Builder b;
    float w = width * 0.5f, h = height * 0.5f;
    int a = b.Add({-w, -h, 0}, Vector3::back(), {0, 0});
    int c1 = b.Add({w, -h, 0}, Vector3::back(), {1, 0});
    int c2 = b.Add({w, h, 0}, Vector3::back(), {1, 1});
    int c3 = b.Add({-w, h, 0}, Vector3::back(), {0, 1});
    b.Quad(a, c1, c2, c3);
    return b.Finish("Quad");
}

std::shared_ptr<Mesh> Mesh::Ribbon(const std::vector<Vector3>& points, float width, Vector3 normal,
                                   float uvLength) {
    Builder b;
    // Too few points still yield a mesh, an empty one, rather than null.
    if (points.size() < 2) return b.Finish("Ribbon");
    normal = normal.normalized();
    float length = 0.0f;
    for (std::size_t i = 1; i < points.size(); ++i) length += Vector3::Distance(points[i - 1], points[i]);
    float along = 0.0f;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i > 0) along += Vector3::Distance(points[i - 1], points[i]);
        // Tangent: the average of the neighbouring segment directions, so corners are mitred.
        Vector3 in = i > 0 ? (points[i] - points[i - 1]).normalized() : Vector3{};
        Vector3 out = i + 1 < points.size() ? (points[i + 1] - points[i]).normalized() : Vector3{};
        Vector3 tangent = (in + out).normalized();
        // Where the line doubles back the two directions cancel, so the outgoing one is used.
        if (tangent == Vector3{}) tangent = out == Vector3{} ? in : out;
        // With normal +Y and tangent +Z the side is +X, the right, so the vertex at minus side is
        // the left edge.
        Vector3 side = Vector3::Cross(normal, tangent).normalized() * (width * 0.5f);
        // 5 metres along gives 2.5 for a uvLength of 2, or 0.5 on a 10 metre strip without one. A
        // strip of no length gets 0 instead of a division by zero.
        float u = uvLength > 0.0f ? along / uvLength : (length > 0.0f ? along / length : 0.0f);
        b.Add(points[i] - side, normal, {u, 0});
        b.Add(points[i] + side, normal, {u, 1});
    }
    // Point i owns vertices 2i (left) and 2i + 1 (right), so i = 1 joins 2, 4, 5, 3 around the
    // rim.
    for (int i = 0; i + 1 < static_cast<int>(points.size()); ++i)
        b.Quad(2 * i, 2 * i + 2, 2 * i + 3, 2 * i + 1);
    return b.Finish("Ribbon");
}

std::shared_ptr<Mesh> Mesh::Extrude(const std::vector<Vector2>& footprint, float height) {
    Builder b;
    std::vector<Vector2> poly = footprint;
    // A repeated closing point would add an edge of no length.
    if (poly.size() > 1 && poly.front() == poly.back()) poly.pop_back();
    if (poly.size() < 3) return b.Finish("Extrusion");
    float area = 0.0f;
    // Sums to twice the signed area, 2 for a counter-clockwise unit square. Wall normals and
    // Triangulate both rely on that winding.
    for (std::size_t i = 0; i < poly.size(); ++i) area += Cross2(poly[i], poly[(i + 1) % poly.size()]);
    if (area < 0.0f) std::reverse(poly.begin(), poly.end());

    float along = 0.0f;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        Vector2 p = poly[i], q = poly[(i + 1) % poly.size()];
        Vector2 d = q - p;
        float len = d.magnitude();
        if (len <= 0.0f) continue;
        // The edge from (0,0) to (1,0) gets normal (0,0,-1), away from an interior at positive z.
        Vector3 n{d.y / len, 0, -d.x / len};  // right of the edge = outside of a counter-clockwise outline
        int a = b.Add({p.x, 0, p.y}, n, {along, 0});
        int c1 = b.Add({q.x, 0, q.y}, n, {along + len, 0});
        int c2 = b.Add({q.x, height, q.y}, n, {along + len, height});
        int c3 = b.Add({p.x, height, p.y}, n, {along, height});
        b.Quad(a, c1, c2, c3);
        along += len;
    }
    // The top repeats the outline with upward normals. Every point is added, repeated ones too, so
    // first plus an index into poly finds its vertex.
    int first = static_cast<int>(b.v.size());
    for (Vector2 p : poly) b.Add({p.x, height, p.y}, Vector3::up(), p);
    std::vector<int> tris = Triangulate(poly);
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3)
        b.Tri(first + tris[i], first + tris[i + 1], first + tris[i + 2]);
    return b.Finish("Extrusion");
}

}  // namespace platform
