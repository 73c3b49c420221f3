#pragma once
// A control for a value between minValue and maxValue (0..1 by default). A finger pressed on the slider
// moves the value to the point under it and drags it along. onValueChanged fires when the value changes,
// never when it is set to what it already is. The optional fill and handle rectangles follow the value
// (their anchors are set from normalizedValue) so the front-end draws them where they belong.

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/ui/Selectable.h"

namespace platform {

class RectTransform;

class Slider : public Selectable {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float minValue = 0.0f;
    float maxValue = 1.0f;
    Direction direction = Direction::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Event<float> onValueChanged;

    // The value, within minValue..maxValue.
    float value() const;
    // Sets the value (clamped) and fires onValueChanged when it changed.
    void setValue(float v);
    // Sets the value (clamped) without firing onValueChanged.
    void SetValueWithoutNotify(float v);
    // Where the value lies between minValue and maxValue, 0..1.
    float normalizedValue() const;
    void setNormalizedValue(float t);

    // A finger at a screen point (on a screen of screenSize pixels) sets the value from its place along the
    // slider's rectangle, as the event system does on press and drag; ignored when not interactable.
    void SetValueFromScreenPoint(Vector2 screenPoint, Vector2 screenSize);

    void OnAfterClone(const CloneMap& map) override;

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    float value_ = 0.0f;
};

}  // namespace platform
