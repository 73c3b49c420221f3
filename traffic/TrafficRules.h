#pragma once
// On the bus: judges each stop line the bus leaves. Leaving a line tagged "Green" earns 40 XP, one tagged
// "Red" costs 20 XP; the same line left again in a row is not judged again. A red light never fails the
// level.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class Collider;
}

namespace game {

class MessagePopUp;

class TrafficRules : public platform::Component {
public:
    // The MessagePopUp on "EventHandling", found when the scene starts.
    platform::Ref<MessagePopUp> message;
    // Object name of the last stop line judged; "Null" when the scene starts.
    std::string chowk = "Null";

    // Finds message; chowk = "Null".
    void Start() override;
    // The judgement of a stop line left by any of the bus's volumes.
    void OnTriggerExit(platform::Collider& other) override;
};

}  // namespace game
