#pragma once
// Makes a water surface seem to flow by scrolling its main texture along x. The offset is taken from the
// clock each frame rather than accumulated, so it never drifts with the frame rate.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Renderer.h"

namespace game {

class Water : public platform::Component {
public:
    // Scroll speed in texture widths per second.
    float scroll_speed = 0.0f;
    // The renderer of this object, found at Start.
    platform::Ref<platform::Renderer> rend;

    // Finds rend on this object.
    void Start() override;
    // Sets rend's main texture offset to (time since launch × scroll_speed, 0).
    void Update() override;
};

}  // namespace game
