#include "MenuFixture.h"

#include <fstream>

#include "audio/MusicManager.h"
#include "data/DataStorage.h"
#include "menus/MainMenu.h"
#include "platform/os/Application.h"
#include "platform/os/LocalDate.h"
#include "platform/rewards/DailyRewards.h"
#include "services/AnalyticsEvents.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Image;

class MainMenuTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        Open(1);
    }
    static MainMenu& Menu() { return *MainMenu::instance; }
    static bool Active(const std::string& name) {
        GameObject* g = GameObject::Find(name);
        return g && g->activeInHierarchy();
    }
};

TEST_F(MainMenuTest, AFreshInstallShowsTheDefaults) {
    ASSERT_TRUE(DataStorage::instance);
    EXPECT_FLOAT_EQ(Menu().music_slider->value(), 0.5f);
    EXPECT_FLOAT_EQ(Menu().sound_slider->value(), 0.5f);
    EXPECT_EQ(Menu().setting_btns[0]->sprite, Menu().setting_btn_pressed);
    EXPECT_FALSE(Menu().setting_btns[1]->gameObject()->activeSelf());
    EXPECT_FALSE(Menu().setting_btns[2]->gameObject()->activeSelf());
    EXPECT_TRUE(Active("MainPanel"));
    EXPECT_TRUE(Menu().CPObj->activeSelf());
    ASSERT_TRUE(Tap("Setting"));
    EXPECT_TRUE(Active("SettingsPanel"));
    EXPECT_FALSE(Active("MainPanel"));
    EXPECT_FALSE(Menu().CPObj->activeSelf());
    EXPECT_TRUE(Shown("UnlockTilt"));
    EXPECT_TRUE(Shown("UnlockSteering"));
}

TEST_F(MainMenuTest, SettingsRowsChangeWhatTheyShouldAndStoreIt) {
    ASSERT_TRUE(Tap("Setting"));
    // Sound opens and closes its pop-up.
    ASSERT_TRUE(Tap("Sound"));
    EXPECT_TRUE(Shown("SoundSlider"));
    ASSERT_TRUE(Tap("Sound"));
    EXPECT_FALSE(Shown("SoundSlider"));
    // Music to 0: the off icon and silent music at once; back up: the on icon.
    ASSERT_TRUE(Tap("Music"));
    MusicManager* music = platform::FindObjectOfType<MusicManager>();
    ASSERT_NE(music, nullptr);
    Seconds(3.0f);
    ASSERT_TRUE(music->currentAudioSource);
    Menu().music_slider->setValue(0.0f);
    EXPECT_EQ(Menu().music_sound[0]->sprite, "music_off");
    EXPECT_FLOAT_EQ(music->currentAudioSource->volume(), 0.0f);
    EXPECT_FLOAT_EQ(DataStorage::MusicVolume(), 0.0f);
    Menu().music_slider->setValue(0.8f);
    EXPECT_EQ(Menu().music_sound[0]->sprite, "music_on");
    EXPECT_FLOAT_EQ(music->currentAudioSource->volume(), 0.8f);
    Menu().sound_slider->setValue(0.0f);
    EXPECT_EQ(Menu().music_sound[1]->sprite, "sound_off");
    // Pedal schemes: the last one pressed wins and only its marker shows.
    ASSERT_TRUE(Tap("3"));
    ASSERT_TRUE(Tap("4"));
    EXPECT_EQ(Store().GetInt("DrivingInput"), 1);
    EXPECT_FALSE(Menu().driving_selection_arrow[0]->activeSelf());
    EXPECT_TRUE(Menu().driving_selection_arrow[1]->activeSelf());
    // Done closes the settings and brings back the main panel.
    ASSERT_TRUE(Tap("Cancel"));
    EXPECT_TRUE(Active("MainPanel"));
    EXPECT_FALSE(Active("SettingsPanel"));
    EXPECT_TRUE(Menu().CPObj->activeSelf());
    // The music pop-up left open is closed when the settings open again, and the next press opens it.
    ASSERT_TRUE(Tap("Setting"));
    EXPECT_FALSE(Shown("MusicSlider"));
    ASSERT_TRUE(Tap("Music"));
    EXPECT_TRUE(Shown("MusicSlider"));
}

