/*
 * Looks the mesh up through the object's MeshFilter on each call, so a replaced mesh shows at
 * once; without one, bounds are default.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/render/MeshFilter.h"

namespace platform {

std::shared_ptr<Mesh> MeshRenderer::mesh() const {
    MeshFilter* f = GetComponent<MeshFilter>();
    return f ? f->sharedMesh() : nullptr;
}

Bounds MeshRenderer::localBounds() const {
    auto m = mesh();
    return m ? m->bounds() : Bounds{};
}

}  // namespace platform
