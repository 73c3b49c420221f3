/*
 * Turns the first finger's movement into limited look angles and puts the main camera on this
 * object each frame. The drag is scaled, smoothed into smoothV and summed in mouseLook, whose y
 * tilts this object and x turns its parent. A touch that pressed a control is kept out of the look
 * through isPointerUp, which a listener hung on that control sets again.
 */
#include "vehicle/CameraCabin.h"

#include "platform/core/Core.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/EventTrigger.h"

using namespace platform;

namespace game {

void CameraCabin::Update() {
    Camera* camera = Camera::main();
    if (!camera) return;

    Vector2 d{0.0f, 0.0f};
    // A frame without touches also ends a press, even if no pointer-up event arrived.
    if (Input::touchCount() == 0) isPointerUp = true;
    if (Input::touchCount() > 0) {
        const Touch touch = Input::GetTouch(0);
        if (touch.phase != TouchPhase::Stationary && !IsPointerOverControl()) d = touch.deltaPosition;
    }

    d = d * 0.1f;
    d.x *= sensiticity * smoothing;
    d.y *= sensiticity * smoothing;

    // With the defaults a first drag of 10 gives a target of 3, of which a third, 1 degree, is
    // applied this frame. smoothing is a divisor, so it must not be 0.
    smoothV.x = Mathf::Lerp(smoothV.x, d.x, 1.0f / smoothing);
    smoothV.y = Mathf::Lerp(smoothV.y, d.y, 1.0f / smoothing);
    mouseLook += smoothV;
    // Limiting the stored sum, not just the rotation, makes a drag back from a limit act at once.
    mouseLook.y = Mathf::Clamp(mouseLook.y, minY, maxY);
    mouseLook.x = Mathf::Clamp(mouseLook.x, minX, maxX);

    transform().setLocalRotation(Quaternion::AngleAxis(-mouseLook.y, Vector3::right()));
    if (Transform* parent = transform().parent())
        parent->setLocalRotation(Quaternion::AngleAxis(mouseLook.x, Vector3::up()));

    // Comes after both rotations, since the parent's turn also changes this object's world
    // placement.
    camera->transform().SetPositionAndRotation(transform().position(), transform().rotation());
}

void CameraCabin::OnDisable() {
    Reset();
}

void CameraCabin::Reset() {
    mouseLook = Vector2{0.0f, 0.0f};
}

void CameraCabin::OnPointerUp(const PointerEventData& /*eventData*/) {
    isPointerUp = true;
}

bool CameraCabin::IsPointerOverControl() {
    EventSystem* events = EventSystem::current();
    GameObject* selected = events ? events->currentSelectedGameObject() : nullptr;
    if (!selected) return !isPointerUp;

    bool hooked = false;
    for (auto it = hookedControls_.begin(); it != hookedControls_.end();) {
        if (!*it) {
            it = hookedControls_.erase(it);
            continue;
        }
        if (it->get() == selected) hooked = true;
        ++it;
    }
    if (!hooked) {
        auto* trigger = selected->GetComponent<EventTrigger>();
        if (!trigger) trigger = selected->AddComponent<EventTrigger>();
        // The control may outlive this view.
        Ref<CameraCabin> self(this);
        trigger->Add(EventTriggerType::PointerUp, [self](const PointerEventData& data) {
            if (self) self->OnPointerUp(data);
        });
        // Remembered so that later frames of the same press do not add another listener.
        hookedControls_.emplace_back(selected);
    }
    isPointerUp = false;
    return true;
}

}  // namespace game
