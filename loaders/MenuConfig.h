#pragma once
// The menus' configuration, content/menus.json: the five privacy-policy addresses (in the order of the
// studio table) and which one the consent panel opens, the daily-reward sums, the consent wording, and the
// names of the levels on the level-selection tiles. Checked on load; a folder without the file (one
// made for a test) gives empty addresses and names, with a log line.

#include <array>
#include <string>

namespace game {

struct MenuConfig {
    std::array<std::string, 5> privacyPolicies;
    int privacyPolicy = 0;
    std::array<int, 7> dailyRewards{};
    std::string consentText;
    std::array<std::string, 10> levelNames;
    std::array<std::string, 3> bonusNames;

    // Throws ContentError naming the file, the field and what was expected.
    static MenuConfig Load(const std::string& file);
};

}  // namespace game
