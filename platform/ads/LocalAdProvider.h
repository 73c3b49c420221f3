#pragma once
// The advert provider of this build: no network and no third-party adverts, only the studio's own house
// adverts. Seen from the game it behaves like a mediation SDK:
//   - Initialize answers with the initialisation notice at the end of a frame, initSeconds later at the
//     earliest, never inside the call; a second Initialize is ignored (the SDK starts once per launch).
//   - A full-screen advert is a house card (one of kHouseCards, in turn) that stays until the player closes
//     it; its close button appears closeDelaySeconds after it opened.
//   - The banner is a strip at the screen's edge from ShowBanner to HideBanner.
//   - A rewarded video must be loaded at its placement first: it becomes ready loadSeconds after the request
//     (at once when 0), never at a placement in unfilled. Showing a placement that is not ready, or while
//     another advert is up, shows nothing, as an SDK without fill does.
//   - A clip plays with a countdown; its close button appears after closeDelaySeconds. Only a clip played to
//     its end raises the completion notice (at the end of that frame); a closed clip raises nothing.
//     Clips end by themselves after videoSeconds when videoSeconds > 0 or videosEndByThemselves is set
//     (then a length of 0 ends at the first frame); otherwise (tests) only when told (CompleteVideo).
// Everything the game asked for is kept (a call log, ready states, counts) for the tests and the run report.

#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/ads/AdProvider.h"

namespace platform {

class LocalAdProvider : public AdProvider {
public:
    // What covers the screen.
    enum class Showing { None, Card, Video };
    // The house cards, each advertising a part of the game.
    static constexpr int kHouseCards = 4;

    bool initSucceeds = true;
    // Seconds from Initialize to the initialisation notice.
    float initSeconds = 0.0f;
    // Seconds from a rewarded-video request to the video being ready; 0 is ready at once.
    float loadSeconds = 0.0f;
    // Seconds before the close button of a card or clip appears.
    float closeDelaySeconds = 0.0f;
    // Length of a clip, seconds.
    float videoSeconds = 0.0f;
    bool videosEndByThemselves = false;
    // Placements that never get a rewarded video.
    std::set<int> unfilled;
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

    // The playing clip reached its end: its completion is delivered at the end of the frame. Without a
    // playing clip, nothing happens. Outside a frame (tests), call DeliverNotices to deliver.
    void CompleteVideo();
    // The playing clip is closed early: no completion notice.
    void CloseVideo();
    // The player's close button: closes the card or the clip once its close button shows; false when there
    // was nothing to close yet.
    bool Close();

    bool initialized() const { return initialized_; }
    bool consent() const { return consent_; }
    bool bannerVisible() const { return bannerVisible_; }
    int bannerPlacement() const { return bannerPlacement_; }
    Showing showing() const;
    bool videoPlaying() const { return playing_ >= 0; }
    // Placement of the playing clip, or -1.
    int playingPlacement() const { return playing_; }
    // Placement of the shown card, or -1.
    int cardPlacement() const { return card_; }
    // The house card shown (0 .. kHouseCards - 1), or of the last one.
    int cardIndex() const { return cardIndex_; }
    // Seconds the card or clip on screen has been up.
    float shownSeconds() const { return shownSeconds_; }
    // The close button of the card or clip shows.
    bool closeable() const;
    // Seconds of the clip left (0 for a clip that waits to be told).
    float videoSecondsLeft() const;
    // The clip's progress 0..1 (0 for a clip that waits to be told).
    float videoProgress() const;
    bool isLoaded(int placement) const;
    // Number of completion notices delivered so far.
    int completedVideos() const { return completed_; }

    // The provider's state for the run report.
    nlohmann::json Report() const;

private:
    bool Timed() const { return videoSeconds > 0.0f || videosEndByThemselves; }
    bool ScreenCovered() const { return card_ >= 0 || playing_ >= 0; }

    bool consent_ = false;
    bool initialized_ = false;
    bool initRequested_ = false;
    bool initPending_ = false;
    float initWait_ = 0.0f;
    bool bannerVisible_ = false;
    int bannerPlacement_ = -1;
    // Seconds left until ready, by placement; 0 is ready.
    std::map<int, float> loading_;
    int card_ = -1;
    int cardIndex_ = -1;
    int playing_ = -1;
    float shownSeconds_ = 0.0f;
    int completionsPending_ = 0;
    int completed_ = 0;
    int initNotices_ = 0;
    int cardsShown_ = 0;
    int videosShown_ = 0;
    int videosClosed_ = 0;
    int notReady_ = 0;
};

}  // namespace platform
