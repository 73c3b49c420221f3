/*
 * Shows the gear and an eased revolutions bar from the vehicle's state in each frame. Start looks
 * up the objects, and Update tolerates a missing text, bar, vehicle or level controller.
 */
#include "vehicle/RpmText.h"

#include <cstdlib>
#include <string>

#include "level/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"

namespace game {

void RpmText::Start() {
    m_text = GetComponent<platform::Text>();
    if (platform::GameObject* player = platform::GameObject::FindWithTag("Player"))
        vehicleController = player->GetComponent<platform::VehicleController>();
    if (platform::GameObject* handling = platform::GameObject::Find("EventHandling"))
        m_gameManager = handling->GetComponent<GameManager>();
}

void RpmText::Update() {
    platform::Text* text = m_text.get();
    platform::Image* bar = fillBar.get();
    platform::VehicleController* vehicle = vehicleController.get();
    if (!m_gameManager || !m_gameManager->hasEngineStarted || !vehicle) {
        if (bar) bar->setFillAmount(0.0f);
        // Neutral while the engine is off: a "0" read as a gear nobody chose.
        if (text) text->text = "N";
        return;
    }

    // First gear is shown while crawling or reversing, whatever the box holds.
    const int gear =
        (vehicle->speed() > 1.0f && vehicle->currentGear() != 0) ? std::abs(vehicle->requestedGear()) + 1 : 1;
    // The number is one above the size of the requested gear: a requested gear of 2 at speed 5
    // shows 3.
    if (text) text->text = std::to_string(gear);

    if (!bar) return;
    // The bar's own fill is the only easing state, so after the engine starts it climbs from the
    // zero set above.
    const float fill = bar->fillAmount();
    // Each frame closes a tenth of the gap to 0.7, so 0.3 becomes 0.34. The other branch closes a
    // fifth of the gap to its target, which is 0.4 for gear 3.
    if (!vehicle->changingGear() && vehicle->displaySpeed() > 1.0f)
        bar->setFillAmount(fill + (0.7f - fill) * 0.1f);
    else
        bar->setFillAmount(fill + ((static_cast<float>(gear) + 1.0f) / 10.0f - fill) * 0.2f);
}

}  // namespace game
