#pragma once
// A picture from the game's sprite set, drawn over the widget's rectangle and tinted by color. A filled image
// shows only the part fillAmount (0..1) of the picture: a bar growing from fillOrigin, or a pie turning from
// fillOrigin in the fillClockwise sense.

#include <string>

#include "platform/ui/Graphic.h"

namespace platform {

class Image : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    // Fill origins: Horizontal 0 left / 1 right; Vertical 0 bottom / 1 top; radial 0 bottom, 1 right,
    // 2 top, 3 left (Radial90 starts from a corner: 0 lower-left, 1 upper-left, 2 upper-right, 3
    // lower-right).

    // Sprite name in the content's sprite set; empty draws a plain rectangle in color.
    std::string sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    // Keep the sprite's width-to-height ratio inside the rectangle.
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1.
    void setFillAmount(float amount);

private:
    float fillAmount_ = 1.0f;
};

}  // namespace platform