TEST_F(MainMenuTest, RewardedUnlocksAndCashGrantOnceWhenTheAdvertsAreUp) {
    // Without adverts the offers do nothing but the earn-cash offer still reports itself.
    ASSERT_TRUE(Tap("EarnCash"));
    EXPECT_EQ(Store().GetInt("Cash"), 0);
    AdvertsReady();
    Open(1);
    Store().SetInt("Cash", 250);
    ASSERT_TRUE(Tap("EarnCash"));
    ASSERT_EQ(Adverts().playingPlacement(), 0);
    Adverts().CompleteVideo();
    Frame(2);
    EXPECT_EQ(Store().GetInt("Cash"), 1250);
    // A second notice for the same video grants nothing.
    platform::Ads::rewardedVideoCompleted().Invoke();
    EXPECT_EQ(Store().GetInt("Cash"), 1250);

    ASSERT_TRUE(Tap("Setting"));
    ASSERT_TRUE(Tap("UnlockTilt"));
    Adverts().CompleteVideo();
    Frame(2);
    EXPECT_EQ(Store().GetInt("Tilt"), 1);
    EXPECT_FALSE(Shown("UnlockTilt"));
    EXPECT_TRUE(Shown("UnlockSteering"));
    // The tilt choice takes the offer's place at once.
    EXPECT_TRUE(Shown("1"));
    EXPECT_FALSE(Shown("2"));
    ASSERT_TRUE(Tap("1"));
    EXPECT_EQ(Store().GetInt("SteeringInput"), 1);
    EXPECT_EQ(Menu().setting_btns[1]->sprite, Menu().setting_btn_pressed);
}

TEST_F(MainMenuTest, ExitAsksFirstAndQuitEndsTheRun) {
    ASSERT_TRUE(Tap("Exit"));
    EXPECT_TRUE(Active("ExitPanel"));
    EXPECT_FALSE(Menu().CPObj->activeSelf());
    ASSERT_TRUE(Tap("Cancel"));
    EXPECT_FALSE(Active("ExitPanel"));
    EXPECT_TRUE(Active("MainPanel"));
    EXPECT_TRUE(Menu().CPObj->activeSelf());
    EXPECT_FALSE(platform::Application::quitRequested());
    ASSERT_TRUE(Tap("Exit"));
    ASSERT_TRUE(Tap("Quit"));
    EXPECT_TRUE(platform::Application::quitRequested());
}

TEST_F(MainMenuTest, MoreGamesAndRateOpenTheAdvertAddresses) {
    ASSERT_TRUE(Tap("MoreApp"));
    ASSERT_TRUE(Tap("Rate"));
    ASSERT_EQ(openedAddresses.size(), 2u);
    EXPECT_EQ(openedAddresses[0], Adverts().MoreAppsAddress());
    EXPECT_EQ(openedAddresses[1], Adverts().RatingAddress());
    ASSERT_TRUE(Tap("Play"));
    EXPECT_EQ(Scene(), 2);
}

TEST_F(MainMenuTest, TheDailyRewardPaysOncePerDayAndAMissedDayStartsTheWeekAgain) {
    const int monday = platform::LocalDate::FromCivil(2026, 12, 21);
    platform::LocalDate::SetTodayForTests(monday);
    ASSERT_TRUE(Tap("DailyReward"));
    EXPECT_TRUE(Active("DailyRewardPanel"));
    const auto& sums = Content()->menus.dailyRewards;
    ASSERT_TRUE(Tap("Claim"));
    EXPECT_EQ(Store().GetInt("Cash"), sums[0]);
    // Again today: the button does not respond and nothing is paid.
    EXPECT_FALSE(Widget<platform::Button>("Claim")->interactable);
    Tap("Claim");
    EXPECT_EQ(Store().GetInt("Cash"), sums[0]);
    // The next six days walk the week; the day after the seventh is day one again.
    int expected = sums[0];
    for (int d = 1; d < 8; ++d) {
        platform::LocalDate::SetTodayForTests(monday + d);
        ASSERT_TRUE(Tap("Cancel"));
        ASSERT_TRUE(Tap("DailyReward"));
        ASSERT_TRUE(Tap("Claim")) << d;
        expected += sums[static_cast<std::size_t>(d % 7)];
        EXPECT_EQ(Store().GetInt("Cash"), expected) << d;
    }
    // Two days later (one missed): day one.
    platform::LocalDate::SetTodayForTests(monday + 10);
    ASSERT_TRUE(Tap("Cancel"));
    ASSERT_TRUE(Tap("DailyReward"));
    ASSERT_TRUE(Tap("Claim"));
    EXPECT_EQ(Store().GetInt("Cash"), expected + sums[0]);
    platform::LocalDate::SetTodayForTests(std::nullopt);
}

