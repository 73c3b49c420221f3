#pragma once
// A label drawn inside the widget's rectangle.

#include <string>

#include "platform/ui/Graphic.h"

namespace platform {

// clang-format off
enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};
// clang-format on

class Text : public Graphic {
public:
    // "\n" breaks lines.
    std::string text;
    // Height in reference pixels.
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
};

}  // namespace platform
