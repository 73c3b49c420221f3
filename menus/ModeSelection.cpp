#include "menus/ModeSelection.h"

#include "data/DataStorage.h"
#include "menus/MenuSupport.h"
#include "platform/core/Core.h"
#include "platform/ui/UI.h"
#include "services/AdvertService.h"
#include "services/AnalyticsEvents.h"
#include "services/PluginsInitialization.h"
#include "services/RewardedVideoHandler.h"

using namespace platform;

namespace game {

void ModeSelection::OnEnable() {
    MenuSupport::RequestVideo(kPlacement);
    AdvertService::RewardedVideoCompleted().Subscribe(this, &ModeSelection::GiveReward);
    subscribed_ = true;
}

void ModeSelection::OnDisable() {
    if (subscribed_) AdvertService::RewardedVideoCompleted().Unsubscribe(this, &ModeSelection::GiveReward);
    subscribed_ = false;
}

void ModeSelection::Start() {
    if (LoadingImage) LoadingImage->SetActive(false);
    MenuSupport::RestoreMusic();
    MenuSupport::ApplySoundVolume(audio_source);
    LockMode();
}

void ModeSelection::LockMode() {
    if (!lock_img) return;
    const bool open = DataStorage::HasFreeMode();
    lock_img->SetActive(!open);
    Transform* parent = lock_img->transform().parent();
    if (!parent) return;
    if (auto* button = parent->gameObject()->GetComponent<Button>()) button->interactable = open;
    // The card says how long it is open: a video opens it for one drive, the finished career for good.
    if (Transform* line = parent->Find("FreeText"))
        if (auto* text = line->gameObject()->GetComponent<Text>())
            text->text = std::string("The whole city, no clock.\n") +
                         (!open                    ? "Opens after career level 10."
                          : DataStorage::FreeMode() ? "Open for good."
                                                    : "Open for one drive.");
}

void ModeSelection::ControlsHandling(const std::string& name) {
    MenuSupport::PlayClick(audio_source, button_clip);
    if (name == "Career" || name == "Free") {
        if (LoadingImage) LoadingImage->SetActive(true);
        DataStorage::current_mode = name == "Career" ? 0 : 1;
        if (name == "Free") DataStorage::bonus_level = -1;
        StartCoroutine(GoToNextScene());
        AnalyticsEvents::DesignEvent(
            "UI_Navigation:Mode_Selection_Screen:Mode_" + std::to_string(DataStorage::current_mode) + "_BtnClick", 0.0f);
    } else if (name == "Ok") {
        if (lock_dialogue) lock_dialogue->SetActive(false);
    } else if (name == "Back") {
        SceneManager::LoadScene(SceneManager::GetActiveScene().buildIndex - 1);
    }
}

Routine ModeSelection::GoToNextScene() {
    auto load = SceneManager::LoadSceneAsync(SceneManager::GetActiveScene().buildIndex + 1);
    // The predicate holds a plain pointer (load keeps the operation alive): GCC 12 destroys a temporary in a
    // co_await expression twice, which would release a captured shared pointer once too often.
    AsyncOperation* op = load.get();
    co_await WaitUntil([op] { return op->isDone; });
}

void ModeSelection::WatchModeSelection() {
    RewardedVideoHandler::m_RewardedVideoType = RewardedVideoType::UnlockFreeMode;
    WatchVideo();
}

void ModeSelection::WatchVideo() { MenuSupport::WatchVideo(kPlacement, "ModeSelection"); }

void ModeSelection::GiveReward() {
    if (!PluginsInitialization::isRewarded) VideoComplete();
}

void ModeSelection::VideoComplete() {
    if (RewardedVideoHandler::m_RewardedVideoType != RewardedVideoType::UnlockFreeMode) return;
    DataStorage::HasFreeMode(true);
    LockMode();
    // The notice offered the video; with free mode open it has nothing left to say.
    if (lock_dialogue) lock_dialogue->SetActive(false);
    PluginsInitialization::isRewarded = true;
}

}  // namespace game
