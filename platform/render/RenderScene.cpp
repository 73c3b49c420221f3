#include "platform/render/RenderScene.h"

#include "platform/core/GameObject.h"

namespace platform {

std::vector<RenderScene::Item> RenderScene::Renderers(int layerMask) {
    std::vector<Item> out;
    for (Renderer* r : FindObjectsOfType<Renderer>()) {
        int layer = r->gameObject()->layer();
        if (layer < 0 || layer > 31 || !(static_cast<unsigned>(layerMask) & (1u << layer))) continue;
        out.push_back({r, r->localToWorldMatrix(), layer});
    }
    return out;
}

std::vector<Light*> RenderScene::Lights() {
    return FindObjectsOfType<Light>();
}

}  // namespace platform
