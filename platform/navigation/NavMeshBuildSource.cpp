/*
 * Factory functions that fill in one bake source each, so a caller need not know which fields a
 * shape uses. They only store values; no geometry is transformed or checked here.
 */
#include "platform/navigation/NavMeshBuildSource.h"

#include <utility>

namespace platform {

NavMeshBuildSource NavMeshBuildSource::Quad(Vector3 centre, float sizeX, float sizeZ, int area,
                                            float yawDegrees) {
    NavMeshBuildSource s;
    s.shape = Shape::Quad;
    s.area = area;
    s.position = centre;
    s.rotation = Quaternion::Euler(0.0f, yawDegrees, 0.0f);
    // The zero height keeps the quad flat, and the yaw turns it without tilting it.
    s.size = {sizeX, 0.0f, sizeZ};
    return s;
}

NavMeshBuildSource NavMeshBuildSource::Box(Vector3 centre, Vector3 size, int area, float yawDegrees) {
    NavMeshBuildSource s;
    s.shape = Shape::Box;
    s.area = area;
    s.position = centre;
    s.rotation = Quaternion::Euler(0.0f, yawDegrees, 0.0f);
    s.size = size;
    return s;
}

NavMeshBuildSource NavMeshBuildSource::Triangles(std::vector<Vector3> vertices, std::vector<int> indices,
                                                 int area) {
    // Position, rotation and size keep their defaults, with a scale of 1, because the vertices are
    // already in world space.
    NavMeshBuildSource s;
    s.shape = Shape::Mesh;
    s.area = area;
    s.vertices = std::move(vertices);
    s.indices = std::move(indices);
    return s;
}

NavMeshBuildSource NavMeshBuildSource::AreaBox(Vector3 centre, Vector3 size, int area, float yawDegrees) {
    NavMeshBuildSource s = Box(centre, size, area, yawDegrees);
    s.shape = Shape::ModifierBox;
    return s;
}

}  // namespace platform
