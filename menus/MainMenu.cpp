/*
 * Runs the main menu from button names and keeps its widgets matched to the store. Start makes
 * sure a store object exists, fills the sliders and then calls the same handlers that a slider
 * change uses. ControlsHandling turns a name into a scene load, a panel change or a stored choice.
 * Rewards take a longer path: a button sets the shared reward type and starts a video, the
 * completion event reaches GiveReward, and VideoComplete pays out according to that type and
 * refreshes the steering row.
 */
#include "menus/MainMenu.h"

#include "audio/MusicManager.h"
#include "data/DataStorage.h"
#include "data/Saturating.h"
#include "menus/MenuSupport.h"
#include "menus/MenuValues.h"
#include "platform/core/Core.h"
#include "platform/os/Application.h"
#include "platform/os/SystemBrowser.h"
#include "platform/ui/UI.h"
#include "services/AdvertService.h"
#include "services/AnalyticsEvents.h"
#include "services/PluginsInitialization.h"
#include "services/RewardedVideoHandler.h"

using namespace platform;

namespace game {

// The first menu alive keeps the static reference; a second one leaves it alone, and OnDestroy
// clears it only for the menu that holds it.
void MainMenu::Awake() {
    if (!instance) instance = Ref<MainMenu>(this);
}

void MainMenu::OnEnable() {
    MenuSupport::RequestVideo(kPlacement);
    AdvertService::RewardedVideoCompleted().Subscribe(this, &MainMenu::GiveReward);
    subscribed_ = true;
    Debug::Log("MainMenu: listening for rewarded videos");
}

void MainMenu::OnDisable() {
    if (subscribed_) AdvertService::RewardedVideoCompleted().Unsubscribe(this, &MainMenu::GiveReward);
    subscribed_ = false;
    Debug::Log("MainMenu: no longer listening for rewarded videos");
}

void MainMenu::OnDestroy() {
    if (instance.get() == this) instance = {};
}

void MainMenu::Start() {
    // The store object is created before any of the values below are read.
    if (!DataStorage::instance && data_storage) {
        GameObject* store = Instantiate(data_storage.get());
        store->SetActive(true);
    }
    // The sliders must hold the stored volumes before MusicVolume and SoundVolume run, as those
    // write the slider positions back to the store. In the other order the sliders' initial
    // positions would replace the player's settings.
    if (music_slider) music_slider->SetValueWithoutNotify(MenuValues::MusicVolume());
    if (sound_slider) sound_slider->SetValueWithoutNotify(MenuValues::SoundVolume());
    MusicVolume();
    SoundVolume();
    ControlsSwitching(MenuValues::SteeringSelection());
    SetCP(true);
}

void MainMenu::Update() {
    if (cash_text) cash_text->text = "$" + std::to_string(MenuValues::Cash());
}

// Carries the slider position to the store, the icon and the music player, in that order, because
// the icon is chosen from the stored value. Without a slider the stored volume stays as it is.
void MainMenu::MusicVolume() {
    if (music_slider) DataStorage::MusicVolume(music_slider->value());
    if (music_sound.size() > 0 && music_sound[0])
        music_sound[0]->sprite = music_sound_sprites[DataStorage::MusicVolume() <= 0.0f ? 0 : 1];
    if (MusicManager* music = FindObjectOfType<MusicManager>()) music->SetMusicVolume(true);
}

void MainMenu::SoundVolume() {
    if (sound_slider) DataStorage::SoundVolume(sound_slider->value());
    MenuSupport::ApplySoundVolume(audio_source);
    // The icon follows the volume actually set on element 1, so it shows "off" at volume 0 and
    // also when that source is missing.
    const bool on = audio_source.size() > 1 && audio_source[1] && audio_source[1]->volume() != 0.0f;
    if (music_sound.size() > 1 && music_sound[1]) music_sound[1]->sprite = music_sound_sprites[on ? 3 : 2];
}

// Marks one steering choice as pressed and the others as unpressed. A choice the player owns is
// made visible, but one not owned is left as it was, not hidden. A value outside 0 to 2 leaves all
// of them unpressed.
void MainMenu::ControlsSwitching(int value) {
    const bool available[3] = {true, DataStorage::HasTilt(), DataStorage::HasSteering()};
    for (int i = 0; i < 3 && i < static_cast<int>(setting_btns.size()); ++i) {
        Image* image = setting_btns[static_cast<std::size_t>(i)].get();
        if (!image) continue;
        if (available[i]) image->gameObject()->SetActive(true);
        image->sprite = i == value ? setting_btn_pressed : setting_btn_unpressed;
    }
}

// Each offer is the mirror of ownership: it disappears once the control it sells is owned.
void MainMenu::ResetRVButtons() {
    if (unlockSteeringButton) unlockSteeringButton->SetActive(!DataStorage::HasSteering());
    if (unlockTiltButton) unlockTiltButton->SetActive(!DataStorage::HasTilt());
}

// An entry that is absent or empty is skipped, so a scene may leave out later panels; the index
// must not be negative.
void MainMenu::Show(int dialogue, bool active) {
    if (dialogue < static_cast<int>(dialogues.size()) && dialogues[static_cast<std::size_t>(dialogue)])
        dialogues[static_cast<std::size_t>(dialogue)]->SetActive(active);
}

void MainMenu::SetCP(bool active) {
    if (CPObj) CPObj->SetActive(active);
}

// Closes every panel, the main buttons included, and then brings the main buttons back, so the
// result doesn't depend on which panel was open. The cross-promotion object is left to the caller.
void MainMenu::DeactivePanel() {
    for (std::size_t i = 0; i < dialogues.size(); ++i) Show(static_cast<int>(i), false);
    Show(2, true);
}

void MainMenu::ControlsHandling(const std::string& name) {
    MenuSupport::PlayClick(audio_source, button_clip);
    if (name == "Play") {
        SceneManager::LoadScene(SceneManager::GetActiveScene().buildIndex + 1);
    } else if (name == "MoreApp") {
        SystemBrowser::Open(AdvertService::MoreAppsAddress());
    } else if (name == "Rate") {
        SystemBrowser::Open(AdvertService::RatingAddress());
    } else if (name == "Setting") {
        Show(0, true);
        Show(2, false);
        SetCP(false);
        ResetRVButtons();
        // The settings open with both volume pop-ups closed, whatever was left open last time.
        music_slider_check = sound_slider_check = false;
        for (Slider* s : {music_slider.get(), sound_slider.get()})
            if (s && s->transform().parent()) s->transform().parent()->gameObject()->SetActive(false);
    } else if (name == "DailyReward") {
        Show(3, true);
        SetCP(false);
    } else if (name == "Sound") {
        // The flag holds the pop-up's state; "Setting" resets it together with the pop-up, so the
        // first press after opening always shows the slider.
        sound_slider_check = !sound_slider_check;
        if (sound_slider && sound_slider->transform().parent())
            sound_slider->transform().parent()->gameObject()->SetActive(sound_slider_check);
    } else if (name == "Music") {
        music_slider_check = !music_slider_check;
        if (music_slider && music_slider->transform().parent())
            music_slider->transform().parent()->gameObject()->SetActive(music_slider_check);
    } else if (name == "Exit") {
        Show(1, true);
        Show(2, false);
        SetCP(false);
    } else if (name == "0" || name == "1" || name == "2") {
        // The button name is the choice itself: "2" gives 2, the steering wheel.
        const int choice = name[0] - '0';
        DataStorage::SteeringSelection(choice);
        ControlsSwitching(choice);
    } else if (name == "3" || name == "4") {
        // "3" and "4" share the numbering of the steering buttons but mean pedal schemes 0 and 1;
        // the loop lights only the marker of the chosen one.
        const int scheme = name == "3" ? 0 : 1;
        DataStorage::DrivingSelection(scheme);
        for (std::size_t i = 0; i < driving_selection_arrow.size() && i < 2; ++i)
            if (driving_selection_arrow[i]) driving_selection_arrow[i]->SetActive(static_cast<int>(i) == scheme);
    } else if (name == "Quit") {
        Application::Quit();
    } else if (name == "Cancel") {
        DeactivePanel();
        SetCP(true);
    } else if (name == "EarnCash") {
        // Set before the video starts: VideoComplete has nothing else to tell it what the player
        // is to receive.
        RewardedVideoHandler::m_RewardedVideoType = RewardedVideoType::EarnCash;
        WatchVideo();
        AnalyticsEvents::DesignEvent("Ad_Experiment:Free_Cash:AdType_RewardedVideo:Ad_Shown",
                                     static_cast<float>(DataStorage::cashReward));
    }
}

void MainMenu::WatchTiltRV() {
    RewardedVideoHandler::m_RewardedVideoType = RewardedVideoType::UnlockTiltControl;
    WatchVideo();
}

void MainMenu::WatchSteeringRV() {
    RewardedVideoHandler::m_RewardedVideoType = RewardedVideoType::UnlockSteeringWheel;
    WatchVideo();
}

void MainMenu::WatchVideo() { MenuSupport::WatchVideo(kPlacement, "MainMenu"); }

// isRewarded is true from a payout until the next video is started, so a repeated completion event
// can't pay twice.
void MainMenu::GiveReward() {
    if (PluginsInitialization::isRewarded) {
        Debug::Log("MainMenu: reward already granted");
        return;
    }
    VideoComplete();
}

// Grants what the shared reward type names and marks it as paid. The store is written before the
// row is refreshed, since both refresh calls read ownership from it.
void MainMenu::VideoComplete() {
    switch (RewardedVideoHandler::m_RewardedVideoType) {
        case RewardedVideoType::UnlockTiltControl:
            DataStorage::HasTilt(true);
            DataStorage::UnlockTilt(true);
            PluginsInitialization::isRewarded = true;
            break;
        case RewardedVideoType::UnlockSteeringWheel:
            DataStorage::HasSteering(true);
            DataStorage::UnlockSteering(true);
            PluginsInitialization::isRewarded = true;
            break;
        case RewardedVideoType::EarnCash:
            DataStorage::Cash(SaturatingAdd(MenuValues::Cash(), DataStorage::cashReward));
            MenuSupport::PlayClick(audio_source, cash_clip);
            PluginsInitialization::isRewarded = true;
            break;
        // Types that belong to other screens leave isRewarded untouched, so the reward stays open
        // for them.
        default:
            break;
    }
    // The unlocked choice takes the offer's place at once, so the row never shows a gap.
    ControlsSwitching(MenuValues::SteeringSelection());
    ResetRVButtons();
}

}  // namespace game
