#pragma once
// The gear lever of the lever scheme: a knob the player drags along its slot between two detents, drive
// (D, at the bottom) and reverse (R, at the top). Dragged into a detent it clicks in at once; let go
// anywhere, it settles into the nearer one. Each click into the other detent is a lever move of
// VehicleControl (GearInput), so the demand changes with the next accelerator press as for any lever
// move. The D and R marks beside the slot move the lever there with a tap. The lever always shows the gear
// VehicleControl holds, so a gear chosen elsewhere (the scheme choice puts it in D) moves it too.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {
class RectTransform;
struct PointerEventData;
}  // namespace platform

namespace game {

class VehicleControl;

class GearLever : public platform::Component {
public:
    // Where the knob's centre stands in each detent, as a fraction of the slot's height from its bottom.
    static constexpr float kDriveAt = 0.2f;
    static constexpr float kReverseAt = 0.8f;
    // The last part of the travel at either end that clicks the lever into that detent.
    static constexpr float kClickIn = 0.15f;
    // Travel per second of the knob settling into its detent.
    static constexpr float kSettleSpeed = 6.0f;

    // The knob, a child of this object's rectangle (the slot).
    platform::Ref<platform::RectTransform> knob;
    platform::Ref<VehicleControl> vehicle;
    // Knob travel: 0 in D, 1 in R.
    float travel = 0.0f;
    bool held = false;

    // Hangs the pointer handlers on the slot.
    void Start() override;
    // Settles the knob toward the detent of the gear held while it is not dragged, and places it.
    void Update() override;

    // Pointer handlers of the slot.
    void PressEvent(const platform::PointerEventData& data);
    void DragEvent(const platform::PointerEventData& data);
    void ReleaseEvent(const platform::PointerEventData& data);
    // The lever moved into a detent: 1 drive, -1 reverse (the D and R marks).
    void MoveTo(int gear);

    // The gear VehicleControl holds now (1 drive unless reverse is chosen).
    int Gear() const;

private:
    // Travel under a screen point.
    float TravelAt(platform::Vector2 screenPoint) const;
    void Follow(platform::Vector2 screenPoint);
    void Place();
    int finger_ = 0;
    float grab_ = 0.0f;  // travel minus the finger's travel, kept while dragging
};

}  // namespace game
