#pragma once
// One vehicle's body textures: the light meshes of the bus are dressed with them so lamps and body match.

#include <memory>

#include "platform/render/Texture.h"

namespace game {

struct BusTexture {
    // Base colour picture, for the material slot "_MainTex".
    std::shared_ptr<platform::Texture> baseImage;
    // Normal map, for the material slot "_BumpMap".
    std::shared_ptr<platform::Texture> normalImage;
};

}  // namespace game