TEST_F(MainMenuTest, StoredNonsenseReadsAsTheNearestSoundValueAndIsNotWrittenBack) {
    Store().SetInt("SteeringInput", -4);
    Store().SetInt("Cash", -500);
    Store().SetInt(platform::DailyRewards::kDayKey, 12);
    Store().SetInt(platform::DailyRewards::kDateKey, platform::LocalDate::Today() + 400);
    Open(1);
    EXPECT_EQ(Menu().setting_btns[0]->sprite, Menu().setting_btn_pressed);
    EXPECT_EQ(Menu().cash_text->text, "$0");
    ASSERT_TRUE(Tap("DailyReward"));
    EXPECT_TRUE(Widget<platform::Button>("Claim")->interactable);
    EXPECT_EQ(Store().GetInt("SteeringInput"), -4);
    EXPECT_EQ(Store().GetInt("Cash"), -500);
    EXPECT_EQ(Store().GetInt(platform::DailyRewards::kDayKey), 12);
    bool logged = false;
    for (const auto& line : platform::Debug::Lines())
        logged = logged || line.text.find("\"Cash\" holds -500") != std::string::npos;
    EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace game

#include "app/KeyBindings.h"
#include "menus/DesktopSettings.h"
#include "menus/FpsCounter.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/KeyRebinding.h"
#include "platform/os/DisplaySettings.h"
#include "platform/render/RenderQuality.h"

namespace game {
namespace {

TEST_F(MainMenuTest, DesktopChoicesAreStoredAndStepThroughTheirValues) {
    platform::DisplaySettings::SetModes({{1920, 1080}, {1280, 720}});
    ASSERT_TRUE(Tap("Setting"));
    const int revision = platform::DisplaySettings::revision();
    ASSERT_TRUE(Tap("WindowMode"));
    ASSERT_TRUE(Tap("Resolution"));
    ASSERT_TRUE(Tap("Resolution"));
    ASSERT_TRUE(Tap("VSync"));
    ASSERT_TRUE(Tap("FrameCap"));
    ASSERT_TRUE(Tap("FpsCounter"));
    ASSERT_TRUE(Tap("Quality"));
    const platform::DisplaySettings::Choice c = platform::DisplaySettings::Load();
    EXPECT_TRUE(c.fullscreen);
    EXPECT_EQ(c.resolution, (platform::DisplayMode{1280, 720}));
    EXPECT_FALSE(c.vsync);
    EXPECT_EQ(c.fpsCap, 60);
    EXPECT_TRUE(c.showFps);
    EXPECT_GT(platform::DisplaySettings::revision(), revision);
    EXPECT_EQ(platform::RenderQuality::Current(), platform::QualityPreset::Low);
    EXPECT_EQ(Store().GetInt("Quality"), 1);
    auto* desk = GameObject::Find("SettingsPanel")->GetComponent<DesktopSettings>();
    for (const auto& [name, text] : desk->values)
        if (name == "FrameCap") EXPECT_EQ(text->text, "60 FPS");
    // The counter follows the setting.
    FpsCounter::Ensure();
    Frame(40);
    auto* counter = platform::FindObjectOfType<FpsCounter>();
    ASSERT_NE(counter, nullptr);
    EXPECT_TRUE(counter->label->gameObject()->activeInHierarchy());
    EXPECT_EQ(counter->label->text, "60 FPS");
    // A stored cap out of range reads as the default.
    Store().SetInt("FpsCap", 5000);
    EXPECT_EQ(platform::DisplaySettings::Load().fpsCap, 120);
    EXPECT_EQ(Store().GetInt("FpsCap"), 5000);
}

TEST_F(MainMenuTest, AKeyBoundTwiceIsRefusedAndAFreeOneIsKept) {
    KeyBindings::ResetBindings();
    KeyBindings::InstallRebinding();
    ASSERT_TRUE(Tap("Setting"));
    ASSERT_TRUE(Tap("Keys"));
    ASSERT_TRUE(Shown("KeysPanel"));
    auto* desk = GameObject::Find("SettingsPanel")->GetComponent<DesktopSettings>();
    const auto& table = KeyBindings::Table();
    int camera = -1, engine = -1;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].control == KeyBindings::Control::Camera) camera = static_cast<int>(i);
        if (table[i].control == KeyBindings::Control::Engine) engine = static_cast<int>(i);
    }
    ASSERT_GE(camera, 0);
    const platform::KeyCode engineKey = table[static_cast<std::size_t>(engine)].keys.front();
    ASSERT_TRUE(Tap("Key" + std::to_string(camera)));
    EXPECT_EQ(desk->waitingRow(), camera);
    desk->KeyPressed(static_cast<int>(engineKey));
    EXPECT_NE(desk->keysMessage->text.find(std::string("already bound to \"") + table[static_cast<std::size_t>(engine)].action),
              std::string::npos)
        << desk->keysMessage->text;
    EXPECT_FALSE(Store().HasKey("KeyBind" + std::to_string(static_cast<int>(KeyBindings::Control::Camera))));
    ASSERT_TRUE(Tap("Key" + std::to_string(camera)));
    desk->KeyPressed(static_cast<int>(platform::KeyCode::J));
    EXPECT_EQ(KeyBindings::Of(KeyBindings::Control::Camera).keys, std::vector<platform::KeyCode>{platform::KeyCode::J});
    EXPECT_EQ(Store().GetInt("KeyBind" + std::to_string(static_cast<int>(KeyBindings::Control::Camera))),
              static_cast<int>(platform::KeyCode::J));
    bool listed = false;
    for (const std::string& line : KeyBindings::HelpLines(platform::InputDevice::Keyboard))
        listed = listed || (line.rfind("J  |", 0) == 0 && line.find(table[static_cast<std::size_t>(camera)].action) !=
                                                               std::string::npos);
    EXPECT_TRUE(listed);
    // The next launch takes the stored key back; a stored clash keeps the default, logged.
    Store().SetInt("KeyBind" + std::to_string(static_cast<int>(KeyBindings::Control::Horn)), static_cast<int>(platform::KeyCode::J));
    KeyBindings::LoadStoredBindings();
    EXPECT_EQ(KeyBindings::Of(KeyBindings::Control::Camera).keys, std::vector<platform::KeyCode>{platform::KeyCode::J});
    EXPECT_NE(KeyBindings::Of(KeyBindings::Control::Horn).keys, std::vector<platform::KeyCode>{platform::KeyCode::J});
    KeyBindings::ResetBindings();
}

