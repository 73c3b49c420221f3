/*
 * Scores a stop line by the tag it carries at the moment the bus leaves it, with chowk remembering
 * the last one judged.
 */
#include "traffic/TrafficRules.h"

#include "level/MessagePopUp.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

using namespace platform;

namespace game {

void TrafficRules::Start() {
    if (GameObject* events = GameObject::Find("EventHandling"))
        message = events->GetComponent<MessagePopUp>();
    chowk = "Null";
}

void TrafficRules::OnTriggerExit(Collider& other) {
    GameObject* line = other.gameObject();
    // Triggers with neither tag leave chowk alone, so only another judged line makes this one
    // count again.
    if (line->name() == chowk) return;
    if (line->CompareTag("Green")) {
        if (message) message->XPAdd(2, 40);
        chowk = line->name();
    } else if (line->CompareTag("Red")) {
        if (message) message->XPSubtract(2, 20);
        chowk = line->name();
    }
}

}  // namespace game
