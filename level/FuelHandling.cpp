/*
 * Derives the fuel level afresh from the bus's odometer on every Update and hands over to the
 * level controller once it drops below zero. No fuel amount is drained step by step, so refilling
 * means resetting the odometer and then calling ResetFuel.
 */
#include "level/FuelHandling.h"

#include "data/DataStorage.h"
#include "level/GameManager.h"
#include "platform/core/Core.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "vehicle/DistanceCalculation.h"

using namespace platform;

namespace game {

void FuelHandling::Start() {
    if (GameObject* bus = GameObject::FindWithTag("Player"))
        distance = bus->GetComponent<DistanceCalculation>();
    if (GameObject* handling = GameObject::Find("EventHandling"))
        manager = handling->GetComponent<GameManager>();
    // Runs after the lookups because hiding the button goes through manager.
    ResetFuel();
}

void FuelHandling::Update() {
    if (check || !distance) return;
    const int level = DataStorage::current_level;
    if (level < 0 || level >= static_cast<int>(total_distance.size()) || total_distance[level] <= 0.0f) {
        // Without a career level's fuel the gauge has nothing to show; say so once, then stay frozen.
        Debug::LogError("FuelHandling: total_distance has no positive entry for career level " +
                        std::to_string(level));
        check = true;
        return;
    }
    const float total = total_distance[level];
    // With 4 km of fuel and 3200 m driven, 0.8 km remains: the gauge fills to 0.2, and 0.8 is
    // below the quarter mark of 1.0, so the button appears. Exactly 0 still counts as running.
    const float remaining = total - distance->total_travelled_distance / 1000.0f;
    remainingDistance = remaining;
    if (remaining < 0.0f) {
        check = true;
        if (manager) manager->RewardedPanel(1);
        return;
    }
    if (auto* gauge = GetComponent<Image>()) gauge->setFillAmount(remaining / total);
    if (remaining < total / 4.0f && manager && manager->GetMoreFuelButton)
        manager->GetMoreFuelButton->gameObject()->SetActive(true);
}

void FuelHandling::ResetFuel() {
    check = false;
    if (manager && manager->GetMoreFuelButton) manager->GetMoreFuelButton->gameObject()->SetActive(false);
}

}  // namespace game
