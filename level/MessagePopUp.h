#pragma once
// The short pop-ups that tell the driver an action earned or cost XP, applying the change when the pop-up
// shows. Gains and losses each show one at a time for 3 s; one that arrives meanwhile waits, polling every
// 0.5 s. The cash, seat-belt and wrong-direction notices bypass the queues.
//
// Gain indices: 1 indicator used, 2 green light, 3 stop served or parked. Loss indices: 1 no indicator,
// 2 red light, 3 collision.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace platform {
class GameObject;
}

namespace game {

class SoundManager;
class XPHandling;

class MessagePopUp : public platform::Component {
public:
    platform::Ref<XPHandling> xp;
    // The effects on the same object: each notice is heard as it shows.
    platform::Ref<SoundManager> sound;
    // [0] the frame of every gain pop-up, [1] to [3] the texts of the gains; each with an animation.
    std::vector<platform::Ref<platform::GameObject>> positive_points_msg;
    // [0] the frame of every loss pop-up, [1] to [3] the texts of the losses; each with an animation.
    std::vector<platform::Ref<platform::GameObject>> negative_points_msg;
    platform::Ref<platform::GameObject> cash_message;
    platform::Ref<platform::GameObject> seat_belt_message;
    platform::Ref<platform::GameObject> wrongDirection_message;
    // A gain / loss pop-up is on screen.
    bool check_add = false;
    bool check_subtract = false;

    // Finds XPHandling and SoundManager on the same object.
    void Start() override;

    // Shows gain pop-up index and adds value XP, or queues it behind the one on screen.
    void XPAdd(int index, int value);
    // Shows loss pop-up index and subtracts value XP, or queues it.
    void XPSubtract(int index, int value);
    // Cash picked up.
    void CashPickup();
    // Seat belt fastened: +100 XP and its notice at once.
    void SeatBelt();
    // Entered a stop bay facing the wrong way.
    void WrongDirection();
    // 3 s after a pop-up shows, its kind is free again.
    platform::Routine waitAdd();
    platform::Routine waitSubtract();
    // One waiting pop-up: shown as soon as a poll (every 0.5 s) finds its kind free.
    platform::Routine waitForNextAdd(int index, int value);
    platform::Routine waitForNextSubtract(int index, int value);
};

}  // namespace game
