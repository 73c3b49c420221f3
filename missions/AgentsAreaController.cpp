/*
 * Hides the listed objects on Awake, then shows or hides them together on request.
 */
#include "missions/AgentsAreaController.h"

namespace game {

void AgentsAreaController::Awake() {
    LockArea(false);
}

void AgentsAreaController::LockArea(bool shouldEnable) {
    for (const auto& o : m_objectsToEnable)
        if (o) o->SetActive(shouldEnable);
}

}  // namespace game
