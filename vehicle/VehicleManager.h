#pragma once
// On "EventHandling": brings out the vehicle the player chose, puts it at the start point of the mode and
// level being played, points the minimap at it and raises its driving limits by the upgrade steps bought.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class GameObject;
class Minimap;
class VehicleController;
}  // namespace platform

namespace game {

class VehicleManager : public platform::Component {
public:
    // The school bus: the vehicle of every bonus level, whichever bus was chosen in the showroom.
    static constexpr int kSchoolBus = 6;

    // Every vehicle of the game, inactive; index = vehicle number; element 6 is the school bus.
    std::vector<platform::Ref<platform::GameObject>> vehicles;
    // Start points: one per career level (by level), and at least 10 for free mode.
    std::vector<platform::Ref<platform::GameObject>> vehicle_position;
    // Start points of the bonus levels, by bonus level.
    std::vector<platform::Ref<platform::GameObject>> school_bus_position;
    // Follows the chosen vehicle.
    platform::Ref<platform::Minimap> map;
    // Added per upgrade step: maximum forward speed (km/h), maximum brake force (N), maximum drive force
    // (kN).
    float acceleration_upgradeFactor = 15.0f;
    float brake_upgradeFactor = 500.0f;
    float power_upgradeFactor = 5.0f;
    // Shown by the showroom only; never applied to the vehicle.
    float suspension_upgradeFactor = 0.05f;

    // Maximum reverse speed added per upgrade step, km/h.
    static constexpr float kReverseSpeedUpgrade = 0.4f;

    // Places the vehicle of the mode and level (before the other components of the scene start) and
    // raises the chosen vehicle's limits unless it is vehicle 0.
    void Awake() override;

    // Adds (factor x DataStorage::UpgradeVersion()) to each of the component's four limits.
    void SetVehicleProperties(platform::VehicleController* component);
    // Buys the next upgrade step while one is left, raises the chosen vehicle's limits again, labels child 0
    // of button "Upgrade V<level>" and keeps the button shown only while another step can be bought.
    void Upgrade(platform::GameObject* button);

private:
    // Activates vehicles[index] at the placement of point and points the minimap at it.
    void BringOut(int index, platform::GameObject* point);
};

}  // namespace game
