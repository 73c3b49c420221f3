#pragma once
// The cross-promotion pieces a screen is built with: the downloader (one for the whole run, kept across
// scene loads) and the picture button with the screen's CPObj, which shows the button at its place while it
// is active.

#include <string>

#include "platform/core/Core.h"
#include "scenes/SceneKit.h"

namespace game {

class CrossPromotionBuilder {
public:
    // The downloader with its calendar check, unless one is already live. Returns it, or nullptr.
    static platform::GameObject* AddDownloader();
    // The button (hidden until a picture is loaded) on canvas, and the CPObj that puts it at a place of size
    // hanging from anchor; moreapp (optional) is the screen's own more-apps button it stands in for. Returns
    // the CPObj.
    static platform::GameObject* AddButton(platform::Transform* canvas, SceneKit::Anchor anchor,
                                           platform::Vector2 offset, platform::Vector2 size,
                                           platform::GameObject* moreapp = nullptr, float waitTime = 0.5f);
};

}  // namespace game
