#pragma once
// The analytics and advert components of a screen, as scene data: which objects report their screen
// opening and closing, which buttons report their presses, which panels end a level's progression, and
// which carry a full-screen advert. Each screen builder lists its own in a table and calls Tag.

#include <string>
#include <vector>

#include "services/AnalyticsEvents.h"
#include "services/AnalyticsNames.h"

namespace platform {
class GameObject;
}

namespace game {

class ScreenAnalytics {
public:
    // Every button named button under root (inactive ones too) reports its press on screen as item.
    struct Press {
        const char* button;
        ButtonNames item;
    };

    // root reports its opening and closing as screen, and its buttons' presses.
    static void Screen(platform::GameObject* root, ScreenNames screen, const std::vector<Press>& presses = {});
    // root sends the level's progression events with status each time it opens.
    static void LevelEnd(platform::GameObject* root, AnalyticsEvents::Status status);
    // root shows the full-screen advert of placement each time it opens, reported under screenName.
    static void Advert(platform::GameObject* root, int placement, const std::string& screenName);
    // The analytics of the gameplay screen: its HUD root and the panels under dialogues.
    static void Gameplay(platform::GameObject* hudRoot, platform::GameObject* dialogues);
    // The analytics, banner and full-screen advert of menu scene index (0..5), just built.
    static void Menu(int index);
    // The settings panel's switch for the analytics file ("AnalyticsFile"), showing its state.
    static void AnalyticsFileSwitch(platform::GameObject* settingsPanel);
};

}  // namespace game
