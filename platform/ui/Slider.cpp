/*
 * Stores a value, limits it to the range and mirrors it in the anchors of the fill and handle.
 * Setters and pointer input all end in Set, which moves the visuals before it notifies listeners,
 * so a listener sees them already up to date.
 */
#include "platform/ui/Slider.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace platform {

float Slider::value() const {
    // Limits are ordered first, so minValue may exceed maxValue. Clamping again on reading covers
    // limits changed after the value was stored.
    const float lo = std::fmin(minValue, maxValue), hi = std::fmax(minValue, maxValue);
    return Mathf::Clamp(value_, lo, hi);
}

void Slider::setValue(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

float Slider::normalizedValue() const {
    return Mathf::InverseLerp(minValue, maxValue, value());
}
void Slider::setNormalizedValue(float t) {
    setValue(Mathf::Lerp(minValue, maxValue, t));
}

void Slider::Set(float v, bool notify) {
    const float lo = std::fmin(minValue, maxValue), hi = std::fmax(minValue, maxValue);
    const float old = value();
    value_ = Mathf::Clamp(v, lo, hi);
    UpdateVisuals();
    // Compares with the clamped old value, so setting 5 on a 0..1 slider already at 1 stays
    // silent.
    if (notify && value_ != old) onValueChanged.Invoke(value_);
}

void Slider::SetValueFromScreenPoint(Vector2 screenPoint, Vector2 screenSize) {
    if (!IsInteractable()) return;
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    const Rect r = rt->GetScreenRect(screenSize);
    float t = 0.0f;
    switch (direction) {
        case Direction::LeftToRight:
            t = r.width > 0 ? (screenPoint.x - r.x) / r.width : 0.0f;
            break;
        case Direction::RightToLeft:
            // With the left edge at 100 and width 200, a point at x 150 gives 1 - 0.25 = 0.75. A
            // rectangle without width gives 0 instead of dividing by zero.
            t = r.width > 0 ? 1.0f - (screenPoint.x - r.x) / r.width : 0.0f;
            break;
        case Direction::BottomToTop:
            t = r.height > 0 ? (screenPoint.y - r.y) / r.height : 0.0f;
            break;
        case Direction::TopToBottom:
            t = r.height > 0 ? 1.0f - (screenPoint.y - r.y) / r.height : 0.0f;
            break;
    }
    // A drag may leave the rectangle, so positions beyond its ends stop at 0 or 1.
    setNormalizedValue(Mathf::Clamp01(t));
}

void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    // Writes only the coordinate along the slider, leaving the cross-axis anchors as the scene set
    // them.
    auto axis = [&](Vector2& v, float value) { (horizontal ? v.x : v.y) = value; };
    if (RectTransform* fill = fillRect.get()) {
        // At t = 0.3 a reversed fill spans 0.7 to 1, and the handle's two anchors meet at 0.7.
        axis(fill->anchorMin, reversed ? 1.0f - t : 0.0f);
        axis(fill->anchorMax, reversed ? 1.0f : t);
    }
    if (RectTransform* handle = handleRect.get()) {
        const float at = reversed ? 1.0f - t : t;
        axis(handle->anchorMin, at);
        axis(handle->anchorMax, at);
    }
}

void Slider::OnAfterClone(const CloneMap& map) {
    Selectable::OnAfterClone(map);
    map.Remap(fillRect);
    map.Remap(handleRect);
}

}  // namespace platform
