#include "scenes/MenuScenes.h"

#include "loaders/GameContent.h"
#include "platform/core/Core.h"
#include "scenes/CrossPromotionBuilder.h"
#include "scenes/MenuKit.h"
#include "scenes/ScreenAnalytics.h"

using namespace platform;

namespace game {

void MenuScenes::Register(std::shared_ptr<const GameContent> content, Options options) {
    MenuKit::SetSoundsFolder(options.soundsDirectory);
    for (int i = 0; i <= 5; ++i) SceneManager::SetBuilder(i, [i, content] { Build(i, *content); });
}

void MenuScenes::Build(int index, const GameContent& content) {
    const MenuConfig& config = content.menus;
    ActivationHold hold;
    MenuKit::EnsureMusicManager();
    // One cross-promotion downloader for the run, started with the first screen the run shows (it is kept
    // across scene loads; later screens find it live).
    if (index <= 4) CrossPromotionBuilder::AddDownloader();
    switch (index) {
        case 0: BuildStartup(config); break;
        case 1: BuildMainMenu(content, config); break;
        case 2: BuildModeSelection(); break;
        case 3: BuildVehicleSelection(content); break;
        case 4: BuildLevelSelection(config); break;
        default: BuildLoading(); break;
    }
    ScreenAnalytics::Menu(index);
}

}  // namespace game
