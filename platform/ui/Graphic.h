#pragma once
// Something a widget draws: the base of Image, RawImage and Text. It is drawn while it is enabled, its
// object is active and its canvas is visible. A raycast target takes the pointer: it blocks what lies under
// it and hands presses to the nearest widget on its object or above it (a button's picture or label).

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class RectTransform;

class Graphic : public Component {
public:
    // Tint and opacity (alpha 0 is invisible but still takes the pointer when it is a raycast target).
    Color color = Color::white();
    bool raycastTarget = true;

    // The widget's RectTransform, or nullptr when its object has none.
    RectTransform* rectTransform() const;
    // Changes only the alpha of color.
    void SetAlpha(float alpha) { color.a = alpha; }
};

}  // namespace platform
