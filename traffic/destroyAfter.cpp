/*
 * Adds up frame time and destroys its own object when the lifetime is reached.
 */
#include "traffic/destroyAfter.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace game {

void destroyAfter::Update() {
    timer += platform::Time::deltaTime();
    if (timer >= destroyTime) platform::Destroy(gameObject());
}

}  // namespace game
