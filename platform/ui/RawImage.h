#pragma once
// A texture drawn as it is (a downloaded picture, a render target), cut to uvRect.

#include <memory>
#include <string>

#include "platform/ui/Graphic.h"

namespace platform {

class Texture;

class RawImage : public Graphic {
public:
    // Texture name or file path the front-end loads; empty draws a plain rectangle in color.
    std::string texture;
    // A picture already in memory (a decoded download); drawn in place of `texture` when set.
    std::shared_ptr<Texture> picture;
    // The part of the texture shown, in 0..1 texture coordinates.
    Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace platform
