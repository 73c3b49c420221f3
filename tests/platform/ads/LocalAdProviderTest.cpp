#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/ads/Ads.h"
#include "platform/core/Core.h"

using namespace platform;

namespace game {
namespace {

class LocalAdProviderTest : public GameTest {
public:
    int completions = 0;
    void SetUp() override {
        GameTest::SetUp();
        Ads::rewardedVideoCompleted().Subscribe([this] { ++completions; });
    }
};

TEST_F(LocalAdProviderTest, ToldVideoCompletesOnceAtTheEndOfTheFrame) {
    LocalAdProvider& sdk = *Ads::Local();
    sdk.ShowRewardedVideo(5);
    EXPECT_FALSE(sdk.videoPlaying());  // nothing loaded, nothing to play
    sdk.LoadRewardedVideo(5);
    sdk.ShowRewardedVideo(5);
    EXPECT_EQ(sdk.playingPlacement(), 5);
    Engine::RunSeconds(5.0f);
    EXPECT_EQ(completions, 0);

    sdk.CompleteVideo();
    sdk.CompleteVideo();
    EXPECT_EQ(completions, 0);
    Engine::Tick(0.02f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(sdk.videoPlaying());
}

TEST_F(LocalAdProviderTest, TimedVideoCompletesByItselfAndAClosedOneNever) {
    LocalAdProvider& sdk = *Ads::Local();
    sdk.videoSeconds = 1.0f;
    sdk.LoadRewardedVideo(2);
    sdk.ShowRewardedVideo(2);
    Engine::RunSeconds(0.9f, 0.02f);
    EXPECT_EQ(completions, 0);
    Engine::RunSeconds(0.2f, 0.02f);
    EXPECT_EQ(completions, 1);

    sdk.LoadRewardedVideo(2);
    sdk.ShowRewardedVideo(2);
    sdk.CloseVideo();
    Engine::RunSeconds(2.0f, 0.02f);
    EXPECT_EQ(completions, 1);
}

}  // namespace
}  // namespace game
