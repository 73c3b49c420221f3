#include "traffic/Water.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace game {

void Water::Start() {
    rend = GetComponent<platform::Renderer>();
}

void Water::Update() {
    // A surface without a renderer or material has nothing to scroll; skip it rather than fault every frame.
    if (!rend) return;
    auto material = rend->material();
    if (!material) return;
    material->setMainTextureOffset(platform::Vector2(platform::Time::time() * scroll_speed, 0.0f));
}

}  // namespace game
