#pragma once
// What an advert mediation SDK must offer the game. Placements are the game's integer slot numbers. The
// provider reports back through the notices of Ads (initialisation succeeded, rewarded video completed),
// always on the main thread between frames.

#include <string>

namespace platform {

class AdProvider {
public:
    virtual ~AdProvider() = default;
    virtual void Initialize(bool consent) = 0;
    virtual void ShowInterstitial(int placement) = 0;
    virtual void ShowBanner(int placement) = 0;
    virtual void HideBanner() = 0;
    // Asks for a rewarded video to be ready at placement.
    virtual void LoadRewardedVideo(int placement) = 0;
    // Plays the rewarded video of placement; a video watched to the end raises Ads::rewardedVideoCompleted.
    virtual void ShowRewardedVideo(int placement) = 0;
    virtual std::string MoreAppsAddress() const = 0;
    virtual std::string RatingAddress() const = 0;
    // Called once per frame with the frame time, seconds, so a provider can run its own clock.
    virtual void Advance(float /*dt*/) {}
    // Called at the end of every frame: the moment a provider delivers its notices.
    virtual void DeliverNotices() {}
};

}  // namespace platform
