/*
 * Runs a bus stop from the offer of the open-door button to the moment after the doors close.
 * DoorOpen and DoorClose both go through ActiveDoorBtn, which holds the bus on each accepted call
 * and adds effects that depend on the button and on whether it is shown or hidden.
 * DataStorage::count_stop selects the stop to serve and is raised when the doors close. The
 * coroutine wait() then settles what follows.
 */
#include "vehicle/DoorsHandling.h"

#include <string>

#include "data/DataStorage.h"
#include "level/GameManager.h"
#include "level/MessagePopUp.h"
#include "missions/StopHandling.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Animation.h"
#include "platform/vehicle/FollowCamera.h"
#include "vehicle/CameraControl.h"

namespace game {

using platform::GameObject;
using platform::Transform;

namespace {

constexpr float kAfterCloseDelay = 1.5f;
constexpr int kStopXP = 50;
constexpr int kStopMessage = 3;
constexpr int kLevelCompletePanel = 3;

GameObject* Child(GameObject* parent, std::string_view name) {
    if (!parent) return nullptr;
    Transform* t = parent->transform().Find(name);
    return t ? t->gameObject() : nullptr;
}

void PlayBoth(const std::vector<platform::Ref<platform::Animation>>& leaves, const std::string& clip) {
    for (const auto& leaf : leaves)
        if (leaf) leaf->Play(clip);
}

}  // namespace

void DoorsHandling::Start() {
    // Leaving here keeps setUp_ false, which turns later ActiveDoorBtn calls into no-ops.
    if (DataStorage::bonus_level != -1) return;
    GameObject* bus = GameObject::FindWithTag("Player");
    if (GameObject* doors = Child(bus, "Door"))
        for (int i = 0; i < 2; ++i)
            if (Transform* leaf = doors->transform().GetChild(i))
                door[i] = leaf->gameObject()->GetComponent<platform::Animation>();
    manager = GetComponent<GameManager>();
    message = GetComponent<MessagePopUp>();
    fixed_player = Child(bus, "FixedPassenger");
    busStopCamTransform = Child(bus, "BusStopCamTransform");
    setUp_ = true;
}

void DoorsHandling::ActiveDoorBtn(int index, bool value) {
    // Bonus levels have neither doors nor passengers: nothing may be offered there.
    if (!setUp_ || index < 0 || index > 1) return;
    if (index < static_cast<int>(door_btn.size()) && door_btn[index]) door_btn[index]->SetActive(value);
    // Happens for hiding as well as showing, so a caller that wants the bus free must release it
    // afterwards.
    if (manager) manager->PlayerStop(true);

    auto* cameras = GetComponent<CameraControl>();
    if (index == 0) {
        if (manager) {
            manager->isPickDropTime = true;
            // Forced to true before the toggle, so the toggle switches the engine off even if it
            // was not running.
            manager->hasEngineStarted = true;
            manager->ToggleEngine();
        }
        // DoorOpen hides this button with value false, so the XP is given for the offer and not
        // again on opening.
        if (value) {
            if (message) message->XPAdd(kStopMessage, kStopXP);
            if (cameras) {
                if (cameras->inside_view) cameras->inside_view->SetActive(false);
                if (platform::FollowCamera* follow = cameras->camera_view.get()) {
                    follow->setEnabled(true);
                    follow->mode = platform::FollowCamera::SmoothFollow;
                    follow->SetTarget(busStopCamTransform.get());
                }
            }
        }
    }
    // Hiding the close button ends the stop, so the current view replaces the stop camera.
    if (index == 1 && !value && cameras) cameras->SetCamera();
}

void DoorsHandling::DoorOpen() {
    PlayBoth(door, "DoorOpen");
    ActiveDoorBtn(0, false);
    // With count_stop at 2 this looks for "Stop2"; if there is no such object the doors still
    // open.
    if (GameObject* stop = GameObject::Find("Stop" + std::to_string(DataStorage::count_stop))) {
        stop_handling = stop->GetComponent<StopHandling>();
        if (stop_handling) stop_handling->CivilianMove();
    }
}

void DoorsHandling::DoorClose() {
    PlayBoth(door, "DoorClose");
    ActiveDoorBtn(1, false);
    // Must follow ActiveDoorBtn, which has just held the bus again.
    if (manager) manager->PlayerStop(false);
    // Raised before wait() starts, so the coroutine sees the number of stops already served.
    ++DataStorage::count_stop;
    StartCoroutine(wait());
}

platform::Routine DoorsHandling::wait() {
    co_await platform::WaitSeconds(kAfterCloseDelay);
    // Read after the delay, so a level completed during those 1.5 s still opens the panel.
    if (DataStorage::level_complete) {
        if (manager) manager->ActivePanel(kLevelCompletePanel);
    } else if (manager) {
        manager->isPickDropTime = false;
        if (manager->engine_start)
            if (auto* blink = manager->engine_start->GetComponent<platform::Animation>())
                blink->setEnabled(true);
    }
    // The count is 1 only after the first stop when counting starts at 0.
    if (DataStorage::count_stop == 1 && fixed_player) fixed_player->SetActive(true);
}

}  // namespace game
