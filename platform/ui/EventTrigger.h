#pragma once
// Pointer callbacks on any widget (the steering wheel's picture). The event system sends the entries of the
// object a pointer went down on: PointerDown once, Drag for each move while held (wherever the pointer is
// by then), PointerUp when it is lifted. A disabled trigger or one on an inactive object gets nothing.

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/PointerEventData.h"

namespace platform {

enum class EventTriggerType { PointerDown, Drag, PointerUp };

class EventTrigger : public Component {
public:
    struct Entry {
        EventTriggerType eventID = EventTriggerType::PointerDown;
        Event<const PointerEventData&> callback;
    };
    // Entries run in list order; several entries may share a type.
    std::vector<Entry> triggers;

    // Appends an entry of this type calling fn; returns it so more handlers can subscribe.
    Entry& Add(EventTriggerType type, std::function<void(const PointerEventData&)> fn);

    // Run the entries of one type, when the trigger is enabled and its object active.
    void PointerDown(const PointerEventData& data);
    void Drag(const PointerEventData& data);
    void PointerUp(const PointerEventData& data);

private:
    void Run(EventTriggerType type, const PointerEventData& data);
};

}  // namespace platform
