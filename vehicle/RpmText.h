#pragma once
// The gear number and revolutions bar of the driving screen.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class Image;
class Text;
class VehicleController;
}  // namespace platform

namespace game {

class GameManager;

class RpmText : public platform::Component {
public:
    // The revolutions bar (fill amount 0..1).
    platform::Ref<platform::Image> fillBar;
    // The gear text on its own object.
    platform::Ref<platform::Text> m_text;
    // The vehicle of the object tagged "Player".
    platform::Ref<platform::VehicleController> vehicleController;
    // The level controller of "EventHandling" (whether the engine runs).
    platform::Ref<GameManager> m_gameManager;

    // Takes its text, the bus's vehicle and the level controller.
    void Start() override;
    // Engine off: bar empty, text "0". Otherwise the gear number, and the bar eases toward 0.7 while
    // driving or toward (gear + 1) / 10 during a gear change or at (almost) standstill.
    void Update() override;
};

}  // namespace game
