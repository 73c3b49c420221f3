/*
 * Gives the menu screens one shared way to handle sounds and rewarded videos, with element 1 of a
 * screen's source list as its effects channel.
 */
#include "menus/MenuSupport.h"

#include "audio/MusicManager.h"
#include "menus/MenuValues.h"
#include "platform/core/Core.h"
#include "services/AdvertService.h"
#include "services/PluginsInitialization.h"

namespace game {

void MenuSupport::PlayClick(const std::vector<platform::Ref<platform::AudioSource>>& sources,
                            const platform::AudioClipPtr& clip) {
    if (sources.size() > 1 && sources[1] && clip) sources[1]->PlayOneShot(clip);
}

void MenuSupport::ApplySoundVolume(const std::vector<platform::Ref<platform::AudioSource>>& sources) {
    if (sources.size() > 1 && sources[1]) sources[1]->setVolume(MenuValues::SoundVolume());
}

// Shows a video and asks for the next one. Clearing isRewarded opens the way for a new payout;
// left true, GiveReward would drop the completion. If adverts aren't ready, the flag keeps its
// value.
void MenuSupport::WatchVideo(int placement, const std::string& screen) {
    if (!PluginsInitialization::isPluginInitialized) {
        platform::Debug::Log(screen + ": adverts are not ready; no video");
        return;
    }
    AdvertService::ShowRewardedVideo(placement);
    PluginsInitialization::isRewarded = false;
    AdvertService::LoadRewardedVideo(placement);
}

// Does nothing before the plugins are ready, and the request isn't kept for later.
void MenuSupport::RequestVideo(int placement) {
    if (PluginsInitialization::isPluginInitialized) AdvertService::LoadRewardedVideo(placement);
}

void MenuSupport::RestoreMusic() {
    if (MusicManager* music = platform::FindObjectOfType<MusicManager>()) music->SetMusicVolume(true);
}

}  // namespace game
