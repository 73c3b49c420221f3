#pragma once
// On water (a solid surface the bus can fall onto): the bus (tag "Player") touching it fails the level, in
// every kind of level.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
struct Collision;
}

namespace game {

class GameManager;

class WaterDetection : public platform::Component {
public:
    // The GameManager on "EventHandling", found when the scene starts.
    platform::Ref<GameManager> manager;

    void Start() override;
    // The bus touching the water: ActivePanel(2).
    void OnCollisionEnter(platform::Collision& collision) override;
};

}  // namespace game
