/*
 * Simulates an advert SDK with counters and timers. Requests are logged first and then change the
 * state; Advance moves the timers, and DeliverNotices raises the events that have fallen due. A
 * card and a clip share one screen and one shownSeconds_ clock, so neither opens while the other
 * is up. Every clip needs a load of its own before it can be shown.
 */
#include "platform/ads/LocalAdProvider.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/ads/Ads.h"

namespace platform {

void LocalAdProvider::Initialize(bool consent) {
    calls.push_back(std::string("Initialize ") + (consent ? "1" : "0"));
    if (initRequested_) return;
    initRequested_ = true;
    // The consent answer only chooses personalised or not; house cards are the same either way.
    consent_ = consent;
    // The request is already marked as made, so after a failed start later calls are logged but no
    // notice follows.
    if (!initSucceeds) return;
    initPending_ = true;
    initWait_ = initSeconds;
}

void LocalAdProvider::ShowInterstitial(int placement) {
    calls.push_back("ShowInterstitial " + std::to_string(placement));
    // A refused card counts as not ready and leaves the turn of the house cards unchanged.
    if (ScreenCovered()) {
        ++notReady_;
        return;
    }
    card_ = placement;
    // The index is taken before the count goes up: the first card is 0, the fourth 3, and the
    // fifth 4 % 4 = 0 again.
    cardIndex_ = cardsShown_ % kHouseCards;
    ++cardsShown_;
    shownSeconds_ = 0.0f;
}

void LocalAdProvider::ShowBanner(int placement) {
    calls.push_back("ShowBanner " + std::to_string(placement));
    bannerVisible_ = true;
    bannerPlacement_ = placement;
}

void LocalAdProvider::HideBanner() {
    calls.push_back("HideBanner");
    bannerVisible_ = false;
}

void LocalAdProvider::LoadRewardedVideo(int placement) {
    calls.push_back("LoadRewardedVideo " + std::to_string(placement));
    // A repeated request neither restarts a running countdown nor discards a video that is ready.
    if (unfilled.count(placement) || loading_.count(placement)) return;
    loading_[placement] = std::max(0.0f, loadSeconds);
}

void LocalAdProvider::ShowRewardedVideo(int placement) {
    calls.push_back("ShowRewardedVideo " + std::to_string(placement));
    if (!isLoaded(placement) || ScreenCovered()) {
        ++notReady_;
        return;
    }
    // Showing uses up the loaded video, so the placement needs a new LoadRewardedVideo before its
    // next clip.
    loading_.erase(placement);
    playing_ = placement;
    ++videosShown_;
    shownSeconds_ = 0.0f;
}

std::string LocalAdProvider::MoreAppsAddress() const {
    return "https://example.invalid/more-apps";
}

std::string LocalAdProvider::RatingAddress() const {
    return "https://example.invalid/rate";
}

// Load and initialisation timers run whether or not an advert is up; shownSeconds_ grows only
// while one covers the screen.
void LocalAdProvider::Advance(float dt) {
    if (initPending_) initWait_ -= dt;
    for (auto& [placement, left] : loading_) left = std::max(0.0f, left - dt);
    if (!ScreenCovered()) return;
    shownSeconds_ += dt;
    if (videoPlaying() && Timed() && shownSeconds_ >= videoSeconds) CompleteVideo();
}

void LocalAdProvider::DeliverNotices() {
    if (initPending_ && initWait_ <= 0.0f) {
        // Cleared before the event is raised, so a subscriber that leads back here does not get
        // the notice twice. The completion loop below lowers its count first for the same reason.
        initPending_ = false;
        initialized_ = true;
        ++initNotices_;
        Ads::initializationSucceeded().Invoke();
    }
    while (completionsPending_ > 0) {
        --completionsPending_;
        ++completed_;
        Ads::rewardedVideoCompleted().Invoke();
    }
}

// The screen is free at once, while the notice waits for DeliverNotices, so the game hears of the
// completion after the clip has gone.
void LocalAdProvider::CompleteVideo() {
    if (!videoPlaying()) return;
    playing_ = -1;
    ++completionsPending_;
}

void LocalAdProvider::CloseVideo() {
    if (!videoPlaying()) return;
    playing_ = -1;
    ++videosClosed_;
}

bool LocalAdProvider::Close() {
    if (!closeable()) return false;
    if (videoPlaying())
        CloseVideo();
    else
        card_ = -1;
    return true;
}

LocalAdProvider::Showing LocalAdProvider::showing() const {
    if (playing_ >= 0) return Showing::Video;
    if (card_ >= 0) return Showing::Card;
    return Showing::None;
}

bool LocalAdProvider::closeable() const {
    // With a delay of 5 s, a card up for 4.9 s cannot be closed yet and one up for 5 s can; a
    // delay of 0 allows it immediately.
    return ScreenCovered() && shownSeconds_ >= closeDelaySeconds;
}

float LocalAdProvider::videoSecondsLeft() const {
    if (!videoPlaying() || !Timed()) return 0.0f;
    return std::max(0.0f, videoSeconds - shownSeconds_);
}

float LocalAdProvider::videoProgress() const {
    // The length test also prevents a division by zero. A 20 s clip shown for 5 s gives 0.25, with
    // 15 s left.
    if (!videoPlaying() || !Timed() || videoSeconds <= 0.0f) return 0.0f;
    return std::min(1.0f, shownSeconds_ / videoSeconds);
}

// A placement missing from the map was never requested or has been used up; one that is present is
// ready once its countdown is 0.
bool LocalAdProvider::isLoaded(int placement) const {
    const auto it = loading_.find(placement);
    return it != loading_.end() && it->second <= 0.0f;
}

nlohmann::json LocalAdProvider::Report() const {
    using nlohmann::json;
    json ready = json::object();
    // JSON object keys are strings, so the placement number is converted.
    for (const auto& [placement, left] : loading_) ready[std::to_string(placement)] = left <= 0.0f ? "ready" : "loading";
    const Showing s = showing();
    json shown = {{"what", s == Showing::Card ? "card" : s == Showing::Video ? "video" : "none"}};
    if (s == Showing::Card) {
        shown["placement"] = card_;
        shown["card"] = cardIndex_;
    }
    if (s == Showing::Video) {
        shown["placement"] = playing_;
        shown["seconds_left"] = videoSecondsLeft();
    }
    if (s != Showing::None) shown["closeable"] = closeable();
    return {{"initialised", initialized_},
            {"consent", consent_},
            {"showing", shown},
            {"banner", {{"visible", bannerVisible_}, {"placement", bannerPlacement_}}},
            {"ready", ready},
            {"notices", {{"initialisation", initNotices_}, {"video_completed", completed_}}},
            {"cards_shown", cardsShown_},
            {"videos_shown", videosShown_},
            {"videos_closed_early", videosClosed_},
            {"not_ready", notReady_},
            {"calls", calls}};
}

}  // namespace platform
