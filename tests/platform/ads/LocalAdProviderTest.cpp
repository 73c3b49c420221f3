/*
 * Drives the local advert provider through loading, showing, closing and completing, with the
 * engine clock advanced by hand. Calls to the provider only record a request; its answers come
 * back as events while the engine runs, and the fixture counts them. A rewarded video has to be
 * loaded for its placement before it can be shown, and videos and cards share a single screen.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "TestSupport.h"
#include "platform/ads/Ads.h"
#include "platform/core/Core.h"

using namespace platform;

namespace game {
namespace {

class LocalAdProviderTest : public GameTest {
public:
    // GoogleTest builds a new fixture for each test, so both counters start at zero.
    int completions = 0;
    int initialisations = 0;
    void SetUp() override {
        GameTest::SetUp();
        Ads::rewardedVideoCompleted().Subscribe([this] { ++completions; });
        Ads::initializationSucceeded().Subscribe([this] { ++initialisations; });
    }
    LocalAdProvider& Sdk() { return *Ads::Local(); }
};

TEST_F(LocalAdProviderTest, InitialisationIsAnsweredBetweenFramesOnceAndLate) {
    Sdk().initSeconds = 0.5f;
    Sdk().Initialize(false);
    EXPECT_EQ(initialisations, 0);  // never inside the call
    // With an answer due after 0.5 s, 0.4 s is too early and 0.6 s in total is late enough.
    Engine::RunSeconds(0.4f, 0.02f);
    EXPECT_EQ(initialisations, 0);
    Engine::RunSeconds(0.2f, 0.02f);
    EXPECT_EQ(initialisations, 1);
    // A second call after success is ignored: no new event comes, and consent stays false although
    // true is passed.
    Sdk().Initialize(true);
    Engine::RunSeconds(1.0f, 0.02f);
    EXPECT_EQ(initialisations, 1);
    EXPECT_FALSE(Sdk().consent());  // the first answer stands
    EXPECT_TRUE(Sdk().initialized());
}

TEST_F(LocalAdProviderTest, ToldVideoCompletesOnceAtTheEndOfTheFrame) {
    LocalAdProvider& sdk = Sdk();
    sdk.ShowRewardedVideo(5);
    EXPECT_FALSE(sdk.videoPlaying());  // nothing loaded, nothing to play
    sdk.LoadRewardedVideo(5);
    sdk.ShowRewardedVideo(5);
    EXPECT_EQ(sdk.playingPlacement(), 5);
    // With no clip length set here, the video runs on until it is told to end.
    Engine::RunSeconds(5.0f);
    EXPECT_EQ(completions, 0);

    // Two calls in the same frame must give one completion, and it is delivered by the next tick,
    // not inside the call.
    sdk.CompleteVideo();
    sdk.CompleteVideo();
    EXPECT_EQ(completions, 0);
    Engine::Tick(0.02f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(sdk.videoPlaying());
}

TEST_F(LocalAdProviderTest, TimedClipCountsDownAndOnlyAClipWatchedToTheEndCompletes) {
    LocalAdProvider& sdk = Sdk();
    sdk.videoSeconds = 1.0f;
    sdk.closeDelaySeconds = 0.5f;
    sdk.LoadRewardedVideo(2);
    sdk.ShowRewardedVideo(2);
    EXPECT_FALSE(sdk.Close());  // no close button yet
    Engine::RunSeconds(0.6f, 0.02f);
    // 1.0 s of clip less 0.6 s watched leaves 0.4 s, and the 0.5 s close delay has passed.
    EXPECT_NEAR(sdk.videoSecondsLeft(), 0.4f, 0.03f);
    EXPECT_TRUE(sdk.closeable());
    Engine::RunSeconds(0.5f, 0.02f);
    EXPECT_EQ(completions, 1);

    sdk.LoadRewardedVideo(2);
    sdk.ShowRewardedVideo(2);
    Engine::RunSeconds(0.6f, 0.02f);
    // Closed 0.6 s into a 1 s clip: the count stays at 1 even long after the clip would have
    // ended.
    EXPECT_TRUE(sdk.Close());
    Engine::RunSeconds(2.0f, 0.02f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(sdk.Report()["videos_closed_early"], 1);
}

TEST_F(LocalAdProviderTest, ReadinessIsPerPlacementAndOneAdvertAtATime) {
    LocalAdProvider& sdk = Sdk();
    sdk.loadSeconds = 1.0f;
    // Placement 4 is never filled, so it stays unloaded however long the wait.
    sdk.unfilled = {4};
    sdk.LoadRewardedVideo(5);
    sdk.LoadRewardedVideo(4);
    sdk.ShowRewardedVideo(5);
    EXPECT_FALSE(sdk.videoPlaying());  // still loading
    Engine::RunSeconds(1.1f, 0.02f);
    EXPECT_TRUE(sdk.isLoaded(5));
    EXPECT_FALSE(sdk.isLoaded(4));
    EXPECT_EQ(sdk.Report()["ready"]["5"], "ready");

    // A card is up: the clip waits its turn and the video stays ready.
    sdk.ShowInterstitial(1);
    sdk.ShowRewardedVideo(5);
    EXPECT_EQ(sdk.showing(), LocalAdProvider::Showing::Card);
    EXPECT_TRUE(sdk.Close());
    sdk.ShowRewardedVideo(5);
    EXPECT_EQ(sdk.playingPlacement(), 5);
    // Showing uses up the loaded video, so the placement must be loaded again before its next
    // show.
    EXPECT_FALSE(sdk.isLoaded(5));
    // Two shows were turned away: the one during loading and the one under the card.
    EXPECT_EQ(sdk.Report()["not_ready"], 2);

    // The other way round, a card cannot push out a running video.
    sdk.ShowInterstitial(1);
    EXPECT_EQ(sdk.showing(), LocalAdProvider::Showing::Video);
}

TEST_F(LocalAdProviderTest, HouseCardsTakeTurnsAndCloseAfterTheDelay) {
    LocalAdProvider& sdk = Sdk();
    sdk.closeDelaySeconds = 2.0f;
    // One round more than there are cards, so the last one proves that the index wraps to 0.
    for (int i = 0; i < LocalAdProvider::kHouseCards + 1; ++i) {
        sdk.ShowInterstitial(3);
        EXPECT_EQ(sdk.cardIndex(), i % LocalAdProvider::kHouseCards);
        EXPECT_EQ(sdk.cardPlacement(), 3);
        // 1.0 s is short of the 2 s delay, 2.1 s is past it.
        Engine::RunSeconds(1.0f, 0.02f);
        EXPECT_FALSE(sdk.Close());
        Engine::RunSeconds(1.1f, 0.02f);
        EXPECT_TRUE(sdk.Close());
        EXPECT_EQ(sdk.showing(), LocalAdProvider::Showing::None);
    }
    // Closing a card never counts as a completed video.
    EXPECT_EQ(completions, 0);
}

}  // namespace
}  // namespace game
