#pragma once
// Hangs a touch control's three pointer handlers (PressEvent, DragEvent, ReleaseEvent) on the event trigger
// of the widget it is worked by, adding the trigger when the widget has none. The handlers hold the
// control by Ref, so a control that goes first leaves them doing nothing.

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/EventTrigger.h"

namespace game {

template <class Control>
void HangPointerHandlers(platform::GameObject& widget, Control* control) {
    using platform::EventTriggerType;
    using platform::PointerEventData;
    auto* trigger = widget.GetComponent<platform::EventTrigger>();
    if (!trigger) trigger = widget.AddComponent<platform::EventTrigger>();
    platform::Ref<Control> self(control);
    trigger->Add(EventTriggerType::PointerDown, [self](const PointerEventData& d) {
        if (self) self->PressEvent(d);
    });
    trigger->Add(EventTriggerType::Drag, [self](const PointerEventData& d) {
        if (self) self->DragEvent(d);
    });
    trigger->Add(EventTriggerType::PointerUp, [self](const PointerEventData& d) {
        if (self) self->ReleaseEvent(d);
    });
}

}  // namespace game
