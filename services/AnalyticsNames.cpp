/*
 * Turns screen, button and status values into the text that analytics events carry. Each NameOf
 * overload matches its value in a switch and returns a string literal; a value that matches no
 * case falls out of the switch to Unnamed, which makes the number into text. Callers get a plain
 * pointer they must not free, and it stays valid until the program shuts down, whichever path
 * produced it. The overloads share one table of number texts.
 */
#include "services/AnalyticsNames.h"

#include <string>
#include <unordered_map>

namespace game {

namespace {

// Text for a value outside the enumeration (scene data set to a number no member has).
const char* Unnamed(int value) {
    // Static, so the returned pointer outlives the call; a local string would be gone before the
    // caller could read it. Entries are never erased, and an unordered_map keeps its elements in
    // place when it grows, so earlier pointers stay good. One table serves all three enumerations,
    // because the text depends on the number alone.
    static std::unordered_map<int, std::string> texts;
    // try_emplace leaves an existing entry untouched, so asking for the same number again gives
    // the same pointer and does not disturb text handed out before.
    auto [it, added] = texts.try_emplace(value, std::to_string(value));
    return it->second.c_str();
}

}  // namespace

// The switch has no default, so a compiler that checks enum switches can point out a new member
// without a case. Until such a member gets its case, its events would carry a number instead of a
// name.
const char* NameOf(ScreenNames screen) {
    switch (screen) {
        case ScreenNames::GDPR_Consent_Screen:
            return "GDPR_Consent_Screen";
        case ScreenNames::Static_Splash_Screen:
            return "Static_Splash_Screen";
        case ScreenNames::Main_Menu_Screen:
            return "Main_Menu_Screen";
        case ScreenNames::Level_Selection_Screen:
            return "Level_Selection_Screen";
        case ScreenNames::Loading_Screen:
            return "Loading_Screen";
        case ScreenNames::Gameplay_Screen:
            return "Gameplay_Screen";
        case ScreenNames::Pause_Panel:
            return "Pause_Panel";
        case ScreenNames::FirstTimeBooster_Panel:
            return "FirstTimeBooster_Panel";
        case ScreenNames::LevelComplete_Panel:
            return "LevelComplete_Panel";
        case ScreenNames::Revive_Panel:
            return "Revive_Panel";
        case ScreenNames::RateUs_Panel:
            return "RateUs_Panel";
        case ScreenNames::DifficultySettings_Panel:
            return "DifficultySettings_Panel";
        case ScreenNames::ExitOffer_Panel:
            return "ExitOffer_Panel";
        case ScreenNames::Exit_Panel:
            return "Exit_Panel";
        case ScreenNames::UserConsent_Panel:
            return "UserConsent_Panel";
        case ScreenNames::GameQuit:
            return "GameQuit";
        case ScreenNames::TrackSelection:
            return "TrackSelection";
        case ScreenNames::ModeSelection:
            return "ModeSelection";
        case ScreenNames::VehicleSelection:
            return "VehicleSelection";
        case ScreenNames::WeaponSelection:
            return "WeaponSelection";
        case ScreenNames::Lock_Panel:
            return "Lock_Panel";
        case ScreenNames::RewardedVideoPanel:
            return "RewardedVideoPanel";
        case ScreenNames::LevelFail:
            return "LevelFail";
        case ScreenNames::GameComplete:
            return "GameComplete";
        case ScreenNames::DailyRewardsScreen:
            return "DailyRewardsScreen";
        case ScreenNames::UpgradePanel:
            return "UpgradePanel";
        case ScreenNames::NotEnoughCashPanel:
            return "NotEnoughCashPanel";
    }
    // Reached by numbers the enumeration skips, too: 24 lies between GameComplete (23) and
    // DailyRewardsScreen (25) and gives "24".
    return Unnamed(static_cast<int>(screen));
}

// Works like the screen overload. The button numbers have several gaps, so 5, 13 or 29 from scene
// data match no case and come back as "5", "13" or "29".
const char* NameOf(ButtonNames button) {
    switch (button) {
        case ButtonNames::UserConsent_Yes:
            return "UserConsent_Yes";
        case ButtonNames::UserConsent_No:
            return "UserConsent_No";
        case ButtonNames::Play:
            return "Play";
        case ButtonNames::MoreApps:
            return "MoreApps";
        case ButtonNames::RateUs:
            return "RateUs";
        case ButtonNames::DifficultySettings:
            return "DifficultySettings";
        case ButtonNames::Facebook:
            return "Facebook";
        case ButtonNames::Youtube:
            return "Youtube";
        case ButtonNames::Googleplus:
            return "Googleplus";
        case ButtonNames::Exit:
            return "Exit";
        case ButtonNames::PrivacyPolicy:
            return "PrivacyPolicy";
        case ButtonNames::MainMenu:
            return "MainMenu";
        case ButtonNames::Yes:
            return "Yes";
        case ButtonNames::No:
            return "No";
        case ButtonNames::Tilt:
            return "Tilt";
        case ButtonNames::Steering:
            return "Steering";
        case ButtonNames::Buttons:
            return "Buttons";
        case ButtonNames::Sound:
            return "Sound";
        case ButtonNames::Music:
            return "Music";
        case ButtonNames::Auto:
            return "Auto";
        case ButtonNames::Manual:
            return "Manual";
        case ButtonNames::Back:
            return "Back";
        case ButtonNames::Ok:
            return "Ok";
        case ButtonNames::Buy:
            return "Buy";
        case ButtonNames::VideoShow:
            return "VideoShow";
        case ButtonNames::VideoComplete:
            return "VideoComplete";
        case ButtonNames::Pause:
            return "Pause";
        case ButtonNames::Restart:
            return "Restart";
        case ButtonNames::Continue:
            return "Continue";
        case ButtonNames::Next:
            return "Next";
        case ButtonNames::UnlockFreeMode:
            return "UnlockFreeMode";
        case ButtonNames::EarnCash:
            return "EarnCash";
        case ButtonNames::DailyRewardButton:
            return "DailyRewardButton";
        case ButtonNames::VehicleUpgrade:
            return "VehicleUpgrade";
    }
    return Unnamed(static_cast<int>(button));
}

// AddAnalyticsToScreens sends this text as the last part of its event, so changing a literal here
// changes the event itself.
const char* NameOf(ScreenStatus status) {
    switch (status) {
        case ScreenStatus::Screen_Opened:
            return "Screen_Opened";
        case ScreenStatus::Screen_Closed:
            return "Screen_Closed";
    }
    // The enumeration's fixed underlying type lets it hold any 32-bit number, so a status of 2 is
    // well defined and gives "2".
    return Unnamed(static_cast<int>(status));
}

}  // namespace game
