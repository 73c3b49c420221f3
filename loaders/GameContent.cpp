/*
 * Loads a folder's four JSON files into one GameContent, the city before the levels because these
 * are checked against it.
 */
#include "loaders/GameContent.h"

#ifndef CITYBUS_CONTENT_DIR
#define CITYBUS_CONTENT_DIR "content"
#endif

namespace game {

std::string GameContent::DefaultDirectory() {
    return CITYBUS_CONTENT_DIR;
}

GameContent GameContent::Load(const std::string& directory) {
    GameContent c;
    c.directory = directory;
    // An empty directory stays empty, giving relative paths instead of /city.json.
    const std::string dir = directory.empty() || directory.back() == '/' ? directory : directory + "/";
    c.city = CityMap::Load(dir + "city.json");
    c.vehicles = VehicleTable::Load(dir + "vehicles.json");
    c.levels = LevelTable::Load(dir + "levels.json", c.city);
    c.menus = MenuConfig::Load(dir + "menus.json");
    return c;
}

}  // namespace game
