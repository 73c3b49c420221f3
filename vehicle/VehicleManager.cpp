#include "vehicle/VehicleManager.h"

#include <string>

#include "data/DataStorage.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/minimap/Minimap.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"

namespace game {

using platform::GameObject;

namespace {

// Element index of a scene list, or null with a log line naming the list when the scene lacks it.
template <class T>
T* At(const std::vector<platform::Ref<T>>& list, int index, const char* what) {
    if (index < 0 || index >= static_cast<int>(list.size()) || !list[index]) {
        platform::Debug::LogError(std::string("VehicleManager: no ") + what + " " + std::to_string(index) +
                                  " (the scene lists " + std::to_string(list.size()) + ")");
        return nullptr;
    }
    return list[index].get();
}

}  // namespace

void VehicleManager::Awake() {
    const int chosen = DataStorage::current_vehicle;
    if (DataStorage::current_mode != 0) {
        const int n = platform::Random::Range(0, 10);
        BringOut(chosen, At(vehicle_position, n, "free-mode start point"));
    } else if (DataStorage::bonus_level == -1) {
        BringOut(chosen, At(vehicle_position, DataStorage::current_level, "level start point"));
    } else {
        BringOut(kSchoolBus, At(school_bus_position, DataStorage::bonus_level, "bonus start point"));
    }

    // The starter bus is never upgraded; in a bonus level the chosen bus is raised, not the school bus.
    if (chosen > 0)
        if (GameObject* vehicle = At(vehicles, chosen, "vehicle"))
            SetVehicleProperties(vehicle->GetComponent<platform::VehicleController>());
}

void VehicleManager::BringOut(int index, GameObject* point) {
    GameObject* vehicle = At(vehicles, index, "vehicle");
    if (!vehicle || !point) return;
    // Placed before it wakes, so its body and sensors start out at the start point.
    vehicle->transform().SetPositionAndRotation(point->transform().position(), point->transform().rotation());
    vehicle->SetActive(true);
    if (map) map->SetTarget(vehicle);
}

void VehicleManager::SetVehicleProperties(platform::VehicleController* component) {
    if (!component) return;
    const float u = static_cast<float>(DataStorage::UpgradeVersion());
    component->maxSpeedForward += acceleration_upgradeFactor * u;
    component->maxSpeedReverse += kReverseSpeedUpgrade * u;
    component->maxBrakeForce += brake_upgradeFactor * u;
    component->maxDriveForce += power_upgradeFactor * u;
}

void VehicleManager::Upgrade(GameObject* button) {
    if (DataStorage::ShouldUpgrade()) DataStorage::UpgradeVersion(DataStorage::UpgradeVersion() + 1);
    if (GameObject* vehicle = At(vehicles, DataStorage::current_vehicle, "vehicle"))
        SetVehicleProperties(vehicle->GetComponent<platform::VehicleController>());
    if (!button) return;
    if (platform::Transform* label = button->transform().GetChild(0))
        if (auto* text = label->gameObject()->GetComponent<platform::Text>())
            text->text = "Upgrade V" + std::to_string(DataStorage::UpgradeVersion());
    button->SetActive(DataStorage::ShouldUpgrade());
}

}  // namespace game
