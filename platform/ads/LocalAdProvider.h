#pragma once
// The advert provider of this build: no network, no real adverts. It keeps what the game asked for (a call
// log, the loaded rewarded placements, the banner state) so tests and the scripted-run report can read it.
//
// Initialize reports success at the end of the frame (unless initSucceeds is false). A rewarded video starts
// "playing" when shown: with videoSeconds 0 (the default, tests and headless runs) it completes only when
// told to (CompleteVideo) or is closed early (CloseVideo); with videoSeconds > 0 (the window) it completes
// by itself after that many seconds of frames. Completion is delivered at the end of a frame.
// Showing a rewarded video that was never loaded plays nothing, as a mediation SDK without fill does.

#include <set>
#include <string>
#include <vector>

#include "platform/ads/AdProvider.h"

namespace platform {

class LocalAdProvider : public AdProvider {
public:
    bool initSucceeds = true;
    // Length of a self-completing video, seconds; 0 waits for CompleteVideo.
    float videoSeconds = 0.0f;
    // Every request in order, as "Initialize 1", "ShowInterstitial 3", "ShowBanner 0", "HideBanner",
    // "LoadRewardedVideo 5", "ShowRewardedVideo 5".
    std::vector<std::string> calls;

    void Initialize(bool consent) override;
    void ShowInterstitial(int placement) override;
    void ShowBanner(int placement) override;
    void HideBanner() override;
    void LoadRewardedVideo(int placement) override;
    void ShowRewardedVideo(int placement) override;
    std::string MoreAppsAddress() const override;
    std::string RatingAddress() const override;
    void Advance(float dt) override;
    void DeliverNotices() override;

    // The playing video was watched to the end: its completion is delivered at the end of the frame.
    // Without a playing video, nothing happens. Outside a frame (tests), call DeliverNotices to deliver.
    void CompleteVideo();
    // The playing video is closed early: no completion notice.
    void CloseVideo();

    bool consent() const { return consent_; }
    bool bannerVisible() const { return bannerVisible_; }
    bool videoPlaying() const { return playing_ >= 0; }
    // Placement of the playing video, or -1.
    int playingPlacement() const { return playing_; }
    bool isLoaded(int placement) const { return loaded_.count(placement) != 0; }
    // Number of completion notices delivered so far.
    int completedVideos() const { return completed_; }

private:
    bool consent_ = false;
    bool bannerVisible_ = false;
    bool initPending_ = false;
    std::set<int> loaded_;
    int playing_ = -1;
    float playedSeconds_ = 0.0f;
    int completionsPending_ = 0;
    int completed_ = 0;
};

}  // namespace platform
