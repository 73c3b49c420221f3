#pragma once
// The analytics vocabulary: screens, buttons and screen states. A member's name is the text sent, so the
// spellings below are the event strings' own and never change.

#include <cstdint>

namespace game {

enum class ScreenNames : std::int32_t {
    GDPR_Consent_Screen = 0,
    Static_Splash_Screen = 1,
    Main_Menu_Screen = 2,
    Level_Selection_Screen = 3,
    Loading_Screen = 4,
    Gameplay_Screen = 5,
    Pause_Panel = 6,
    FirstTimeBooster_Panel = 7,
    LevelComplete_Panel = 8,
    Revive_Panel = 9,
    RateUs_Panel = 10,
    DifficultySettings_Panel = 11,
    ExitOffer_Panel = 12,
    Exit_Panel = 13,
    UserConsent_Panel = 14,
    GameQuit = 15,
    TrackSelection = 16,
    ModeSelection = 17,
    VehicleSelection = 18,
    WeaponSelection = 19,
    Lock_Panel = 20,
    RewardedVideoPanel = 21,
    LevelFail = 22,
    GameComplete = 23,
    DailyRewardsScreen = 25,
    UpgradePanel = 26,
    NotEnoughCashPanel = 27,
};

enum class ButtonNames : std::int32_t {
    UserConsent_Yes = 0,
    UserConsent_No = 1,
    Play = 2,
    MoreApps = 3,
    RateUs = 4,
    DifficultySettings = 7,
    Facebook = 8,
    Youtube = 9,
    Googleplus = 10,
    Exit = 11,
    PrivacyPolicy = 12,
    MainMenu = 14,
    Yes = 15,
    No = 16,
    Tilt = 17,
    Steering = 18,
    Buttons = 19,
    Sound = 20,
    Music = 21,
    Auto = 22,
    Manual = 23,
    Back = 24,
    Ok = 25,
    Buy = 26,
    VideoShow = 27,
    VideoComplete = 28,
    Pause = 30,
    Restart = 31,
    Continue = 32,
    Next = 33,
    UnlockFreeMode = 34,
    EarnCash = 37,
    DailyRewardButton = 40,
    VehicleUpgrade = 42,
};

enum class ScreenStatus : std::int32_t { Screen_Opened = 0, Screen_Closed = 1 };

// The member's name; a value that names no member gives its number in decimal, so nothing is lost.
const char* NameOf(ScreenNames screen);
const char* NameOf(ButtonNames button);
const char* NameOf(ScreenStatus status);

}  // namespace game
