/*
 * Passes the game's advert requests on to the platform's advert provider and holds no state of its
 * own. Each request fetches the provider anew, so no pointer to it is kept here between calls.
 */
#include "services/AdvertService.h"

#include "platform/ads/Ads.h"

namespace game {

void AdvertService::Initialize(bool consent) {
    platform::Ads::Provider().Initialize(consent);
}

// The two notices belong to platform::Ads, not to the provider, and are returned by reference so
// that handlers attach to the platform's own event.
platform::Event<>& AdvertService::InitializationSucceeded() {
    return platform::Ads::initializationSucceeded();
}

void AdvertService::ShowInterstitial(int placement) {
    platform::Ads::Provider().ShowInterstitial(placement);
}

void AdvertService::ShowBanner(int placement) {
    platform::Ads::Provider().ShowBanner(placement);
}

void AdvertService::HideBanner() {
    platform::Ads::Provider().HideBanner();
}

void AdvertService::LoadRewardedVideo(int placement) {
    platform::Ads::Provider().LoadRewardedVideo(placement);
}

void AdvertService::ShowRewardedVideo(int placement) {
    platform::Ads::Provider().ShowRewardedVideo(placement);
}

platform::Event<>& AdvertService::RewardedVideoCompleted() {
    return platform::Ads::rewardedVideoCompleted();
}

std::string AdvertService::MoreAppsAddress() {
    return platform::Ads::Provider().MoreAppsAddress();
}

std::string AdvertService::RatingAddress() {
    return platform::Ads::Provider().RatingAddress();
}

}  // namespace game
