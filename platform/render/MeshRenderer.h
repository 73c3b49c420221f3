#pragma once
// Draws the mesh of its object's MeshFilter with its materials. A mesh has one triangle list, so each
// material in the list draws the whole mesh, in order (a second material is an overlay).

#include <memory>

#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace platform {

class MeshRenderer : public Renderer {
public:
    // The shared mesh of the object's MeshFilter, or nullptr.
    std::shared_ptr<Mesh> mesh() const;
    Bounds localBounds() const override;
};

}  // namespace platform
