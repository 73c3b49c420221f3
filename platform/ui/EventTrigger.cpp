#include "platform/ui/EventTrigger.h"

namespace platform {

EventTrigger::Entry& EventTrigger::Add(EventTriggerType type,
                                       std::function<void(const PointerEventData&)> fn) {
    triggers.push_back(Entry{type, {}});
    Entry& e = triggers.back();
    if (fn) e.callback.Subscribe(std::move(fn));
    return e;
}

void EventTrigger::PointerDown(const PointerEventData& data) {
    Run(EventTriggerType::PointerDown, data);
}
void EventTrigger::Drag(const PointerEventData& data) {
    Run(EventTriggerType::Drag, data);
}
void EventTrigger::PointerUp(const PointerEventData& data) {
    Run(EventTriggerType::PointerUp, data);
}

void EventTrigger::Run(EventTriggerType type, const PointerEventData& data) {
    if (!isActiveAndEnabled()) return;
    // A handler may add entries (a listener attached during a press); run only those present at the start.
    const std::size_t n = triggers.size();
    for (std::size_t i = 0; i < n && i < triggers.size(); ++i)
        if (triggers[i].eventID == type) triggers[i].callback.Invoke(data);
}

}  // namespace platform
