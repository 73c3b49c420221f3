#pragma once
// What every menu screen does the same way: the click of its buttons and its side of the rewarded-video
// protocol (show at the screen's placement, mark the reward pending, ask for the next video).

#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Ref.h"

namespace game {

class MenuSupport {
public:
    // Plays clip once on element 1 of sources (the menus' effects channel), when both are there.
    static void PlayClick(const std::vector<platform::Ref<platform::AudioSource>>& sources,
                          const platform::AudioClipPtr& clip);
    // Element 1's volume follows the stored sound volume.
    static void ApplySoundVolume(const std::vector<platform::Ref<platform::AudioSource>>& sources);
    // Shows a rewarded video at placement and asks for the next one; only once the advert SDK is up (else
    // a debug line naming screen).
    static void WatchVideo(int placement, const std::string& screen);
    // Asks for a rewarded video at placement when the SDK is up (a screen being enabled).
    static void RequestVideo(int placement);
    // The music manager, when one is alive, plays at the stored volume.
    static void RestoreMusic();
};

}  // namespace game
