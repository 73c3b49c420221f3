/*
 * Runs the lights as two coroutines that start one another: yellowWait moves green_index on and
 * switches lamps and stop-line tags, and greenWait holds the result. Update shares green_index and
 * check with them to lift the blocker. Awake has to fill m_poles before Start begins the cycle.
 */
#include "traffic/SignalsHandling.h"

#include "platform/core/Transform.h"
#include "platform/render/Renderer.h"

using namespace platform;

namespace game {

void SignalsHandling::Awake() {
    m_poles.clear();
    for (Transform* child : transform().children()) m_poles.emplace_back(child->gameObject());
}

void SignalsHandling::Start() {
    StartCoroutine(yellowWait());
}

void SignalsHandling::Update() {
    if (!check) return;
    if (GameObject* blocker = PoleChild(green_index, kBlocker))
        blocker->transform().Translate(Vector3::up() * kBlockerRise, Transform::Space::Self);
}

GameObject* SignalsHandling::PoleChild(int pole, int child) const {
    if (pole < 0 || pole >= static_cast<int>(m_poles.size())) return nullptr;
    GameObject* p = m_poles[static_cast<std::size_t>(pole)].get();
    if (!p) return nullptr;
    Transform* c = p->transform().GetChild(child);
    return c ? c->gameObject() : nullptr;
}

void SignalsHandling::SetSignalMaterials(int poleIndex, int signalIndex, int materialIndex) {
    GameObject* group = PoleChild(poleIndex, signalIndex);
    // A missing group or a material index outside the list leaves the lamps as they are.
    if (!group || materialIndex < 0 || materialIndex >= static_cast<int>(signals_materials.size())) return;
    const MaterialPtr& m = signals_materials[static_cast<std::size_t>(materialIndex)];
    for (Transform* lamp : group->transform().children())
        for (Renderer* r : lamp->gameObject()->GetComponents<Renderer>()) r->setSharedMaterial(m);
}

Routine SignalsHandling::yellowWait() {
    // Stops the lifting in Update for the amber second; left true, it would raise the incoming
    // pole's blocker early, since green_index moves on below.
    check = false;

    const int outgoing = green_index;
    SetSignalMaterials(outgoing, kGoLamps, kGoDark);
    SetSignalMaterials(outgoing, kAmberLamps, kAmberLit);
    GameObject* blocker = PoleChild(outgoing, kBlocker);
    GameObject* rest = PoleChild(outgoing, kRestMarker);
    // Undoes the whole rise of the green phase, however many frames it added up over.
    if (blocker && rest) blocker->transform().setPosition(rest->transform().position());

    const int poles = static_cast<int>(m_poles.size());
    // With 3 poles the index runs 0, 1, 2, 0; an empty group stays at 0 instead of dividing by
    // zero.
    green_index = poles > 0 ? (green_index + 1) % poles : 0;

    SetSignalMaterials(green_index, kStopLamps, kStopDark);
    SetSignalMaterials(green_index, kAmberLamps, kAmberLit);

    co_await WaitSeconds(kAmberSeconds);

    // Visits every pole, not just the two that change, so the first pass also gives the other
    // poles their red lamps and "Red" tags.
    for (int p = 0; p < poles; ++p) {
        GameObject* line = PoleChild(p, kStopLine);
        if (p == green_index) {
            SetSignalMaterials(p, kGoLamps, kGoLit);
            SetSignalMaterials(p, kStopLamps, kStopDark);
            if (line) line->setTag("Green");
            check = true;
        } else {
            SetSignalMaterials(p, kStopLamps, kStopLit);
            if (line) line->setTag("Red");
        }
    }
    for (int p = 0; p < poles; ++p) SetSignalMaterials(p, kAmberLamps, kAmberDark);

    // Hands over to a new coroutine and ends, so each phase is a fresh run.
    StartCoroutine(greenWait(kGreenSeconds));
}

Routine SignalsHandling::greenWait(float wait) {
    co_await WaitSeconds(wait);
    StartCoroutine(yellowWait());
}

}  // namespace game
