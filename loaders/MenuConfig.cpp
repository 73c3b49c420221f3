/*
 * Turns the menus' JSON file into a filled MenuConfig, field by field, each under its own count
 * and range limits. A missing file is tolerated and gives a fallback with only the reward sums
 * set, while a file that exists but breaks a limit stops the load.
 */
#include "loaders/MenuConfig.h"

#include <filesystem>

#include "loaders/JsonField.h"
#include "platform/core/Debug.h"
#include "platform/os/SystemBrowser.h"

namespace game {

MenuConfig MenuConfig::Load(const std::string& file) {
    if (!std::filesystem::exists(file)) {
        // A content folder made for one test may leave the menus out; the menus then show no policy address.
        platform::Debug::LogWarning(file + ": missing; the menus run without privacy addresses or level names");
        MenuConfig c;
        // A fresh MenuConfig holds seven zero sums, so the fallback has to bring its own.
        c.dailyRewards = {100, 150, 200, 300, 400, 600, 1000};
        return c;
    }
    const nlohmann::json doc = JsonField::ParseFile(file);
    // root is given the address of doc, so doc stays a named local that lives until the last field
    // is read.
    const JsonField root(file, "", &doc);
    root.AllowOnly({"privacy_policies", "privacy_policy", "daily_rewards", "consent_text", "level_names", "bonus_names"});
    MenuConfig c;
    const auto policies = root["privacy_policies"].Array(5, 5);
    for (std::size_t i = 0; i < 5; ++i) {
        c.privacyPolicies[i] = policies[i].String();
        if (!platform::SystemBrowser::IsWebAddress(c.privacyPolicies[i]))
            policies[i].Fail("an http:// or https:// address");
    }
    // An index into the five addresses above, hence 0 to 4.
    c.privacyPolicy = root["privacy_policy"].Int(0, 4);
    const std::vector<int> sums = root["daily_rewards"].Ints(7, 7, 1, 1000000);
    for (std::size_t i = 0; i < 7; ++i) c.dailyRewards[i] = sums[i];
    c.consentText = root["consent_text"].String();
    const auto levels = root["level_names"].Array(10, 10);
    for (std::size_t i = 0; i < 10; ++i) c.levelNames[i] = levels[i].String();
    const auto bonus = root["bonus_names"].Array(3, 3);
    for (std::size_t i = 0; i < 3; ++i) c.bonusNames[i] = bonus[i].String();
    return c;
}

}  // namespace game
