// Every event string the game sends, against the path that sends it: the gameplay offers and their grants,
// the advert components and the generic reporting components.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "level/LevelFixture.h"
#include "platform/ads/Ads.h"
#include "platform/analytics/Analytics.h"
#include "services/AddAnalyticsToButtons.h"
#include "services/AddAnalyticsToScreens.h"
#include "services/AdvertService.h"
#include "services/Banner.h"
#include "services/PluginsInitialization.h"
#include "services/ShowAds.h"
#include "services/ShowAnalyticsEnd.h"
#include "platform/settings/KeyValueStore.h"
#include "scenes/ScreenAnalytics.h"

using namespace platform;

namespace game {
namespace {

// Adds SDK start-up, a way to finish a video and a mark into the event log to the level fixture.
// Analytics::Events() keeps growing through a test and building a level adds events too, so the
// tests compare the slice after the mark instead of the whole log.
class AnalyticsEventsTest : public LevelFixture {
public:
    // The handlers are registered before Initialize so that they are listening when readiness is
    // announced. That notice is delivered between frames, which is why one Tick must pass before
    // the SDK counts as up.
    void StartSdk() {
        PluginsInitialization::RegisterEvents();
        AdvertService::Initialize(true);
        Engine::Tick(kFrame);
    }
    // Completing the video does not grant anything by itself; the notice reaches the game in the
    // Tick. Events of the grant can be read once this returns.
    void Watch() {
        Ads::Local()->CompleteVideo();
        Engine::Tick(kFrame);
    }
    // Events sent since the mark.
    std::size_t mark = 0;
    // An index is kept, not an iterator, because the log may reallocate as events are added.
    void Mark() { mark = Analytics::Events().size(); }
    // Returns a copy, so later events do not disturb a slice already taken. The log must not have
    // shrunk since Mark, or the start would lie past its end.
    std::vector<AnalyticsEvent> Since() const {
        return {Analytics::Events().begin() + static_cast<long>(mark), Analytics::Events().end()};
    }
};

// Stands for an event sent without a value, which compares unequal to an event whose value is
// 0.0f.
constexpr std::optional<float> kNone = std::nullopt;

TEST_F(AnalyticsEventsTest, GameplayOffersAndGrantsSendTheirEvents) {
    struct Case {
        std::function<void(GameManager&)> offer;
        const char* shown;
        std::optional<float> shownValue;
        const char* completed;
        float completedValue;
    };
    // Completion cash 2000 for the level played, so the doubled reward is reported as 4000.
    const Case cases[] = {
        {[](GameManager& g) { g.WatchTimeRV(); }, "Ad_Experiment:Level_Timeout_Screen:AdType_RewardedVideo:Ad_Shown",
         120.0f, "RewardedVideo:Gameplay_Screen:Time_VideoCompleted", 0.0f},
        {[](GameManager& g) { g.WatchGetMoreTimeRV(); }, "Ad_Experiment:Get_More_Time:AdType_RewardedVideo:Ad_Shown",
         kNone, "RewardedVideo:Gameplay_Screen:Time_VideoCompleted", 0.0f},
        {[](GameManager& g) { g.WatchFuelRV(); }, "Ad_Experiment:Fuel_Finished_Screen:AdType_RewardedVideo:Ad_Shown",
         kNone, "RewardedVideo:Gameplay_Screen:Fuel_VideoCompleted", 0.0f},
        {[](GameManager& g) { g.WatchGetMoreFuelRV(); }, "Ad_Experiment:Get_More_Fuel:AdType_RewardedVideo:Ad_Shown",
         kNone, "RewardedVideo:Gameplay_Screen:Fuel_VideoCompleted", 0.0f},
        {[](GameManager& g) { g.WatchUnlockMapRV(); }, "Ad_Experiment:Unlock_Map:AdType_RewardedVideo:Ad_Shown",
         kNone, "RewardedVideo:Gameplay_Screen:UnlockMap_VideoCompleted", 0.0f},
        {[](GameManager& g) { g.WatchTiltRV(); }, "Ad_Experiment:Unlock_Tilt_Control:AdType_RewardedVideo:Ad_Shown",
         kNone, "RewardedVideo:Pause_Panel:UnlockTiltControl_VideoCompleted", 0.0f},
        {[](GameManager& g) { g.WatchSteeringRV(); },
         "Ad_Experiment:Unlock_SteeringWheel_Control:AdType_RewardedVideo:Ad_Shown", kNone,
         "RewardedVideo:Pause_Panel:UnlockSteeringWheel_VideoCompleted", 0.0f},
        {[](GameManager& g) { g.WatchDoubleYourReward(); },
         "Ad_Experiment:Double_Your_Reward:AdType_RewardedVideo:Ad_Shown", kNone,
         "RewardedVideo:LevelComplete_Panel:DoubleYourReward_VideoCompleted", 4000.0f},
    };
    // The SDK has to be up before the offers are made: without it an offer sends its Ad_Shown
    // event but no video plays, and the second event would never come.
    StartSdk();
    Build();
    // The eight offers share one level, so the table also shows that a granted reward does not
    // block the next offer. Marking inside the loop leaves out the events of Build and of earlier
    // cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        Mark();
        c.offer(*gm);
        Watch();
        const auto sent = Since();
        // Asserted rather than expected, since sent[0] and sent[1] are read next. Two means the
        // offer and its completion, with nothing sent twice.
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[0].name, c.shown);
        EXPECT_EQ(sent[0].value, c.shownValue);
        EXPECT_EQ(sent[1].name, c.completed);
        // The value is optional, so comparing it with a plain float also fails when the completion
        // carries no value at all.
        EXPECT_EQ(sent[1].value, c.completedValue);
    }
}

