/*
 * Turns the bus's trigger contacts into a delayed level failure or into locking and unlocking an
 * agent area, with LevelFail run later through Invoke and checking the level's state again at that
 * moment.
 */
#include "traffic/CivilianCollision.h"

#include "level/GameManager.h"
#include "missions/AgentsAreaController.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/vehicle/VehicleController.h"

using namespace platform;

namespace game {

void CivilianCollision::Start() {
    if (GameObject* events = GameObject::Find("EventHandling")) manager = events->GetComponent<GameManager>();
}

void CivilianCollision::OnTriggerEnter(Collider& other) {
    GameObject* g = other.gameObject();
    if (g->layer() == Layers::NameToLayer("Passenger")) {
        // With no GameManager instance this is false, so a hit still counts.
        const bool pickDrop = GameManager::instance && GameManager::instance->isPickDropTime;
        const VehicleController* bus = GetComponentInParent<VehicleController>(true);
        // The speed is signed: 1.5 fails the level, while exactly 1 or reversing at -5 does not
        // and falls through to the area check.
        if (!pickDrop && bus && bus->speed() > kHitSpeed) {
            Invoke(&CivilianCollision::LevelFail, kFailDelay);
            return;
        }
    }
    if (auto* area = g->GetComponent<AgentsAreaController>()) area->LockArea(true);
}

void CivilianCollision::OnTriggerExit(Collider& other) {
    if (auto* area = other.gameObject()->GetComponent<AgentsAreaController>()) area->LockArea(false);
}

void CivilianCollision::LevelFail() {
    // Failing a level that has already ended would pay its result a second time.
    if (!manager || manager->LevelEnded()) return;
    manager->ActivePanel(2);
    // The panel is already open here; without dialogues just the notice is left out.
    if (!manager->dialogues) return;
    if (Transform* failed = manager->dialogues->transform().GetChild(2))
        if (Transform* notice = failed->GetChild(kNoticeChild)) notice->gameObject()->SetActive(true);
}

}  // namespace game
