#pragma once
// Everything the gameplay scene is built from: the city, the vehicles and the levels, read from one content
// folder (city.json, vehicles.json, levels.json, and the menus' menus.json) and checked on load.

#include <string>

#include "city/CityMap.h"
#include "loaders/LevelTable.h"
#include "loaders/MenuConfig.h"
#include "loaders/VehicleTable.h"

namespace game {

struct GameContent {
    std::string directory;
    CityMap city;
    VehicleTable vehicles;
    LevelTable levels;
    MenuConfig menus;

    // The content folder of this source tree.
    static std::string DefaultDirectory();
    // Reads the three files of a folder; throws ContentError naming the file, the field and what was
    // expected.
    static GameContent Load(const std::string& directory);
};

}  // namespace game