TEST_F(AnalyticsEventsTest, LevelStartSendsThreeProgressionEvents) {
    // The mode and levels are set before Build because the start events are made from them while
    // the level starts. The -1 is expected to be sent as the text "-1", not skipped.
    DataStorage::current_mode = 0;
    DataStorage::bonus_level = 2;
    DataStorage::current_level = -1;
    Build();
    const auto& e = Analytics::Events();
    // No mark is used: the three start events must be the whole log at this point.
    ASSERT_EQ(e.size(), 3u);
    const char* parts[3][2] = {{"Mode:", "0"}, {"BonusLevel:", "2"}, {"CareerLevel:", "-1"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(e[i].kind, AnalyticsEvent::Kind::Progression);
        EXPECT_EQ(e[i].status, ProgressionStatus::Start);
        EXPECT_EQ(e[i].part1, parts[i][0]);
        EXPECT_EQ(e[i].part2, parts[i][1]);
    }
}

TEST_F(AnalyticsEventsTest, ReportingComponentsSendTheirStrings) {
    // The optional lets the hold be released in the middle of the test with reset(), without a
    // nested scope around the objects.
    std::optional<ActivationHold> hold(std::in_place);  // the scene data is in before anything wakes
    GameObject* root = GameObject::Create("Canvas");
    root->AddComponent<Canvas>();
    GameObject* button = GameObject::Create("MoreApp", &root->transform());
    button->AddComponent<Image>();
    auto* press = button->AddComponent<AddAnalyticsToButtons>();
    press->screenName = ScreenNames::Main_Menu_Screen;
    press->btnName = ButtonNames::MoreApps;
    auto* b = button->AddComponent<Button>();
    GameObject* panel = GameObject::Create("Pause", &root->transform());
    // Inactive from the start, so that SetActive(true) after the mark is a real change and reports
    // the opening.
    panel->SetActive(false);
    panel->AddComponent<AddAnalyticsToScreens>()->screenName = ScreenNames::Pause_Panel;
    GameObject* end = GameObject::Create("Failed", &root->transform());
    end->SetActive(false);
    end->AddComponent<ShowAnalyticsEnd>()->status = AnalyticsEvents::Status::Fail;
    // Releasing the hold wakes the components with their fields filled in, and the Tick lets them
    // finish starting. The names are resolved by then, so this must come before btnName is
    // changed.
    hold.reset();
    Engine::Tick(kFrame);
    // Names are resolved once: changing the field later has no effect.
    press->btnName = ButtonNames::Exit;

    Mark();
    b->Press();
    b->Press();
    panel->SetActive(true);
    panel->SetActive(false);
    // Set just before the end screen opens: the events must carry the values of that moment, not
    // those from when the component was created.
    DataStorage::current_mode = 1;
    DataStorage::bonus_level = -1;
    DataStorage::current_level = 4;
    end->SetActive(true);
    const auto sent = Since();
    // Two presses, one opening, one closing and three progression events: 2 + 1 + 1 + 3 = 7.
    // Repeated presses are not merged.
    ASSERT_EQ(sent.size(), 7u);
    EXPECT_EQ(sent[0].name, "UI_Navigation:Main_Menu_Screen:MoreApps_BtnClick");
    EXPECT_EQ(sent[0].value, 0.0f);
    EXPECT_EQ(sent[1].name, sent[0].name);
    EXPECT_EQ(sent[2].name, "UI_Navigation:Pause_Panel:Screen_Opened");
    EXPECT_EQ(sent[3].name, "UI_Navigation:Pause_Panel:Screen_Closed");
    EXPECT_EQ(sent[3].value, 0.0f);
    // Entries 4 to 6 follow the order mode, bonus level, career level, as at level start, so
    // sent[4] carries mode 1 and sent[6] level 4.
    EXPECT_EQ(sent[4].status, ProgressionStatus::Fail);
    EXPECT_EQ(sent[4].part2, "1");
    EXPECT_EQ(sent[6].part1, "CareerLevel:");
    EXPECT_EQ(sent[6].part2, "4");
    EXPECT_TRUE(Debug::Contains("_btnName:MoreApps"));
}

TEST_F(AnalyticsEventsTest, FullScreenAdvertAndBannerOnlyOnceTheSdkIsUp) {
    LocalAdProvider& sdk = *Ads::Local();
    // Screens are made with their active state set before a component is added, so an inactive one
    // can have its fields filled in before it is first shown.
    auto screen = [](bool active) {
        GameObject* g = GameObject::Create("Screen");
        g->SetActive(active);
        return g;
    };
    GameObject* showroom = screen(false);
    showroom->AddComponent<ShowAds>()->index = 3;
    GameObject* menu = screen(false);
    menu->AddComponent<Banner>()->isBanner = true;
    GameObject* loading = screen(false);
    loading->AddComponent<Banner>()->isBanner = false;

    // Before the SDK reported success: no advert, no event.
    showroom->SetActive(true);
    menu->SetActive(true);
    EXPECT_TRUE(Analytics::Events().empty());
    EXPECT_TRUE(sdk.calls.empty());

    // The showroom and menu are already active here. Start-up does not make up for the adverts
    // they missed, so each is switched off and on again below.
    StartSdk();
    Mark();
    showroom->SetActive(false);
    showroom->SetActive(true);
    EXPECT_EQ(sdk.cardPlacement(), 3);
    // Closing the card first makes the next placement check speak for a new advert, not for the
    // one still open.
    sdk.Close();
    showroom->GetComponent<ShowAds>()->TestingAd();  // an advert without an event
    EXPECT_EQ(sdk.cardPlacement(), 3);
    sdk.Close();
    menu->SetActive(false);
    menu->SetActive(true);
    EXPECT_TRUE(sdk.bannerVisible());
    EXPECT_EQ(sdk.bannerPlacement(), 0);
    // Free mode: the taking-down screen leaves the banner up and says nothing.
    DataStorage::current_mode = 1;
    loading->SetActive(true);
    EXPECT_TRUE(sdk.bannerVisible());
    // Switched off so that the next activation, now in mode 0, is a fresh one and takes the banner
    // down.
    loading->SetActive(false);
    DataStorage::current_mode = 0;
    loading->SetActive(true);
    EXPECT_FALSE(sdk.bannerVisible());

    const auto sent = Since();
    // One event each from the showroom, the menu and the loading screen in mode 0. TestingAd and
    // the free-mode activation add none.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].name, "Ad_Experiment:Vehicle_Selection_Screen:AdType_Interstitial:Ad_Shown");
    EXPECT_EQ(sent[1].name, "Ad_Experiment:Main_Menu_Screen:AdType_Interstitial:Ad_Shown");
    EXPECT_EQ(sent[2].name, "Ad_Experiment:Loading_Screen:AdType_Interstitial:Ad_Shown");
    for (const AnalyticsEvent& e : sent) EXPECT_EQ(e.value, 0.0f);
}

TEST_F(AnalyticsEventsTest, TheSettingsSwitchTurnsTheEventFileOffAndOn) {
    // The store must be in place before UseDataFolder, which consults the saved switch to decide
    // whether events go to a file.
    KeyValueStore::UseInstance(KeyValueStore::OpenFile(TempDir() / "settings.db"));
    AnalyticsEvents::UseDataFolder();
    const auto file = TempDir() / AnalyticsEvents::kFileName;
    EXPECT_EQ(Analytics::Local()->logPath(), file);
    GameObject* panel = GameObject::Create("SettingsPanel");
    panel->AddComponent<Canvas>();
    ScreenAnalytics::AnalyticsFileSwitch(panel);
    Button* toggle = panel->transform().Find("AnalyticsFile")->gameObject()->GetComponent<Button>();
    Text* label = toggle->transform().Find("Label")->gameObject()->GetComponent<Text>();
    EXPECT_EQ(label->text, "ANALYTICS FILE: ON");

    Analytics::DesignEvent("Written");
    toggle->Press();
    // The stored key is the negative of the label: 1 means the file is off.
    EXPECT_EQ(KeyValueStore::Current().GetInt(AnalyticsEvents::kFileOffKey), 1);
    EXPECT_EQ(label->text, "ANALYTICS FILE: OFF");
    Analytics::DesignEvent("Kept in memory only");
    // The next launch keeps it off.
    AnalyticsEvents::UseDataFolder();
    EXPECT_TRUE(Analytics::Local()->logPath().empty());
    toggle->Press();
    Analytics::DesignEvent("Written again");

    // The file holds one JSON object per line, so it is parsed line by line. "Written" still being
    // there shows that switching back on appends to the file and does not start it afresh.
    std::ifstream in(file);
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);) names.push_back(nlohmann::json::parse(line)["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"Written", "Written again"}));
    // The log in memory is independent of the switch and keeps all three events, including the one
    // missing from the file.
    EXPECT_EQ(Analytics::Events().size(), 3u);
}

}  // namespace
}  // namespace game
