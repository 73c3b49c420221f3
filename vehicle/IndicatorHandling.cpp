/*
 * Detects the bus's turns from its heading, judges them against the indicators and blinks the
 * lamps. The button methods change left_indicator, right_indicator and alert and start blink
 * coroutines, which read the side flags again at the start of each blink. Update reads the same
 * flags when the heading enters a new direction, and adds or subtracts XP through message. The
 * trigger callbacks maintain roads_, which decides whether a turn counts. Start must run first: it
 * finds the vehicle, lamps and sound used elsewhere and sets the direction that the first Update
 * compares with.
 */
#include "vehicle/IndicatorHandling.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "data/DataStorage.h"
#include "level/GameManager.h"
#include "level/MessagePopUp.h"
#include "missions/ObstaclesController.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/vehicle/VehicleController.h"
#include "vehicle/BlinkingEffect.h"
#include "vehicle/DashboardConfig.h"
#include "vehicle/VehicleControl.h"

using namespace platform;

namespace game {

void IndicatorHandling::Start() {
    GameObject* events = GameObject::Find("EventHandling");
    if (events) {
        blinking = events->GetComponent<BlinkingEffect>();
        message = events->GetComponent<MessagePopUp>();
        sound_manager = events->GetComponent<SoundManager>();
    }
    GameObject* bus = GameObject::FindWithTag("Player");
    if (bus) {
        vehicle_controller = bus->GetComponent<VehicleController>();
        m_dashBoardConfig = bus->GetComponentInChildren<DashboardConfig>(true);
    }

    // The lamps are set up in bonus levels too: the school bus's turns in the car park are judged, so its
    // indicators are offered there and have to blink.
    Transform* lights = bus ? bus->transform().Find("Lights") : nullptr;
    if (lights) {
        // Both lists are cleared to null first, so a lamp missing under "Lights" leaves an empty
        // slot that ShowSide and SetLightSource skip.
        indicator_light.assign(2, nullptr);
        indicatorObjects.assign(2, nullptr);
        for (int k = 0; k < 2; ++k) {
            Transform* lamp = lights->GetChild(leftIndex + k);
            if (!lamp) continue;
            indicator_light[static_cast<std::size_t>(k)] = lamp->gameObject()->GetComponent<Renderer>();
            if (Transform* source = lamp->GetChild(0))
                indicatorObjects[static_cast<std::size_t>(k)] = source->gameObject();
        }
        const VehicleControl* control = events ? events->GetComponent<VehicleControl>() : nullptr;
        // The bus's position among its siblings selects its entry in busTextures, so reordering
        // the buses in the scene changes which textures the lamps get. The off and on materials
        // both receive the same pair of images.
        const int index = bus->transform().GetSiblingIndex();
        if (control && index >= 0 && index < static_cast<int>(control->busTextures.size())) {
            const BusTexture& textures = control->busTextures[static_cast<std::size_t>(index)];
            for (const MaterialPtr& m : light_mats) {
                if (!m) continue;
                m->SetTexture(Material::MainTex, textures.baseImage);
                m->SetTexture(Material::BumpMap, textures.normalImage);
            }
        }
    }
    if (DataStorage::bonus_level != -1 && events)
        if (auto* other = events->GetComponent<IndicatorHandling>()) other->setEnabled(false);

    // Taken last, once vehicle_controller is known, so that the heading the bus starts with is not
    // seen as a turn in the first Update.
    currentTurnAngle = GetRequiredAngle();
}

int IndicatorHandling::GetRequiredAngle() {
    const Transform& heading = vehicle_controller ? vehicle_controller->transform() : transform();
    return DirectionOf(heading.eulerAngles().y, currentTurnAngle);
}

// Maps a heading to the first direction whose window holds it. With turnRange 20, a truncated
// heading of 71 to 109 gives 90, while 45 lies in no window and returns current. Keeping the old
// direction between windows means a turn is reported once, on entering the new window, and small
// swings on a diagonal change nothing.
int IndicatorHandling::DirectionOf(float headingDegrees, int current) const {
    const int a = static_cast<int>(headingDegrees);
    for (int d : requiredTurnAngles) {
        bool match;
        if (d != 0) {
            match = d - turnRange < a && a < d + turnRange;
        } else {
            // The window of direction 0 straddles the wrap from 360 to 0, so it is tested as two
            // pieces, each half of turnRange wide: 351 to 359 and 1 to 9 for a turnRange of 20.
            const int h = turnRange / 2;
            match = (360 - h < a && a < 360) || (0 < a && a < h);
        }
        if (match) return d;
    }
    return current;
}

int IndicatorHandling::Classify(int from, int to) {
    auto known = [](int d) { return d == 0 || d == 90 || d == 180 || d == 270; };
    if (!known(from) || !known(to)) return 0;
    // Adding 360 keeps the remainder from going negative. From 270 to 0 gives 90, a right turn;
    // from 0 to 270 gives 270, a left turn. A reversal gives 180 and counts as neither.
    switch ((to - from + 360) % 360) {
        case 90:
            return 1;
        case 270:
            return -1;
        default:
            return 0;
    }
}

void IndicatorHandling::Update() {
    if (!vehicle_controller) return;

    const int now = GetRequiredAngle();
    hasTurnedLeft = false;
    hasTurnedRight = false;
    // The new direction is stored even when the bus is off the road or the change is a reversal,
    // so such a change is used up here and not judged later.
    if (now != currentTurnAngle) {
        const int turn = Classify(currentTurnAngle, now);
        hasTurnedLeft = turn < 0;
        hasTurnedRight = turn > 0;
        currentTurnAngle = now;
    }

    // A road collider that went away without an exit no longer holds the bus on the road.
    std::erase_if(roads_, [](const Ref<Collider>& r) { return !r || !r->isActiveAndEnabled(); });
    isOnTheRoad = !roads_.empty();

    if (!isOnTheRoad) {
        hasTurnedLeft = false;
        hasTurnedRight = false;
    } else if (hasTurnedLeft || hasTurnedRight) {
        // This runs before the speed and pause checks below, so the obstacles follow the new
        // direction even when the turn is not judged. The division turns 0, 90, 180 and 270 into
        // the indices 0 to 3.
        if (GameManager* gm = GameManager::instance.get()) {
            if (gm->m_obstaclesController) gm->m_obstaclesController->ActivateObstacles(currentTurnAngle);
            gm->currentObstacle = currentTurnAngle / 90;
        }
    }

    const float v = vehicle_controller->speed();
    // A turn detected below this speed is dropped, not postponed: currentTurnAngle already holds
    // the new direction, so the next frame sees no change.
    if (-speedRange < v && v < speedRange) return;

    // check is set before wait() starts and blocks both sides until the pause ends, so a second
    // turn within it costs and earns nothing.
    if (hasTurnedLeft && !check) {
        check = true;
        if (left_indicator) {
            UpdateInfo();
        } else if (message) {
            message->XPSubtract(1, 10);
        }
        StartCoroutine(wait());
    }
    if (hasTurnedRight && !check) {
        check = true;
        if (right_indicator) {
            UpdateInfo();
        } else if (message) {
            message->XPSubtract(1, 10);
        }
        StartCoroutine(wait());
    }
}

// Clearing the flags is what ends the blinking: the next BlinkCycle of each side finds its flag
// off and starts no further one.
void IndicatorHandling::UpdateInfo() {
    left_indicator = false;
    right_indicator = false;
    if (sound_manager) sound_manager->IndicatorStop();
    if (blinking) blinking->ButtonBlinking(false, -1);
    if (message) message->XPAdd(1, 20);
}

Routine IndicatorHandling::wait() {
    co_await WaitSeconds(kJudgementPause);
    check = false;
}

void IndicatorHandling::OnTriggerEnter(Collider& other) {
    if (other.gameObject()->layer() != Layers::NameToLayer("Road")) return;
    roads_.emplace_back(&other);
    isOnTheRoad = true;
}

void IndicatorHandling::OnTriggerExit(Collider& other) {
    if (other.gameObject()->layer() != Layers::NameToLayer("Road")) return;
    // Removes a single entry, matching the one added per enter, so other entries still keep the
    // bus on the road.
    auto it = std::find_if(roads_.begin(), roads_.end(), [&](const Ref<Collider>& r) { return r == &other; });
    if (it != roads_.end()) roads_.erase(it);
    isOnTheRoad = !roads_.empty();
}

void IndicatorHandling::ToggleSide(int side) {
    // Must come before the toggle. With the hazards on both flags are true, so toggling directly
    // would switch the pressed side off; Alert() clears both first, and the toggle then switches
    // that side on.
    if (alert) Alert();
    bool& mine = side == 0 ? left_indicator : right_indicator;
    mine = !mine;
    const bool on = mine;
    if (sound_manager) sound_manager->IndicatorStart();
    // Started when switching off as well: BlinkCycle then finds the flag false, darkens the light
    // source and stops the sound.
    StartCoroutine(side == 0 ? BlinkLightLeft() : BlinkLightRight());
    (side == 0 ? right_indicator : left_indicator) = false;
    alert = false;
    // The second argument names the button: 1 for left, 2 for right, and 0 for the hazards in
    // Alert().
    if (blinking) blinking->ButtonBlinking(on, side == 0 ? 1 : 2);
}

void IndicatorHandling::LeftIndicator() {
    ToggleSide(0);
}

void IndicatorHandling::RightIndicator() {
    ToggleSide(1);
}

void IndicatorHandling::Alert() {
    alert = !alert;
    if (!alert) {
        left_indicator = false;
        right_indicator = false;
    } else {
        // Raising both epochs makes cycles still waiting from a single indicator quit after their
        // wait. Without it they would go on beside the two started below, out of step with them.
        ++blinkEpoch_[0];
        ++blinkEpoch_[1];
        left_indicator = true;
        right_indicator = true;
        if (sound_manager) sound_manager->IndicatorStart();
        StartCoroutine(BlinkLightLeft());
        StartCoroutine(BlinkLightRight());
    }
    if (blinking) blinking->ButtonBlinking(alert, 0);
}

Routine IndicatorHandling::BlinkLightLeft() {
    return BlinkCycle(0);
}

Routine IndicatorHandling::BlinkLightRight() {
    return BlinkCycle(1);
}

// Runs one blink and then starts the next as a new coroutine. The side's flag is read only at the
// start, so a blink under way is ended early only by a change of epoch.
Routine IndicatorHandling::BlinkCycle(int side) {
    const int epoch = blinkEpoch_[side];
    SetLightSource(side, false);
    if (!SideOn(side)) {
        if (sound_manager) sound_manager->IndicatorStop();
        co_return;
    }
    if (sound_manager) sound_manager->IndicatorStart();
    co_await WaitSeconds(kBlinkHalfPeriod);
    // The epoch may have changed during the wait. Leaving here, before the lamps are touched or a
    // successor is started, hands the side over to the newer cycle.
    if (epoch != blinkEpoch_[side]) co_return;

    ShowSide(side, true);
    SetLightSource(side, true);
    co_await WaitSeconds(kBlinkHalfPeriod);
    if (epoch != blinkEpoch_[side]) co_return;

    ShowSide(side, false);
    SetLightSource(side, false);
    StartCoroutine(BlinkCycle(side));
}

void IndicatorHandling::ShowSide(int side, bool lit) {
    const std::size_t k = lit ? 1 : 0;
    const MaterialPtr m = k < light_mats.size() ? light_mats[k] : nullptr;
    // The outside lamp and the dashboard lamp are handled independently, so a bus lacking one
    // still blinks the other.
    if (static_cast<std::size_t>(side) < indicator_light.size())
        if (Renderer* lamp = indicator_light[static_cast<std::size_t>(side)].get()) lamp->setMaterial(m);
    if (m_dashBoardConfig) {
        const Ref<GameObject>& dash =
            side == 0 ? m_dashBoardConfig->leftIndicator : m_dashBoardConfig->rightIndicator;
        if (dash)
            if (auto* r = dash->GetComponent<Renderer>()) r->setMaterial(m);
    }
}

void IndicatorHandling::SetLightSource(int side, bool on) {
    if (static_cast<std::size_t>(side) < indicatorObjects.size())
        if (GameObject* source = indicatorObjects[static_cast<std::size_t>(side)].get())
            source->SetActive(on);
}

}  // namespace game
