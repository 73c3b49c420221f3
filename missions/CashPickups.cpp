#include "missions/CashPickups.h"

#include "data/DataStorage.h"
#include "data/Saturating.h"
#include "level/MessagePopUp.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace game {

using platform::GameObject;

void CashPickups::Start() {
    if (GameObject* events = GameObject::Find("EventHandling"))
        message = events->GetComponent<MessagePopUp>();
}

void CashPickups::OnTriggerEnter(platform::Collider& other) {
    if (taken_ || !other.gameObject()->CompareTag("PlayerBody")) return;
    // The pickup goes only at the end of the frame; a second contact before then must not pay again.
    taken_ = true;
    DataStorage::current_level_cash = SaturatingAdd(DataStorage::current_level_cash, kCash);
    if (message) message->CashPickup();
    platform::Destroy(gameObject());
}

}  // namespace game
