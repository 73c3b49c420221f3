#pragma once
// The advert SDK calls the game makes, and its two notices. The callers check
// PluginsInitialization::isPluginInitialized first, as every advert request is skipped before the SDK is up.

#include <string>

#include "platform/core/Event.h"

namespace game {

class AdvertService {
public:
    // Starts the SDK with the player's consent answer.
    static void Initialize(bool consent);
    // Raised when the SDK's initialisation succeeded.
    static platform::Event<>& InitializationSucceeded();
    static void ShowInterstitial(int placement);
    static void ShowBanner(int placement);
    static void HideBanner();
    // Asks for a rewarded video to be ready at placement.
    static void LoadRewardedVideo(int placement);
    static void ShowRewardedVideo(int placement);
    // Raised once per rewarded video watched to the end; handlers take no arguments.
    static platform::Event<>& RewardedVideoCompleted();
    // Addresses of the studio's more-apps page and of the game's rating page.
    static std::string MoreAppsAddress();
    static std::string RatingAddress();
};

}  // namespace game
