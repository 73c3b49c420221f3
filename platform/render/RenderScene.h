#pragma once
// What a frame draws, read from the loaded scenes: every renderer that is enabled on an active object, with
// its placement, the lights that are on, and the cameras in drawing order. The pointers stay valid until the
// end of the frame (destroys happen then).

#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Matrix4x4.h"
#include "platform/render/Renderer.h"

namespace platform {

class RenderScene {
public:
    struct Item {
        Renderer* renderer;
        Matrix4x4 localToWorld;
        int layer;
    };
    // Renderers to draw, in creation order, limited to the layers of layerMask (bit n = layer n).
    static std::vector<Item> Renderers(int layerMask = ~0);
    // Lights that are on (enabled, object active).
    static std::vector<Light*> Lights();
    // Cameras that draw, by depth.
    static std::vector<Camera*> Cameras() { return Camera::allCameras(); }
};

}  // namespace platform
