#pragma once
// The vehicles as content/vehicles.json describes them: the showroom's figures, the physics of each bus,
// its gear targets, its body colour, and the upgrade steps. Index = vehicle number: 0 to 5 the showroom
// buses, 6 the school bus of the bonus levels.

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "vehicle/VehicleFigures.h"

namespace game {

class JsonField;

struct VehicleTable {
    static constexpr int kVehicles = 7;
    static constexpr int kSchoolBus = 6;

    VehicleFigures figures;
    // Body colour of each vehicle.
    std::vector<platform::Color> colours;
    // Cabin seats for the seated figures of each vehicle (at least its passenger count, capped for the
    // scene).
    int SeatedFigures(int vehicle) const;

    // Reads and checks a vehicles file; throws ContentError naming the file and field.
    static VehicleTable Load(const std::string& file);
    static VehicleTable FromJson(const JsonField& root);
};

}  // namespace game