// A quick key press, down and up in the same batch of window events before a frame, still reaches the
// keys panel, once: the row takes it, and the next frame does not see it again.
TEST_F(MainMenuTest, AKeyPressedAndReleasedBetweenTwoFramesIsTakenOnce) {
    KeyBindings::ResetBindings();
    KeyBindings::InstallRebinding();
    ASSERT_TRUE(Tap("Setting"));
    ASSERT_TRUE(Tap("Keys"));
    auto* desk = GameObject::Find("SettingsPanel")->GetComponent<DesktopSettings>();
    const auto& table = KeyBindings::Table();
    int camera = -1;
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].control == KeyBindings::Control::Camera) camera = static_cast<int>(i);
    ASSERT_TRUE(Tap("Key" + std::to_string(camera)));
    ASSERT_EQ(desk->waitingRow(), camera);
    platform::Input::SetKey(platform::KeyCode::J, true);
    platform::Input::SetKey(platform::KeyCode::J, false);
    Frame();
    EXPECT_EQ(desk->waitingRow(), -1);
    EXPECT_EQ(KeyBindings::Of(KeyBindings::Control::Camera).keys, std::vector<platform::KeyCode>{platform::KeyCode::J});
    // Waiting again, the old press is not taken a second time.
    ASSERT_TRUE(Tap("Key" + std::to_string(camera)));
    Frame(3);
    EXPECT_EQ(desk->waitingRow(), camera);
    // A key the game has no code for is named and refused; the row still waits.
    platform::KeyRebinding::UnusableKey("Home");
    Frame();
    EXPECT_EQ(desk->keysMessage->text, "\"Home\" cannot be bound: use a letter, digit, arrow, F key or Space");
    EXPECT_EQ(desk->waitingRow(), camera);
    KeyBindings::ResetBindings();
}

