/*
 * Converts a finger's height on the slot into knob travel and travel into gear changes. Press,
 * drag and release all pass through Follow, while Update settles the knob whenever it is not held.
 * The gear itself stays in VehicleControl and is read back through Gear().
 */
#include "vehicle/GearLever.h"

#include <cmath>

#include "platform/core/Core.h"
#include "platform/input/Screen.h"
#include "platform/ui/UI.h"
#include "vehicle/PointerHandlers.h"
#include "vehicle/VehicleControl.h"

using namespace platform;

namespace game {

namespace {
// A press this close to the knob (in travel) grabs it where it is; further away the knob jumps there.
constexpr float kGrabReach = 0.2f;
}  // namespace

void GearLever::Start() {
    HangPointerHandlers(*gameObject(), this);
    // Starts in the detent of the current gear, so the knob does not slide there at first.
    travel = Gear() == -1 ? 1.0f : 0.0f;
    Place();
}

int GearLever::Gear() const {
    return vehicle && vehicle->gear_value == -1 ? -1 : 1;
}

float GearLever::TravelAt(Vector2 p) const {
    const auto* slot = GetComponent<RectTransform>();
    if (!slot) return travel;
    const Rect r = slot->GetScreenRect(Screen::size());
    if (r.height <= 0.0f) return travel;
    const float y = (p.y - r.y) / r.height;
    // Halfway up the slot, (0.5 - 0.2) / 0.6 gives travel 0.5.
    return Mathf::Clamp((y - kDriveAt) / (kReverseAt - kDriveAt), 0.0f, 1.0f);
}

void GearLever::PressEvent(const PointerEventData& data) {
    // A second finger is ignored until the first is released.
    if (held) return;
    held = true;
    finger_ = data.pointerId;
    const float at = TravelAt(data.position);
    // A knob at 0 pressed at 0.15 stores -0.15, so it does not jump.
    grab_ = std::fabs(at - travel) <= kGrabReach ? travel - at : 0.0f;
    Follow(data.position);
}

void GearLever::DragEvent(const PointerEventData& data) {
    if (held && data.pointerId == finger_) Follow(data.position);
}

void GearLever::ReleaseEvent(const PointerEventData& data) {
    if (!held || data.pointerId != finger_) return;
    Follow(data.position);
    held = false;
    // Exactly halfway counts as reverse.
    MoveTo(travel >= 0.5f ? -1 : 1);
}

void GearLever::Follow(Vector2 p) {
    travel = Mathf::Clamp(TravelAt(p) + grab_, 0.0f, 1.0f);
    // Between travel 0.15 and 0.85 the gear stays unchanged while dragging.
    if (travel >= 1.0f - kClickIn && Gear() != -1) MoveTo(-1);
    if (travel <= kClickIn && Gear() != 1) MoveTo(1);
    Place();
}

void GearLever::MoveTo(int gear) {
    // Passes on real changes only, so a repeated choice sends no lever move.
    if (vehicle && gear != Gear()) vehicle->GearInput(gear);
}

void GearLever::Update() {
    if (!held)
        travel = Mathf::MoveTowards(travel, Gear() == -1 ? 1.0f : 0.0f, kSettleSpeed * Time::deltaTime());
    Place();
}

void GearLever::Place() {
    if (!knob) return;
    const float y = kDriveAt + (kReverseAt - kDriveAt) * travel;
    knob->anchorMin = {0.5f, y};
    knob->anchorMax = {0.5f, y};
    knob->anchoredPosition = {0.0f, 0.0f};
}

}  // namespace game
