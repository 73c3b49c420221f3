#include "platform/ads/LocalAdProvider.h"

#include "platform/ads/Ads.h"

namespace platform {

void LocalAdProvider::Initialize(bool consent) {
    calls.push_back(std::string("Initialize ") + (consent ? "1" : "0"));
    consent_ = consent;
    if (initSucceeds) initPending_ = true;
}

void LocalAdProvider::ShowInterstitial(int placement) {
    calls.push_back("ShowInterstitial " + std::to_string(placement));
}

void LocalAdProvider::ShowBanner(int placement) {
    calls.push_back("ShowBanner " + std::to_string(placement));
    bannerVisible_ = true;
}

void LocalAdProvider::HideBanner() {
    calls.push_back("HideBanner");
    bannerVisible_ = false;
}

void LocalAdProvider::LoadRewardedVideo(int placement) {
    calls.push_back("LoadRewardedVideo " + std::to_string(placement));
    loaded_.insert(placement);
}

void LocalAdProvider::ShowRewardedVideo(int placement) {
    calls.push_back("ShowRewardedVideo " + std::to_string(placement));
    if (!isLoaded(placement) || videoPlaying()) return;
    loaded_.erase(placement);
    playing_ = placement;
    playedSeconds_ = 0.0f;
}

std::string LocalAdProvider::MoreAppsAddress() const {
    return "https://example.invalid/more-apps";
}

std::string LocalAdProvider::RatingAddress() const {
    return "https://example.invalid/rate";
}

void LocalAdProvider::Advance(float dt) {
    if (!videoPlaying() || videoSeconds <= 0.0f) return;
    playedSeconds_ += dt;
    if (playedSeconds_ >= videoSeconds) CompleteVideo();
}

void LocalAdProvider::DeliverNotices() {
    if (initPending_) {
        initPending_ = false;
        Ads::initializationSucceeded().Invoke();
    }
    while (completionsPending_ > 0) {
        --completionsPending_;
        ++completed_;
        Ads::rewardedVideoCompleted().Invoke();
    }
}

void LocalAdProvider::CompleteVideo() {
    if (!videoPlaying()) return;
    playing_ = -1;
    ++completionsPending_;
}

void LocalAdProvider::CloseVideo() {
    playing_ = -1;
}

}  // namespace platform
