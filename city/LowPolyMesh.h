#pragma once
// Puts one mesh together from many simple coloured shapes, so a detailed prop (a bus, a shelter, a person)
// is a single drawing. Each shape's vertices carry its colour; drawn with a white material, the colours
// show as they are (a tinted material tints them all). Shapes keep the winding and normals of their
// builders: a triangle's front faces its normals.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

namespace game {

class LowPolyMesh {
public:
    // A box's faces, by the way their fronts face (before rotation). A face no camera can see (inside
    // another shape, lying on the ground) costs a software rasteriser as much as a seen one: leave it out.
    enum Faces : unsigned {
        kRight = 1,
        kLeft = 2,
        kTop = 4,
        kBottom = 8,
        kFront = 16,
        kBack = 32,
        kWalls = kRight | kLeft | kFront | kBack,
        kAllFaces = kWalls | kTop | kBottom
    };

    // A box: centre and full size in metres, turned by rotation about its centre; only the faces named.
    LowPolyMesh& Box(platform::Vector3 centre, platform::Vector3 size, platform::Color colour,
                     platform::Quaternion rotation = {}, unsigned faces = kAllFaces);
    // A flat level frame round a hole: the ring between two rectangles centred on centre (full sizes
    // across x and z), its front up or down. What shows of a ledge or an overhang, without the part that
    // lies hidden under or over the box it rims.
    LowPolyMesh& Frame(platform::Vector3 centre, platform::Vector2 outer, platform::Vector2 inner, bool up,
                       platform::Color colour);
    // Every triangle of shape, scaled, then turned, then moved to position, in one colour.
    LowPolyMesh& Shape(const platform::Mesh& shape, platform::Vector3 position, platform::Color colour,
                       platform::Quaternion rotation = {},
                       platform::Vector3 scale = platform::Vector3::one());
    // A flat round disc facing normal, its colour blending from the centre to the rim (a lamp's glow).
    LowPolyMesh& Disc(platform::Vector3 centre, platform::Vector3 normal, float radius,
                      platform::Color centreColour, platform::Color rimColour, int segments = 16);
    // A flat four-cornered face a-b-c-d (in order round its rim), its front toward normal.
    LowPolyMesh& Quad(platform::Vector3 a, platform::Vector3 b, platform::Vector3 c, platform::Vector3 d,
                      platform::Vector3 normal, platform::Color colour);
    // Another builder's shapes, moved by offset.
    LowPolyMesh& Append(const LowPolyMesh& other, platform::Vector3 offset = {});

    // Shapes added after this map every vertex to the texture point uv (a spot of a shared texture).
    LowPolyMesh& AtUv(platform::Vector2 uv);
    // Boxes added after this get texture coordinates in metres times perMetre (across, up), measured from
    // the box's lower corner: across a wall (u) and up it (v), so a tiling texture keeps its scale on any
    // size. Their tops and bottoms take the texture's lower-left corner. The other shapes keep their own
    // coordinates.
    LowPolyMesh& TileBoxes(platform::Vector2 perMetre);
    // Shapes added after this keep their builders' own texture coordinates (the start).
    LowPolyMesh& OwnUv();

    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    bool empty() const { return vertices_.empty(); }
    // The mesh of everything added so far (one finished before with the same name and shapes, if still
    // alive: do not change it).
    std::shared_ptr<platform::Mesh> Finish(const std::string& name) const;

private:
    std::vector<platform::Vector3> vertices_, normals_;
    std::vector<platform::Vector2> uv_;
    std::vector<platform::Color> colours_;
    std::vector<int> triangles_;
    std::optional<platform::Vector2> fixedUv_;
    platform::Vector2 tiling_{0.0f, 0.0f};
};

}  // namespace game
