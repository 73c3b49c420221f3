/*
 * Shows the driver's notices and applies the XP that goes with them. A gain or loss that finds its
 * kind free takes that kind's flag, changes the XP, plays sound and animation, and starts a timer
 * that clears the flag; one that finds it taken becomes a coroutine that tries again later. The
 * two kinds have separate flags, so a gain and a loss may overlap.
 */
#include "level/MessagePopUp.h"

#include "audio/SoundManager.h"
#include "level/XPHandling.h"
#include "platform/core/Core.h"
#include "platform/ui/Animation.h"

using namespace platform;

namespace game {

namespace {

// Seconds a pop-up stays on screen before the next of its kind may show.
constexpr float kShowSeconds = 3.0f;
// How often a waiting pop-up looks whether its turn has come.
constexpr float kPollSeconds = 0.5f;

// A bad index or an empty Ref gives null, which Show and Play ignore, so an unknown index still
// changes the XP but shows the frame alone.
GameObject* At(const std::vector<Ref<GameObject>>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? list[index].get() : nullptr;
}

void Show(GameObject* g) {
    if (g) g->SetActive(true);
}

void Play(GameObject* g) {
    if (!g) return;
    if (auto* anim = g->GetComponent<Animation>()) anim->Play();
}

}  // namespace

void MessagePopUp::Start() {
    xp = GetComponent<XPHandling>();
    sound = GetComponent<SoundManager>();
}

void MessagePopUp::XPAdd(int index, int value) {
    if (check_add) {
        StartCoroutine(waitForNextAdd(index, value));
        return;
    }
    check_add = true;
    if (xp) xp->UpdateXP(value, 1);
    if (sound) sound->NoticeSound(SoundManager::Notice::XPGain);
    Show(At(positive_points_msg, 0));
    Show(At(positive_points_msg, index));
    Play(At(positive_points_msg, 0));
    Play(At(positive_points_msg, index));
    StartCoroutine(waitAdd());
}

void MessagePopUp::XPSubtract(int index, int value) {
    if (check_subtract) {
        StartCoroutine(waitForNextSubtract(index, value));
        return;
    }
    check_subtract = true;
    if (xp) xp->UpdateXP(value, -1);
    if (sound) sound->NoticeSound(SoundManager::Notice::XPLoss);
    Show(At(negative_points_msg, 0));
    Show(At(negative_points_msg, index));
    Play(At(negative_points_msg, 0));
    Play(At(negative_points_msg, index));
    StartCoroutine(waitSubtract());
}

void MessagePopUp::CashPickup() {
    if (sound) sound->NoticeSound(SoundManager::Notice::Cash);
    Show(cash_message.get());
    Play(cash_message.get());
}

void MessagePopUp::SeatBelt() {
    if (xp) xp->UpdateXP(100, 1);
    if (sound) sound->NoticeSound(SoundManager::Notice::XPGain);
    Show(seat_belt_message.get());
    Play(seat_belt_message.get());
}

void MessagePopUp::WrongDirection() {
    Show(wrongDirection_message.get());
    Play(wrongDirection_message.get());
}

// Only the flag is cleared here; the pop-up's objects are left as they are.
Routine MessagePopUp::waitAdd() {
    co_await WaitSeconds(kShowSeconds);
    check_add = false;
}

Routine MessagePopUp::waitSubtract() {
    co_await WaitSeconds(kShowSeconds);
    check_subtract = false;
}

// With a pop-up shown at 0 s, a gain arriving at 1.2 s shows at about 3.2 s, its first poll after
// the flag clears. Waiters poll independently, so the next one shown is the first to poll, not
// necessarily the first to arrive.
Routine MessagePopUp::waitForNextAdd(int index, int value) {
    while (true) {
        if (!check_add) {
            // No wait lies between the check and this call, so XPAdd shows the pop-up and does not
            // queue it again.
            XPAdd(index, value);
            co_return;
        }
        co_await WaitSeconds(kPollSeconds);
    }
}

Routine MessagePopUp::waitForNextSubtract(int index, int value) {
    while (true) {
        if (!check_subtract) {
            XPSubtract(index, value);
            co_return;
        }
        co_await WaitSeconds(kPollSeconds);
    }
}

}  // namespace game
