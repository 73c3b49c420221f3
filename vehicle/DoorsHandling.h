#pragma once
// The door sequence at a bus stop, on "EventHandling". Offering the open-door button holds the bus, switches
// the engine off, awards 50 XP and turns the camera to the bus-stop view; opening the doors starts the stop's
// passengers; closing them restores the view, releases the bus and counts the stop, and 1.5 s later either
// the level-complete panel opens or the engine button invites the next leg. Not set up in bonus levels.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace platform {
class Animation;
}

namespace game {

class GameManager;
class MessagePopUp;
class StopHandling;

class DoorsHandling : public platform::Component {
public:
    // [0] the open-door button, [1] the close-door button (set in the scene).
    std::vector<platform::Ref<platform::GameObject>> door_btn =
        std::vector<platform::Ref<platform::GameObject>>(2);
    // The two door leaves: children 0 and 1 of the bus's "Door", each with clips "DoorOpen" and "DoorClose".
    std::vector<platform::Ref<platform::Animation>> door = std::vector<platform::Ref<platform::Animation>>(2);
    // Of the own scene object.
    platform::Ref<GameManager> manager;
    platform::Ref<MessagePopUp> message;
    // The stop being served.
    platform::Ref<StopHandling> stop_handling;
    // The bus's "FixedPassenger": a seated passenger shown once the first stop is served.
    platform::Ref<platform::GameObject> fixed_player;
    // The bus's "BusStopCamTransform": the point the camera follows at a stop (its transform).
    platform::Ref<platform::GameObject> busStopCamTransform;

    // Outside bonus levels: finds the door leaves, the companions and the bus's children above.
    void Start() override;
    // Shows (value true) or hides door button index and applies the stop rules: the bus is held; index 0
    // switches the engine off (and with value true awards 50 XP and turns to the stop camera); index 1 with
    // value false restores the camera view.
    void ActiveDoorBtn(int index, bool value);
    // The open-door button: door leaves open, button hidden, the passengers of "Stop" + count_stop walk.
    void DoorOpen();
    // The close-door button: door leaves close, view restored, bus released, stop counted, then wait().
    void DoorClose();
    // 1.5 s after a door close: the level-complete panel, or the engine button animates; after the first
    // stop the seated passenger shows.
    platform::Routine wait();

private:
    bool setUp_ = false;
};

}  // namespace game
