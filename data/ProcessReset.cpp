/*
 * Returns the process to its launch state by passing control to each owner's reset in turn. The
 * engine layer goes first, then the game's static state, and last the application, display and key
 * binding state. Nothing is kept here, so a class that gains static state needs its own line in
 * this sequence.
 */
#include "data/ProcessReset.h"

#include "data/DataStorage.h"
#include "level/GameManager.h"
#include "menus/MainMenu.h"
#include "menus/MenuValues.h"
#include "missions/ParkingHandling.h"
#include "missions/SchoolBusParking.h"
#include "missions/StopHandling.h"
#include "platform/core/Engine.h"
#include "services/CPPlugin.h"
#include "services/CPPluginInitializer.h"
#include "platform/input/KeyRebinding.h"
#include "platform/os/Application.h"
#include "platform/os/DisplaySettings.h"
#include "services/PluginsInitialization.h"
#include "services/RewardedVideoHandler.h"

namespace game {

void ResetProcessState() {
    platform::ProcessState::ResetAll();

    // Every game class that holds static state resets here, one line each.
    DataStorage::ResetStatics();
    // For this class and MainMenu only the instance reference is cleared.
    GameManager::instance.reset();
    PluginsInitialization::ResetStatics();
    RewardedVideoHandler::ResetStatics();
    StopHandling::ResetStatics();
    ParkingHandling::ResetStatics();
    CPPluginInitializer::ResetStatics();
    CPPlugin::ResetStatics();
    SchoolBusParking::ResetStatics();
    MainMenu::instance.reset();
    MenuValues::ResetStatics();
    platform::Application::Reset();
    platform::DisplaySettings::Reset();
    platform::KeyRebinding::Reset();
}

}  // namespace game
