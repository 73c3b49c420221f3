/*
 * Works out the player's next task each frame and writes it, with a hint for controls not yet
 * used. Update takes a snapshot through Read, compares it with the last frame's flags to see which
 * hints have just been fulfilled, then turns it into a Step, and the Step into words and a hint
 * name. Hints are marked before the text is chosen, so a fulfilled one disappears in the same
 * frame.
 */
#include "level/ObjectiveLine.h"

#include <cmath>

#include "data/DataStorage.h"
#include "level/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/settings/KeyValueStore.h"
#include "platform/ui/Text.h"
#include "vehicle/VehicleControl.h"

using namespace platform;

namespace game {

// The order is the priority. A door button on screen beats pickDropTime, so the wait text shows
// only while neither door is offered; a bonus level asks for parking even with the engine off.
ObjectiveLine::Step ObjectiveLine::StepFor(const State& s) {
    if (s.panelShown || s.freeMode) return Step::None;
    if (s.bonusLevel) return Step::Park;
    if (s.openOffered) return Step::OpenDoors;
    if (s.closeOffered) return Step::CloseDoors;
    if (s.pickDropTime) return Step::WaitForPassengers;
    return s.engineRunning ? Step::DriveToStop : Step::StartEngine;
}

std::string ObjectiveLine::TextFor(Step step, int stopsServed) {
    switch (step) {
        case Step::StartEngine:
            return "Start the engine";
        case Step::DriveToStop:
            return "Drive to Stop " + std::to_string(stopsServed + 1);
        case Step::OpenDoors:
            return "Open the doors";
        case Step::WaitForPassengers:
            return "Wait for the passengers";
        case Step::CloseDoors:
            return "Close the doors";
        case Step::Park:
            return "Park in the marked bay";
        case Step::None:
            break;
    }
    return "";
}

std::string ObjectiveLine::HintFor(Step step) {
    switch (step) {
        case Step::StartEngine:
            return "engine";
        case Step::DriveToStop:
        case Step::Park:
            return "drive";
        case Step::OpenDoors:
            return "open";
        case Step::CloseDoors:
            return "close";
        default:
            return "";
    }
}

bool ObjectiveLine::HintDone(const std::string& hint) {
    // The hint's name is part of the stored key, for example "HintDonedrive", so renaming a hint
    // would make it appear again for players who had finished it.
    return KeyValueStore::Current().GetInt("HintDone" + hint) != 0;
}

void ObjectiveLine::MarkHintDone(const std::string& hint) {
    // Update asks for this every frame while the bus is moving; the check limits it to one write.
    if (HintDone(hint)) return;
    KeyValueStore::Current().SetInt("HintDone" + hint, 1);
}

namespace {
std::string OnScreen(const std::string& hint) {
    if (hint == "engine") return "Tap ENGINE to start";
    if (hint == "drive") return "Hold GO to drive, < and > to steer, BRAKE to slow";
    if (hint == "open") return "Tap OPEN DOORS";
    if (hint == "close") return "Tap CLOSE DOORS";
    return "";
}
bool Shown(const Ref<GameObject>& g) {
    // The button counts only if its parents are active too; an unset one counts as not offered.
    return g && g->activeInHierarchy();
}
}  // namespace

ObjectiveLine::State ObjectiveLine::Read() const {
    State s;
    s.freeMode = DataStorage::current_mode != 0;
    s.bonusLevel = DataStorage::bonus_level != -1;
    s.stopsServed = DataStorage::count_stop;
    // Without a GameManager these fields keep their false defaults, so a normal level reads as
    // engine off.
    if (GameManager* gm = GameManager::instance.get()) {
        s.engineRunning = gm->hasEngineStarted;
        s.pickDropTime = gm->isPickDropTime;
        if (gm->dialogues)
            for (Transform* panel : gm->dialogues->transform().children())
                s.panelShown = s.panelShown || panel->gameObject()->activeSelf();
    }
    s.openOffered = Shown(openButton);
    s.closeOffered = Shown(closeButton);
    return s;
}

void ObjectiveLine::Update() {
    const State s = Read();
    // What the player has done once: started the engine, got the bus moving, worked each door.
    if (s.engineRunning && !wasRunning_) MarkHintDone("engine");
    // The absolute value lets reversing count as driving; the speed must be above 3, so a slight
    // roll does not.
    if (GameManager* gm = GameManager::instance.get())
        if (gm->vehicle_controller && std::abs(gm->vehicle_controller->getVehicleSpeed()) > 3)
            MarkHintDone("drive");
    // The button's disappearance is taken as the press, but only during pickDropTime; if it
    // vanishes outside that, the hint stays.
    if (wasOpenOffered_ && !s.openOffered && s.pickDropTime) MarkHintDone("open");
    if (wasCloseOffered_ && !s.closeOffered) MarkHintDone("close");
    // Stored only after the comparisons above, which need the previous frame's values.
    wasRunning_ = s.engineRunning;
    wasOpenOffered_ = s.openOffered;
    wasCloseOffered_ = s.closeOffered;

    const Step step = StepFor(s);
    const std::string words = TextFor(step, s.stopsServed);
    if (objective) objective->text = words;
    if (objectiveBox) objectiveBox->SetActive(!words.empty());
    if (hint) {
        const std::string name = HintFor(step);
        std::string line;
        // An empty name covers steps without a control, such as waiting for passengers; the empty
        // line then hides the box.
        if (!name.empty() && !HintDone(name)) line = describeControl ? describeControl(name) : OnScreen(name);
        hint->text = line;
        if (hintBox) hintBox->SetActive(!line.empty());
    }
}

}  // namespace game
