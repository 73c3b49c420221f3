/*
 * Converts points between world, viewport and screen pixels, and keeps the screen size that
 * cameras without a target texture draw to. Going out, a world point passes through the view
 * matrix, the projection and the divide by w to reach the viewport, and then through the pixel
 * rect. Coming back, the pixel rect is undone first, and the world point is then built from the
 * frustum's size and the object's transform, without a matrix inverse. Both directions take their
 * opening angle from VerticalFieldOfView, so they agree when the view is narrower than fitAspect.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/RenderScene.h"

namespace platform {

namespace {
int gScreenWidth = 1280;
int gScreenHeight = 720;
}  // namespace

Camera* Camera::main() {
    return RenderScene::MainCamera();
}

std::vector<Camera*> Camera::allCameras() {
    return RenderScene::Cameras();
}

void Camera::SetScreenSize(int width, int height) {
    // The reset handler is registered once, at the first call; before that the globals still hold
    // the defaults it restores.
    static bool registered = false;
    if (!registered) {
        registered = true;
        ProcessState::OnReset("Camera.screenSize", [] {
            gScreenWidth = 1280;
            gScreenHeight = 720;
        });
    }
    // At least one pixel each way, so a 0 x 0 window cannot lead to a zero-sized screen.
    gScreenWidth = std::max(width, 1);
    gScreenHeight = std::max(height, 1);
}

int Camera::screenWidth() {
    return gScreenWidth;
}
int Camera::screenHeight() {
    return gScreenHeight;
}

int Camera::pixelWidth() const {
    return targetTexture ? targetTexture->width() : gScreenWidth;
}
int Camera::pixelHeight() const {
    return targetTexture ? targetTexture->height() : gScreenHeight;
}

Rect Camera::pixelRect(int targetWidth, int targetHeight) const {
    return {rect.x * targetWidth, rect.y * targetHeight, rect.width * targetWidth,
            rect.height * targetHeight};
}

float Camera::aspect(int targetWidth, int targetHeight) const {
    Rect r = pixelRect(targetWidth, targetHeight);
    // A rect without height counts as square, which avoids a division by zero.
    return r.height > 0.0f ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    // The inverse pose comes first and leaves forward as +Z; the flip then makes it -Z, so a point
    // 5 m ahead gets z = -5. The object's own scale is left out on purpose: it would resize the
    // view.
    return Matrix4x4::Scale({1, 1, -1}) *
           Matrix4x4::TRS(t.position(), t.rotation(), Vector3::one()).inverse();
}

Matrix4x4 Camera::projectionMatrix(float aspectRatio) const {
    if (orthographic) {
        float h = orthographicSize, w = orthographicSize * aspectRatio;
        return Matrix4x4::Ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return Matrix4x4::Perspective(VerticalFieldOfView(aspectRatio), aspectRatio, nearClipPlane, farClipPlane);
}

float Camera::VerticalFieldOfView(float aspectRatio) const {
    if (fitAspect <= 0.0f || aspectRatio <= 0.0f || aspectRatio >= fitAspect) return fieldOfView;
    // The tangent of the half angle times the aspect is the sideways half-width, held here at its
    // fitAspect value. With 60 degrees, fitAspect 1.6 and aspect 0.8, tan 30 = 0.577 doubles to
    // 1.155, which gives about 98 degrees.
    const float halfTan = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f) * fitAspect / aspectRatio;
    return 2.0f * std::atan(halfTan) * Mathf::Rad2Deg;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world, float aspectRatio) const {
    Vector3 view = worldToCameraMatrix().MultiplyPoint3x4(world);
    Vector3 ndc = projectionMatrix(aspectRatio).MultiplyPoint(view);
    // Maps -1..1 to 0..1. View z is negative in front of the camera, so negating it gives metres
    // ahead; points behind come out negative.
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, -view.z};
}

// Built from the frustum's half-size at the given distance rather than by inverting the projection, which
// keeps far points exact.
Vector3 Camera::ViewportToWorldPoint(Vector3 viewport, float aspectRatio) const {
    float d = viewport.z;
    // The half-height grows with distance in perspective and is constant when orthographic.
    float halfH = orthographic ? orthographicSize : d * std::tan(VerticalFieldOfView(aspectRatio) * Mathf::Deg2Rad * 0.5f);
    float halfW = halfH * aspectRatio;
    // Viewport 0.5 maps to 0, the view axis. The object's own space looks along +Z, so d needs no
    // sign flip here.
    Vector3 local{(viewport.x * 2.0f - 1.0f) * halfW, (viewport.y * 2.0f - 1.0f) * halfH, d};
    return transform().position() + transform().rotation() * local;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world, int targetWidth, int targetHeight) const {
    Rect r = pixelRect(targetWidth, targetHeight);
    Vector3 vp = WorldToViewportPoint(world, aspect(targetWidth, targetHeight));
    return {r.x + vp.x * r.width, r.y + vp.y * r.height, vp.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen, int targetWidth, int targetHeight) const {
    Rect r = pixelRect(targetWidth, targetHeight);
    // An empty rect maps to its left or bottom edge instead of dividing by zero.
    float vx = r.width > 0.0f ? (screen.x - r.x) / r.width : 0.0f;
    float vy = r.height > 0.0f ? (screen.y - r.y) / r.height : 0.0f;
    return ViewportToWorldPoint({vx, vy, screen.z}, aspect(targetWidth, targetHeight));
}

Ray Camera::ScreenPointToRay(Vector3 screen, int targetWidth, int targetHeight) const {
    Rect r = pixelRect(targetWidth, targetHeight);
    float vx = r.width > 0.0f ? (screen.x - r.x) / r.width : 0.0f;
    float vy = r.height > 0.0f ? (screen.y - r.y) / r.height : 0.0f;
    // The z passed here is unused: ViewportPointToRay puts in the near plane distance.
    return ViewportPointToRay({vx, vy, 0}, aspect(targetWidth, targetHeight));
}

Ray Camera::ViewportPointToRay(Vector3 viewport, float aspectRatio) const {
    Vector3 nearPoint = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane}, aspectRatio);
    if (orthographic) return Ray(nearPoint, transform().forward());
    // From the eye through the near point; nearClipPlane must not be 0 in perspective, or the two
    // points coincide and leave no direction.
    return Ray(nearPoint, nearPoint - transform().position());
}

}  // namespace platform
