#include "app/MinimapView.h"

#include <cmath>

#include "level/GameManager.h"
#include "level/MapView.h"
#include "platform/core/Core.h"
#include "platform/minimap/Minimap.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/render/Texture.h"
#include "platform/render/gl/GlRenderer.h"

namespace game {

using platform::Camera;
using platform::GameObject;
using platform::Vector3;

namespace {
constexpr float kHeight = 400.0f;  // metres above the target: above every building
}

void MinimapView::Prepare(const platform::Minimap* shown) {
    ++frames_;
    covers_ = false;
    shown_ = shown != nullptr;
    Camera* cam = object_ ? object_->GetComponent<Camera>() : nullptr;
    if (!shown) {
        if (cam) cam->setEnabled(false);
        return;
    }
    // The full map of the outside views gets the larger picture; the small map and the cabin display's the
    // small one.
    const game::GameManager* gm = GameManager::instance.get();
    const bool full = platform::Minimap::isFullScreen && gm && gm->minimapUI &&
                      gm->minimapUI->renderMode == platform::RenderMode::ScreenSpaceOverlay;
    if (full)
        if (const MapView* view = gm->minimapUI->GetComponentInParent<MapView>())
            covers_ = view->isOpen() && view->view && view->view->activeInHierarchy();
    if (!cam) {
        if (!target_) target_ = platform::Texture::CreateRenderTarget(kTextureName, kSize, kSize);
        GameObject* g = GameObject::Create("MinimapCamera");
        cam = g->AddComponent<Camera>();
        cam->orthographic = true;
        cam->clearFlags = Camera::ClearFlags::SolidColor;
        cam->backgroundColor = {0.36f, 0.45f, 0.34f, 1.0f};
        cam->depth = -10.0f;
        cam->nearClipPlane = 1.0f;
        cam->farClipPlane = kHeight + 200.0f;
        cam->cullingMask = ~(1 << platform::Layers::NameToLayer("UI"));
        cam->targetTexture = target_;
        object_ = g;
        frames_ = 1;  // draws at once
    }
    // Without a target the map shows its last placement, and so does the camera: it stays where it is.
    if (GameObject* t = shown->target.get()) {
        float heading = 0.0f;
        const Vector3 f = t->transform().forward();
        if (shown->rotateWithTarget && (std::fabs(f.x) > 1e-6f || std::fabs(f.z) > 1e-6f))
            heading = std::atan2(f.x, f.z) / platform::Mathf::Deg2Rad;
        object_->transform().setPosition(t->transform().position() + Vector3{0.0f, kHeight, 0.0f});
        object_->transform().setRotation(platform::Quaternion::Euler(90.0f, heading, 0.0f));
    }
    if (full != full_) {
        full_ = full;
        if (full && !fullTarget_)
            fullTarget_ = platform::Texture::CreateRenderTarget(kFullTextureName, kFullSize, kFullSize);
        cam->targetTexture = full ? fullTarget_ : target_;
        frames_ = 1;  // the new picture draws at once
    }
    cam->orthographicSize = 0.5f * (shown->range() > 0.0f ? shown->range() : 1.0f);
    // A first part whose rest was not drawn on the frame after it is finished by a whole picture now.
    if (begun_ && frames_ % kEvery != 1) frames_ = 1;
    const bool draws = frames_ % kEvery == 1;
    cam->setEnabled(draws);
    if (draws) {
        ++pictures_;
        begun_ = false;
    }
}

void MinimapView::DrawAhead(platform::GlRenderer& renderer) {
    Camera* cam = object_ ? object_->GetComponent<Camera>() : nullptr;
    if (!cam || !shown_ || (frames_ + 1) % kEvery != 1) return;
    renderer.BeginPicture(*cam, kFirstPart);
    begun_ = true;
}

unsigned MinimapView::Texture(const platform::GlRenderer& renderer) const {
    return renderer.TextureHandleByName(full_ ? kFullTextureName : kTextureName);
}

}  // namespace game
