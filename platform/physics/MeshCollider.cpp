/*
 * Builds a Bullet triangle mesh in two layers: an unscaled surface with its search tree, made once
 * per mesh, and a light scaled view made by each successful BuildShape. SetMesh raises the mesh
 * version, and the next BuildShape notices, checks the lists and rebuilds; a change of scale alone
 * reuses the surface.
 */
#include "platform/physics/MeshCollider.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <btBulletCollisionCommon.h>

#include <string>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"

namespace platform {

struct MeshCollider::Surface {
    // Bullet reads these copies for as long as the surface lives; the public lists may change meanwhile.
    std::vector<float> vertices;
    std::vector<int> indices;
    // Members are destroyed in reverse order, so shape goes before data, and data before the lists
    // it points into.
    std::unique_ptr<btTriangleIndexVertexArray> data;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
};

namespace {
// A scaled view of a surface that keeps the surface alive.
class ScaledSurface final : public btScaledBvhTriangleMeshShape {
public:
    ScaledSurface(std::shared_ptr<void> owner, btBvhTriangleMeshShape* shape, const btVector3& scale)
        : btScaledBvhTriangleMeshShape(shape, scale), owner_(std::move(owner)) {}

private:
    // Typed void, yet it still destroys a Surface, because shared_ptr remembers the original
    // deleter. Older views stay valid after SetMesh replaces the surface.
    std::shared_ptr<void> owner_;
};
}  // namespace

MeshCollider::MeshCollider(const MeshCollider& o)
    : Collider(o), vertices_(o.vertices_), triangles_(o.triangles_) {}

MeshCollider::~MeshCollider() = default;

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    ++meshVersion_;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::BuildShape(Vector3 scale) {
    if (builtMeshVersion_ != meshVersion_) {
        // Marked before the checks, so a bad mesh is logged once; later calls find no surface and
        // return nullptr.
        builtMeshVersion_ = meshVersion_;
        surface_.reset();
        const std::string who =
            "MeshCollider on '" + (gameObject() ? gameObject()->name() : std::string()) + "': ";
        if (triangles_.size() % 3 != 0) {
            Debug::LogError(who + std::to_string(triangles_.size()) +
                            " triangle indices is not a multiple of 3");
            return nullptr;
        }
        // With 4 vertices the valid indices are 0 to 3; a 7 at position 5 is reported as triangle
        // 1.
        for (std::size_t i = 0; i < triangles_.size(); ++i)
            if (triangles_[i] < 0 || static_cast<std::size_t>(triangles_[i]) >= vertices_.size()) {
                Debug::LogError(who + "index " + std::to_string(triangles_[i]) + " of triangle " +
                                std::to_string(i / 3) + " is out of range (" +
                                std::to_string(vertices_.size()) + " vertices)");
                return nullptr;
            }
        if (triangles_.empty()) return nullptr;
        auto s = std::make_shared<Surface>();
        s->vertices.reserve(vertices_.size() * 3);
        for (const Vector3& v : vertices_) s->vertices.insert(s->vertices.end(), {v.x, v.y, v.z});
        s->indices = triangles_;
        // The strides are three ints per triangle and three floats per vertex: a quad has 4
        // vertices and 6 indices, so 2 triangles.
        s->data = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(s->indices.size() / 3), s->indices.data(), static_cast<int>(3 * sizeof(int)),
            static_cast<int>(vertices_.size()), s->vertices.data(), static_cast<int>(3 * sizeof(float)));
        s->shape = std::make_unique<btBvhTriangleMeshShape>(s->data.get(), true);
        surface_ = std::move(s);
    }
    if (!surface_) return nullptr;
    return std::make_unique<ScaledSurface>(surface_, surface_->shape.get(),
                                           btVector3(scale.x, scale.y, scale.z));
}

}  // namespace platform
