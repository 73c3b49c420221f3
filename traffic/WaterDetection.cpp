#include "traffic/WaterDetection.h"

#include "level/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collision.h"

using namespace platform;

namespace game {

void WaterDetection::Start() {
    if (GameObject* events = GameObject::Find("EventHandling")) manager = events->GetComponent<GameManager>();
}

void WaterDetection::OnCollisionEnter(Collision& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag("Player") || !manager) return;
    // Failing a level that has already ended would pay its result a second time (the bus may bounce on the
    // water); FailWith does nothing then.
    manager->FailWith("The bus drove into the water");
}

}  // namespace game
