#pragma once
// The scenes before gameplay, each built from code and the content: 0 start-up (splash and consent),
// 1 main menu, 2 mode selection, 3 vehicle selection (the showroom), 4 level selection, 5 loading. Every
// control carries the stable name the README lists, so scripts and tests walk the menus by name.

#include <memory>
#include <string>

#include "loaders/MenuConfig.h"

namespace game {

struct GameContent;

struct MenuScenesOptions {
    // The generated sound folder; empty gives silent clips.
    std::string soundsDirectory;
};

class MenuScenes {
public:
    using Options = MenuScenesOptions;
    // Makes SceneManager build scenes 0 to 5 (the builders keep the content alive).
    static void Register(std::shared_ptr<const GameContent> content, Options options = {});
    // Builds menu scene index (0..5) into the active scene now.
    static void Build(int index, const GameContent& content);

    static void BuildStartup(const MenuConfig& config);
    static void BuildMainMenu(const GameContent& content, const MenuConfig& config);
    static void BuildModeSelection();
    static void BuildVehicleSelection(const GameContent& content);
    static void BuildLevelSelection(const MenuConfig& config);
    static void BuildLoading();
};

}  // namespace game
