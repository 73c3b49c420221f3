#pragma once
// Triangle geometry: vertex positions, normals, texture coordinates and colours (one each per vertex),
// and a triangle list of vertex indices, three per triangle. A triangle's front is the side from which its
// corners run clockwise, which is the side Cross(b - a, c - a) points to; the normals of the builders point
// out of the front. Meshes are shared between mesh filters through std::shared_ptr.
//
// The builders centre their shapes on the origin unless said otherwise; sizes in metres. What they make
// is shared with an identical mesh alive (see Shared): change a copy, never a builder's mesh.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class Mesh {
public:
    explicit Mesh(std::string name = "Mesh") : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

    const std::vector<Vector3>& vertices() const { return vertices_; }
    // Replaces the positions and recomputes the bounds.
    void setVertices(std::vector<Vector3> v);
    const std::vector<Vector3>& normals() const { return normals_; }
    void setNormals(std::vector<Vector3> n);
    const std::vector<Vector2>& uv() const { return uv_; }
    void setUv(std::vector<Vector2> uv);
    // Per-vertex colours multiply the material colour; empty means white.
    const std::vector<Color>& colors() const { return colors_; }
    void setColors(std::vector<Color> c);
    const std::vector<int>& triangles() const { return triangles_; }
    void setTriangles(std::vector<int> t);
    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    // Box around the vertices, in the mesh's own space.
    const Bounds& bounds() const { return bounds_; }
    // Empties every list.
    void Clear();
    // Smooth normals from the triangles, each triangle weighted by its area.
    void RecalculateNormals();
    void RecalculateBounds();
    // Grows with every change, so a renderer knows when to upload again.
    std::uint64_t version() const { return version_; }
    // Frees the lists once the GPU holds its own copy: the mesh is still drawn, but reads as empty and
    // cannot be uploaded again. Only for meshes nothing reads back (no collider, no later merge); the
    // bounds stay.
    void ReleaseLists();
    bool readable() const { return readable_; }

    // The mesh alive with the same name and lists as m, else m itself, kept (weakly) for the next. For
    // builders' finished shapes, which nothing changes after: a city builds the same figure, shelter or
    // bay paint many times over, and each copy would be held twice in a window (here and on the GPU).
    static std::shared_ptr<Mesh> Shared(std::shared_ptr<Mesh> m);

    // A box of the given size; 24 vertices, so each face has its own normal.
    static std::shared_ptr<Mesh> Box(Vector3 size = Vector3::one());
    // A cylinder standing on the Y axis, caps included.
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
    // A capsule on the Y axis; height is the full length including both half-spheres.
    static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 24,
                                         int ringsPerCap = 6);
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
    // A flat rectangle in the XZ plane facing up, split into subdivisions x subdivisions cells; uv 0..1.
    static std::shared_ptr<Mesh> Plane(float width = 10.0f, float depth = 10.0f, int subdivisions = 1);
    // A rectangle in the XY plane facing -Z (toward a camera that looks along +Z at it); uv 0..1.
    static std::shared_ptr<Mesh> Quad(float width = 1.0f, float height = 1.0f);
    // A flat strip of the given width along a polyline, facing normal. u runs along the strip: metres divided
    // by uvLength, or 0..1 over the whole strip when uvLength is 0; v runs 0..1 from left to right.
    static std::shared_ptr<Mesh> Ribbon(const std::vector<Vector3>& points, float width,
                                        Vector3 normal = Vector3::up(), float uvLength = 0.0f);
    // A prism: a closed footprint outline in the XZ plane (x, z pairs, either winding, no self-crossing)
    // raised from y = 0 to height, with walls and a top. Texture coordinates are in metres so textures tile.
    static std::shared_ptr<Mesh> Extrude(const std::vector<Vector2>& footprint, float height);

private:
    std::string name_;
    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uv_;
    std::vector<Color> colors_;
    std::vector<int> triangles_;
    Bounds bounds_;
    std::uint64_t version_ = 1;
    bool readable_ = true;
};

}  // namespace platform
