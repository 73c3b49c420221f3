/*
 * Writes the vehicle's displayed speed into a text each frame, reading it through the dashboard
 * found under the player at Start.
 */
#include "vehicle/AccelerationText.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"
#include "vehicle/DashboardConfig.h"

namespace game {

void AccelerationText::Start() {
    m_text = GetComponent<platform::Text>();
    if (platform::GameObject* player = platform::GameObject::FindWithTag("Player"))
        m_dashboard = player->GetComponentInChildren<DashboardConfig>(true);
}

void AccelerationText::Update() {
    if (!m_text || !m_dashboard || !m_dashboard->vehicleController) return;
    // The cast drops the fraction, so 49.9 shows as 49.
    m_text->text = std::to_string(static_cast<int>(m_dashboard->vehicleController->displaySpeed()));
}

}  // namespace game
