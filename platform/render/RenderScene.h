#pragma once
// What a frame draws, read from the loaded scenes: every renderer that is enabled on an active object, with
// its placement, the lights that are on, and the cameras in drawing order. The pointers stay valid until the
// end of the frame (destroys happen then).
//
// The lists are gathered from the objects only when an object or component is made, destroyed or moved to
// another parent, or an object is activated or deactivated (the object model's versions); every other frame
// reuses them and reads just what changes anyway (enabled flags, layers, depths, tags, and the placement of
// what moved).

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Matrix4x4.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace platform {

class LineRenderer;
class MeshFilter;
class MeshRenderer;
class Occluder;

class RenderScene {
public:
    struct Item {
        Renderer* renderer;
        Matrix4x4 localToWorld;
        int layer;
        // The renderer's kind, found when the lists are gathered: a mesh renderer (with its object's mesh
        // filter, or nullptr) or a line renderer; both nullptr for any other kind.
        MeshRenderer* meshRenderer = nullptr;
        MeshFilter* filter = nullptr;
        LineRenderer* line = nullptr;
        // The mesh a mesh renderer draws; empty for none.
        const std::shared_ptr<Mesh>& mesh() const;
        // Box around the drawn geometry in world space (as Renderer::bounds(), from the placement above).
        Bounds bounds() const;
    };
    // Renderers to draw, in creation order, limited to the layers of layerMask (bit n = layer n).
    static std::vector<Item> Renderers(int layerMask = ~0);
    // The same into out, reusing its storage.
    static void Renderers(std::vector<Item>& out, int layerMask = ~0);
    // Lights that are on (enabled, object active).
    static std::vector<Light*> Lights();
    // Cameras that draw, by depth (equal depths in creation order).
    static std::vector<Camera*> Cameras();
    // The first enabled camera on an active object tagged "MainCamera", or nullptr.
    static Camera* MainCamera();
    // Occluders that are on (enabled, object active), each with its object's renderer (nullptr for none).
    struct Solid {
        Occluder* occluder;
        Renderer* renderer;
    };
    static std::vector<Solid> Occluders();
    // How many times the lists have been gathered from the objects.
    static std::uint64_t gatherCount();
};

}  // namespace platform