// The desktop settings' buttons and the key list click as the rest of the menu does.
TEST_F(MainMenuTest, DesktopButtonsClick) {
    KeyBindings::ResetBindings();
    KeyBindings::InstallRebinding();
    const auto clicks = [] {
        int n = 0;
        for (const platform::AudioSnapshot::Source& s : platform::AudioSystem::Get().Snapshot().sources)
            for (const platform::AudioSnapshot::OneShot& o : s.oneShots) n += o.clip == "button_click";
        return n;
    };
    ASSERT_TRUE(Tap("Setting"));
    for (const char* button : {"VSync", "FpsCounter", "Keys", "Key3", "KeysDone"}) {
        Seconds(1.0f);
        ASSERT_EQ(clicks(), 0) << button;
        ASSERT_TRUE(Tap(button)) << button;
        EXPECT_EQ(clicks(), 1) << button;
    }
    KeyBindings::ResetBindings();
}

// Esc closes the panel on top (the key list first, and while a row waits it only keeps the key), asks
// to leave on the main menu and steps back a screen elsewhere.
TEST_F(MainMenuTest, EscapeClosesThePanelOnTopOrGoesBack) {
    KeyBindings::ResetBindings();
    KeyBindings::InstallRebinding();
    KeyBindings keys;
    const auto esc = [&] { PressKey(keys, platform::KeyCode::Escape); };
    ASSERT_TRUE(Tap("Setting"));
    ASSERT_TRUE(Tap("Keys"));
    auto* desk = GameObject::Find("SettingsPanel")->GetComponent<DesktopSettings>();
    ASSERT_TRUE(Tap("Key6"));
    esc();
    EXPECT_EQ(desk->waitingRow(), -1);
    EXPECT_EQ(desk->keysMessage->text, "Unchanged");
    EXPECT_TRUE(Shown("KeysPanel"));
    esc();
    EXPECT_FALSE(Shown("KeysPanel"));
    EXPECT_TRUE(Shown("SettingsPanel"));
    esc();
    EXPECT_FALSE(Shown("SettingsPanel"));
    esc();
    EXPECT_TRUE(Shown("ExitPanel"));
    esc();
    EXPECT_FALSE(Shown("ExitPanel"));
    EXPECT_EQ(Scene(), 1);
    Open(2);
    esc();
    Frame(2);
    EXPECT_EQ(Scene(), 1);
    KeyBindings::ResetBindings();
}

TEST_F(MainMenuTest, ASecondRunOnTheSameSettingsFileSaysSoOnTheMenu) {
    EXPECT_FALSE(Active("InUseNotice"));

    const auto file = TempDir() / "settings.db";
    auto owner = platform::KeyValueStore::OpenFile(file);
    platform::KeyValueStore::Open(file);
    Open(1);
    EXPECT_TRUE(Active("InUseNotice"));
    // It says why and takes no click from the buttons around it.
    EXPECT_NE(GameObject::Find("InUseText")->GetComponent<platform::Text>()->text.find("not saved"),
              std::string::npos);
    EXPECT_TRUE(Tap("Rate"));
    EXPECT_TRUE(Tap("Exit"));
    platform::KeyValueStore::ResetForTests();
}

// A settings file the game cannot write keeps nothing of this run either, and the menu says so.
TEST_F(MainMenuTest, ASettingsFileThatCannotBeWrittenSaysSoOnTheMenu) {
    const auto file = TempDir() / "not-ours.db";
    std::ofstream(file) << "a note of another program\n";
    platform::KeyValueStore::Open(file);
    ASSERT_FALSE(platform::KeyValueStore::Current().IsPersistent());
    Open(1);
    EXPECT_TRUE(Active("InUseNotice"));
    EXPECT_NE(GameObject::Find("InUseText")->GetComponent<platform::Text>()->text.find("cannot be written"),
              std::string::npos);
    platform::KeyValueStore::ResetForTests();
}

}  // namespace
}  // namespace game
