#pragma once
// A view into the scene. The camera looks along its object's forward (+Z) axis with its up (+Y) axis up.
// Screen points are pixels from the bottom-left corner of the screen (or of the target texture), y up, with
// z the distance in metres in front of the camera. Viewport points are the same in 0..1 over the camera's
// rect. The rect is the part of the screen the camera draws into, in 0..1 from the bottom-left corner.
// Cameras draw in order of depth, lowest first; a camera with a target texture draws into it (the minimap)
// instead of the screen.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Matrix4x4.h"
#include "platform/render/Texture.h"

namespace platform {

class Camera : public Component {
public:
    enum class ClearFlags { Skybox, SolidColor, Depth, Nothing };

    // Vertical field of view in degrees (perspective only).
    float fieldOfView = 60.0f;
    // On a view narrower than this aspect (width / height) the sideways view of this aspect is kept and the
    // vertical one widens, so a tall window sees more sky and road rather than a closer scene. 0 = off.
    float fitAspect = 0.0f;
    // The vertical field of view in degrees used for a view of this aspect.
    float VerticalFieldOfView(float aspect) const;
    // Clip distances in metres.
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    ClearFlags clearFlags = ClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 0.0f};
    // Draw order among cameras, lowest first.
    float depth = 0.0f;
    // Viewport in 0..1 from the bottom-left corner.
    Rect rect{0, 0, 1, 1};
    bool orthographic = false;
    // Half the view's height in metres (orthographic only).
    float orthographicSize = 5.0f;
    // Layers drawn (bit n = layer n).
    int cullingMask = ~0;
    // Draw into this render target (Texture::CreateRenderTarget) instead of the screen; nullptr = the screen.
    std::shared_ptr<Texture> targetTexture;

    // The first enabled camera on an active object tagged "MainCamera", or nullptr.
    static Camera* main();
    // Every enabled camera on an active object, by depth (equal depths in creation order).
    static std::vector<Camera*> allCameras();
    // Size of the screen in pixels, set by the front-end (1280 x 720 until then).
    static void SetScreenSize(int width, int height);
    static int screenWidth();
    static int screenHeight();

    // Size of what the camera draws into: its target texture, or the screen; then its rect in pixels.
    int pixelWidth() const;
    int pixelHeight() const;
    Rect pixelRect(int targetWidth, int targetHeight) const;
    // Width / height of the camera's rect on a target of that size.
    float aspect(int targetWidth, int targetHeight) const;

    // World to view space (camera at the origin looking down -Z, as OpenGL expects).
    Matrix4x4 worldToCameraMatrix() const;
    // View to clip space for the given aspect ratio.
    Matrix4x4 projectionMatrix(float aspect) const;

    // World point to viewport (0..1 over the rect) and back; z is metres in front of the camera.
    Vector3 WorldToViewportPoint(Vector3 world, float aspect) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport, float aspect) const;
    // World point to screen pixels on a target of the given size, and back.
    Vector3 WorldToScreenPoint(Vector3 world, int targetWidth, int targetHeight) const;
    Vector3 ScreenToWorldPoint(Vector3 screen, int targetWidth, int targetHeight) const;
    // Ray from the near plane through a screen point (along the view direction when orthographic).
    Ray ScreenPointToRay(Vector3 screen, int targetWidth, int targetHeight) const;
    Ray ViewportPointToRay(Vector3 viewport, float aspect) const;
    // The same on the camera's own target (pixelWidth x pixelHeight).
    Vector3 WorldToScreenPoint(Vector3 world) const {
        return WorldToScreenPoint(world, pixelWidth(), pixelHeight());
    }
    Vector3 ScreenToWorldPoint(Vector3 screen) const {
        return ScreenToWorldPoint(screen, pixelWidth(), pixelHeight());
    }
    Ray ScreenPointToRay(Vector3 screen) const {
        return ScreenPointToRay(screen, pixelWidth(), pixelHeight());
    }
};

}  // namespace platform
