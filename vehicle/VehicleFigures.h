#pragma once
// The designer's figures for the game's vehicles, as content/vehicles.json holds them: the showroom's
// numbers, the physics of each bus, its gear targets, and the upgrade steps. The scene builder fills one
// record from the file and hands each part to the component that uses it.

#include <string>
#include <vector>

#include "platform/vehicle/VehicleDesign.h"

namespace game {

class GearConfig;
class VehicleManager;

struct VehicleFigures {
    struct Vehicle {
        // What the showroom calls it ("city bus").
        std::string kind;
        int passengers = 30;
        // Cash; 0 for the vehicle owned from the start.
        int price = 0;
        // Showroom bars 0..1.
        float acceleration = 0.4f;
        float suspension = 0.5f;
        float brake = 0.45f;
        float power = 0.4f;
        // Size, mass, wheels, limits (top speed km/h, brake force N, drive force kN) and handling.
        platform::VehicleDesign spec;
        // Target speed of each forward gear, units of 6 x m/s.
        std::vector<float> targetSpeedForGear;
        float gearShiftingForwardDelay = 0.35f;
        float gearShiftingReverseDelay = 1.5f;

        // Writes the gear targets and delays (clips are the scene's) into config.
        void ApplyGears(GearConfig& config) const;
    };

    // Index = vehicle number; 0..5 showroom buses, 6 the school bus.
    std::vector<Vehicle> vehicles;
    // Gain per upgrade step: maximum forward speed (km/h), brake force (N), drive force (kN), suspension.
    float acceleration_upgradeFactor = 15.0f;
    float brake_upgradeFactor = 500.0f;
    float power_upgradeFactor = 5.0f;
    float suspension_upgradeFactor = 0.05f;
    // Cash for upgrade step 1, 2, ...
    std::vector<int> upgradeCosts{1000, 2500, 5000, 10000};

    // Writes the four upgrade factors into manager.
    void ApplyUpgrades(VehicleManager& manager) const;
};

}  // namespace game
