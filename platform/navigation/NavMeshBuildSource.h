#pragma once
// One piece of geometry handed to the navigation bake, with the navigation area it marks. Scene builders
// describe the walkable city with these directly, so no renderer or collider has to exist for the bake.
//
// Shapes:
//   Quad         a flat rectangle (size.x by size.z) centred on position, both faces walkable; for floors
//                and ramps (a wall needs a Box)
//   Box          a solid box (full size) centred on position; its top is walkable, its inside never is,
//                so a box is also how a building, kerb slab or bridge deck is described
//   Mesh         triangles (vertices scaled by size, turned by rotation, moved to position); each face
//                is walkable when it is no steeper than the agent slope, whichever way it is wound
//   ModifierBox  marks the surfaces already inside the box (full size) with its area, in the order the
//                sources are given; it adds no geometry (crossings painted over lanes, carved holes)
// Where surfaces of different areas meet within the agent climb, the higher area id wins.

#include <vector>

#include "platform/core/Math.h"

namespace platform {

struct NavMeshBuildSource {
    enum class Shape { Quad, Box, Mesh, ModifierBox };

    Shape shape = Shape::Quad;
    // Area id 0..7, or NavMesh::NotWalkable for a solid obstacle (Box, Mesh) or a carved hole (ModifierBox).
    int area = 0;
    Vector3 position{};
    Quaternion rotation{};
    // Metres: full size of a Quad (x, z) or box; the scale of a Mesh's vertices.
    Vector3 size{1, 1, 1};
    // Mesh only: local vertices and three indices per triangle.
    std::vector<Vector3> vertices;
    std::vector<int> indices;

    // A flat rectangle sizeX by sizeZ metres centred on centre, turned yawDegrees about the vertical.
    static NavMeshBuildSource Quad(Vector3 centre, float sizeX, float sizeZ, int area,
                                   float yawDegrees = 0.0f);
    // A solid box of the given full size centred on centre, turned yawDegrees about the vertical.
    static NavMeshBuildSource Box(Vector3 centre, Vector3 size, int area, float yawDegrees = 0.0f);
    // World-space triangles, three indices each.
    static NavMeshBuildSource Triangles(std::vector<Vector3> vertices, std::vector<int> indices, int area);
    // Re-marks the surfaces inside the box with area (NavMesh::NotWalkable removes them).
    static NavMeshBuildSource AreaBox(Vector3 centre, Vector3 size, int area, float yawDegrees = 0.0f);
};

}  // namespace platform
