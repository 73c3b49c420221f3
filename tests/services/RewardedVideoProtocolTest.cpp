#include <gtest/gtest.h>

#include <string>

#include "level/LevelFixture.h"
#include "platform/ads/Ads.h"
#include "platform/analytics/Analytics.h"
#include "services/AdvertService.h"
#include "services/PluginsInitialization.h"
#include "services/RewardedVideoHandler.h"

using namespace platform;

namespace game {
namespace {

class RewardedVideoProtocolTest : public LevelFixture {
public:
    LocalAdProvider& Sdk() { return *Ads::Local(); }
    // What the start-up scene does: listen, then initialise with consent.
    void StartSdk() {
        GameObject::Create("Plugins")->AddComponent<PluginsInitialization>();
        Engine::Tick(kFrame);
        AdvertService::Initialize(true);
        Engine::Tick(kFrame);
    }
    // The player watches the playing video to the end; the notice comes between frames.
    void Watch() {
        Sdk().CompleteVideo();
        Engine::Tick(kFrame);
    }
    bool Sent(const std::string& name) const { return Count(name) > 0; }
    int Count(const std::string& name) const {
        int n = 0;
        for (const AnalyticsEvent& e : Analytics::Events()) n += e.name == name;
        return n;
    }
    int Completions() const {
        int n = 0;
        for (const AnalyticsEvent& e : Analytics::Events())
            n += e.name.size() > 15 && e.name.compare(e.name.size() - 15, 15, "_VideoCompleted") == 0;
        return n;
    }
    // The time's-up offer is open with the clock stopped.
    void RunOutOfTime() {
        gm->ToggleEngine();
        clock->time = 0.01f;
        Step(kFrame);
        ASSERT_TRUE(PanelShown(1));
    }
};

TEST_F(RewardedVideoProtocolTest, SdkReadinessIsReportedBetweenFrames) {
    GameObject::Create("Plugins")->AddComponent<PluginsInitialization>();
    Engine::Tick(kFrame);
    AdvertService::Initialize(false);
    EXPECT_FALSE(PluginsInitialization::isPluginInitialized);
    Engine::Tick(kFrame);
    EXPECT_TRUE(PluginsInitialization::isPluginInitialized);
    EXPECT_TRUE(Debug::Contains("Plugins Initialized Successfully.....!!!"));
    EXPECT_FALSE(Sdk().consent());
}

TEST_F(RewardedVideoProtocolTest, OfferWithoutSdkOnlySendsItsEvent) {
    Build();
    gm->ToggleEngine();
    clock->time = 0.01f;
    Step(kFrame);
    ASSERT_TRUE(PanelShown(1));

    gm->WatchTimeRV();
    EXPECT_EQ(RewardedVideoHandler::m_RewardedVideoType, RewardedVideoType::TimesUp);
    EXPECT_TRUE(Sdk().calls.empty());
    const AnalyticsEvent& offer = Analytics::Events().back();
    EXPECT_EQ(offer.name, "Ad_Experiment:Level_Timeout_Screen:AdType_RewardedVideo:Ad_Shown");
    EXPECT_EQ(offer.value, 120.0f);
    Watch();
    EXPECT_TRUE(PanelShown(1));
    EXPECT_FALSE(ClockRunning());
}

TEST_F(RewardedVideoProtocolTest, TimeVideoGrantsOnceAndBringsSoundBackNextFrame) {
    StartSdk();
    DataStorage::SoundVolume(0.5f);
    Build();
    EXPECT_EQ(Sdk().calls.back(), "LoadRewardedVideo 5");
    EXPECT_FALSE(PluginsInitialization::isRewarded);
    gm->ToggleEngine();
    clock->time = 0.01f;
    Step(kFrame);
    ASSERT_TRUE(PanelShown(1));
    // The offer silences the bus at once.
    GameObject* busAudio = bus->transform().Find("Audio")->gameObject();
    EXPECT_FALSE(busAudio->activeSelf());

    gm->WatchTimeRV();
    EXPECT_EQ(Sdk().playingPlacement(), 5);
    EXPECT_EQ(Sdk().calls.back(), "LoadRewardedVideo 5");
    Watch();
    EXPECT_TRUE(PluginsInitialization::isRewarded);
    EXPECT_FALSE(PanelShown(1));
    EXPECT_TRUE(ClockRunning());
    EXPECT_EQ(timerText->text, "02:00");
    EXPECT_TRUE(Sent("RewardedVideo:Gameplay_Screen:Time_VideoCompleted"));
    EXPECT_FALSE(busAudio->activeSelf());
    Engine::Tick(kFrame);
    EXPECT_TRUE(busAudio->activeSelf());
    const float granted = clock->total_time;

    // A second notice for the same video grants nothing.
    Ads::rewardedVideoCompleted().Invoke();
    EXPECT_EQ(clock->total_time, granted);
}

TEST_F(RewardedVideoProtocolTest, UnlocksHideTheirOffersAndAMenuPurposeGrantsNothing) {
    StartSdk();
    Build();
    EXPECT_TRUE(Shown(gm->unlockMapButton));
    EXPECT_TRUE(Shown(gm->unlockTiltButton));
    EXPECT_TRUE(Shown(gm->unlockSteeringButton));

    // Plain functions, not member pointers: GCC 12's Sanitize build miscompiles a member-pointer call in this
    // loop (its dynamic-type check reads the object from a slot that only the virtual-call path fills).
    struct Case {
        void (*offer)(GameManager&);
        const char* completed;
    };
    const Case cases[] = {
        {[](GameManager& g) { g.WatchUnlockMapRV(); },
         "RewardedVideo:Gameplay_Screen:UnlockMap_VideoCompleted"},
        {[](GameManager& g) { g.WatchTiltRV(); },
         "RewardedVideo:Pause_Panel:UnlockTiltControl_VideoCompleted"},
        {[](GameManager& g) { g.WatchSteeringRV(); },
         "RewardedVideo:Pause_Panel:UnlockSteeringWheel_VideoCompleted"},
    };
    for (const Case& c : cases) {
        c.offer(*gm);
        Watch();
        EXPECT_TRUE(Sent(c.completed)) << c.completed;
    }
    EXPECT_FALSE(Shown(gm->unlockMapButton));
    EXPECT_FALSE(Shown(gm->unlockTiltButton));
    EXPECT_FALSE(Shown(gm->unlockSteeringButton));
    EXPECT_TRUE(DataStorage::HasMap() && DataStorage::HasTilt() && DataStorage::HasSteering());

    // A purpose of the menus: nothing granted, the next video still honoured.
    RewardedVideoHandler::m_RewardedVideoType = RewardedVideoType::EarnCash;
    gm->WatchVideo();
    const int cash = DataStorage::Cash();
    Watch();
    EXPECT_EQ(DataStorage::Cash(), cash);
    EXPECT_FALSE(PluginsInitialization::isRewarded);
}

TEST_F(RewardedVideoProtocolTest, StrayAndRepeatedNoticesGrantAtMostOnce) {
    StartSdk();
    Build();
    // Nothing requested in this level: the pending purpose is the launch's EarnCash, which grants nothing
    // here; play goes on.
    Ads::rewardedVideoCompleted().Invoke();
    EXPECT_EQ(Completions(), 0);
    EXPECT_FALSE(PluginsInitialization::isRewarded);

    // Two notices for one video: the second finds the reward granted.
    RunOutOfTime();
    gm->WatchTimeRV();
    Sdk().CompleteVideo();
    Sdk().DeliverNotices();
    Ads::rewardedVideoCompleted().Invoke();
    Step(kFrame);
    EXPECT_EQ(Count("RewardedVideo:Gameplay_Screen:Time_VideoCompleted"), 1);
    EXPECT_FLOAT_EQ(clock->total_time, 90.0f + 120.0f);

    // The purpose overwritten while a clip plays: the notice is honoured under the newer purpose, once.
    gm->WatchFuelRV();  // plays
    gm->WatchUnlockMapRV();  // no second clip while one plays, but the purpose is now the map
    Watch();
    Ads::rewardedVideoCompleted().Invoke();
    EXPECT_TRUE(DataStorage::HasMap());
    EXPECT_EQ(Count("RewardedVideo:Gameplay_Screen:UnlockMap_VideoCompleted"), 1);
    EXPECT_EQ(Count("RewardedVideo:Gameplay_Screen:Fuel_VideoCompleted"), 0);
    EXPECT_EQ(Completions(), 2);
}

TEST_F(RewardedVideoProtocolTest, NoticeWhileTheNextSceneLoadsGrantsNothing) {
    StartSdk();
    Build();
    RunOutOfTime();
    gm->WatchTimeRV();
    ASSERT_TRUE(Sdk().videoPlaying());

    // "Restart": the level goes and a new one is woken, its start sequence still to run, when the clip's
    // notice comes.
    Destroy(events);
    Destroy(bus);
    Step(kFrame);
    CreateLevel();
    Sdk().CompleteVideo();
    Sdk().DeliverNotices();
    EXPECT_EQ(Completions(), 0);
    Step(kFrame);
    EXPECT_FALSE(PanelShown(1));
    EXPECT_FLOAT_EQ(clock->total_time, 90.0f);
    EXPECT_FALSE(ClockRunning());
    EXPECT_FALSE(PluginsInitialization::isRewarded);
}

TEST_F(RewardedVideoProtocolTest, DoubleRewardCreditsTheCompletionCashOnce) {
    StartSdk();
    Build();
    DataStorage::Cash(1000);
    DataStorage::level_complete = true;
    gm->ActivePanel(3);
    Step(1.0f);
    const int paid = DataStorage::Cash();
    gm->WatchDoubleYourReward();
    Watch();
    Ads::rewardedVideoCompleted().Invoke();
    Step(3.0f);
    EXPECT_EQ(DataStorage::Cash(), paid + 2000);
    EXPECT_FALSE(Shown(gm->doubleYourRewardButton));
    const auto& events = Analytics::Events();
    int doubled = 0;
    for (const AnalyticsEvent& e : events)
        if (e.name == "RewardedVideo:LevelComplete_Panel:DoubleYourReward_VideoCompleted") {
            ++doubled;
            EXPECT_EQ(e.value, 4000.0f);
        }
    EXPECT_EQ(doubled, 1);
}

TEST_F(RewardedVideoProtocolTest, PaidRefillGrantsWhatThePanelOffers) {
    struct Case {
        const char* what;
        int cash;
        bool fuelRanOut;
        int cashAfter;
        bool failed;
    };
    const Case cases[] = {
        {"short of cash fails the level", 400, false, 400, true},
        {"time bought", 600, false, 100, false},
        {"fuel bought", 500, true, 0, false},
    };
    for (const Case& c : cases) {
        SetUp();
        Build();
        gm->ToggleEngine();
        if (c.fuelRanOut) {
            odometer->total_travelled_distance = 2100.0f;
        } else {
            clock->time = 0.01f;
        }
        Step(kFrame);
        ASSERT_TRUE(PanelShown(1));
        // A stale purpose and a grant already made must not change what the payment buys.
        RewardedVideoHandler::m_RewardedVideoType = RewardedVideoType::UnlockMap;
        PluginsInitialization::isRewarded = true;
        DataStorage::Cash(c.cash);

        gm->ControlsHandling("RefillCash");
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DataStorage::Cash(), c.cashAfter);
        EXPECT_EQ(PanelShown(2), c.failed);
        EXPECT_FALSE(PanelShown(1));
        EXPECT_FALSE(DataStorage::HasMap());
        if (!c.failed && c.fuelRanOut) {
            EXPECT_EQ(odometer->total_travelled_distance, 0.0f);
            EXPECT_FALSE(fuel->check);
        }
        if (!c.failed && !c.fuelRanOut) {
            EXPECT_FLOAT_EQ(clock->time, 120.0f);
            EXPECT_TRUE(ClockRunning());
        }
    }
}

TEST_F(RewardedVideoProtocolTest, DecliningEitherOfferFailsTheLevelWithItsPayment) {
    for (int offer : {0, 1}) {
        SetUp();
        Build();
        DataStorage::current_level_cash = 500;
        gm->RewardedPanel(offer);
        gm->FailureToShow();
        EXPECT_FALSE(PanelShown(1));
        EXPECT_TRUE(PanelShown(2));
        EXPECT_EQ(DataStorage::Cash(), 500);
    }
}

}  // namespace
}  // namespace game
