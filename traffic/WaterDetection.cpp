#include "traffic/WaterDetection.h"

#include "level/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collision.h"

using namespace platform;

namespace game {

namespace {

// Failing a level that has already ended would pay its result a second time (the bus may bounce on the
// water).
bool LevelEnded(const GameManager& gm) {
    if (!gm.dialogues) return false;
    for (int panel = 2; panel <= 4; ++panel)
        if (Transform* p = gm.dialogues->transform().GetChild(panel); p && p->gameObject()->activeSelf())
            return true;
    return false;
}

}  // namespace

void WaterDetection::Start() {
    if (GameObject* events = GameObject::Find("EventHandling")) manager = events->GetComponent<GameManager>();
}

void WaterDetection::OnCollisionEnter(Collision& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag("Player") || !manager) return;
    if (!LevelEnded(*manager)) manager->ActivePanel(2);
}

}  // namespace game
