/*
 * Each getter reads one DataStorage value and passes it through a Clamp overload, which returns
 * the nearest value in range and hands any changed one to Note. Note keeps the pairs already
 * reported in g_logged, so a screen that reads every frame does not flood the log. ResetStatics
 * empties that set.
 */
#include "menus/MenuValues.h"

#include <cmath>
#include <set>
#include <utility>

#include "data/DataStorage.h"
#include "platform/core/Debug.h"

namespace game {

namespace {
std::set<std::pair<std::string, std::string>> g_logged;

void Note(const std::string& key, const std::string& value, const std::string& used) {
    if (g_logged.insert({key, value}).second)
        platform::Debug::LogWarning("store: \"" + key + "\" holds " + value + ", out of range; the menus use " + used);
}
}  // namespace

int MenuValues::Clamp(const std::string& key, int value, int lo, int hi) {
    const int sound = value < lo ? lo : value > hi ? hi : value;
    if (sound != value) Note(key, std::to_string(value), std::to_string(sound));
    return sound;
}

float MenuValues::Clamp(const std::string& key, float value, float lo, float hi) {
    // NaN fails both comparisons and would pass through, so it is tested first and reads as lo;
    // since NaN differs from everything, it is logged too.
    const float sound = std::isnan(value) ? lo : value < lo ? lo : value > hi ? hi : value;
    if (sound != value) Note(key, std::to_string(value), std::to_string(sound));
    return sound;
}

int MenuValues::Level() { return Clamp("Level", DataStorage::Level(), 0, 9); }
int MenuValues::Cash() { return Clamp("Cash", DataStorage::Cash(), 0, 2147483647); }
int MenuValues::SteeringSelection() { return Clamp("SteeringInput", DataStorage::SteeringSelection(), 0, 2); }
int MenuValues::UpgradeVersion() {
    return Clamp("UpgradeVersion" + std::to_string(DataStorage::current_vehicle), DataStorage::UpgradeVersion(), 0,
                 DataStorage::maxUpgradeVersion);
}
bool MenuValues::Owned(int vehicle) {
    // Vehicle 0 needs no stored entry, so one vehicle is owned whatever the store holds.
    if (vehicle == 0) return true;
    const int v = DataStorage::VehicleStatus(vehicle);
    return Clamp("Bus " + std::to_string(vehicle), v, 0, 1) != 0;
}
float MenuValues::MusicVolume() { return Clamp("Music", DataStorage::MusicVolume(), 0.0f, 1.0f); }
float MenuValues::SoundVolume() { return Clamp("Sound", DataStorage::SoundVolume(), 0.0f, 1.0f); }

void MenuValues::ResetStatics() { g_logged.clear(); }

}  // namespace game
