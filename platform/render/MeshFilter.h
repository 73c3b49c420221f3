#pragma once
// Gives its object a mesh for the object's MeshRenderer to draw. The mesh is shared (several objects may
// draw the same one); mesh() makes this filter's own copy first, so changing it leaves the others alone.

#include <memory>

#include "platform/core/Component.h"
#include "platform/render/Mesh.h"

namespace platform {

class MeshFilter : public Component {
public:
    MeshFilter() = default;
    explicit MeshFilter(std::shared_ptr<Mesh> mesh) : sharedMesh_(std::move(mesh)) {}
    // A copied object shares the mesh; its own copy is made on its first mesh() call.
    MeshFilter(const MeshFilter& o) : Component(o), sharedMesh_(o.sharedMesh_) {}

    const std::shared_ptr<Mesh>& sharedMesh() const { return sharedMesh_; }
    void setSharedMesh(std::shared_ptr<Mesh> m);
    // This filter's own mesh, copied from the shared one on first use; nullptr when there is none.
    std::shared_ptr<Mesh> mesh();
    void setMesh(std::shared_ptr<Mesh> m) { setSharedMesh(std::move(m)); }

private:
    std::shared_ptr<Mesh> sharedMesh_;
    bool owned_ = false;
};

}  // namespace platform
