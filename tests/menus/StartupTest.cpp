/*
 * Runs the start-up scene from the consent question to the main menu, and the loading scene on to
 * gameplay. An answer, or one stored by an earlier launch, starts the adverts and a load of about
 * five seconds from scene 0 to scene 1; without an answer neither happens. The stored keys
 * UserConsent and NoAdsAllow carry the choice between launches.
 */
#include "MenuFixture.h"
#include "menus/StartupScreens.h"
#include "services/PluginsInitialization.h"

namespace game {
namespace {

using platform::GameObject;

class StartupTest : public MenuTest {};

TEST_F(StartupTest, FirstLaunchAsksAndOkAcceptsThenTheMenuFollows) {
    Open(0);
    ASSERT_TRUE(Shown("ConsentPanel"));
    EXPECT_FALSE(Adverts().initialized());
    // No key answers for the player (Esc closes the other menus' panels).
    KeyBindings keys;
    PressKey(keys, platform::KeyCode::Escape);
    EXPECT_TRUE(Shown("ConsentPanel"));
    EXPECT_FALSE(Adverts().initialized());
    ASSERT_TRUE(Tap("Ok"));
    EXPECT_FALSE(Shown("ConsentPanel"));
    EXPECT_TRUE(Adverts().initialized());
    EXPECT_TRUE(Adverts().consent());
    EXPECT_TRUE(PluginsInitialization::isConsent);
    EXPECT_EQ(Store().GetInt("UserConsent"), 1);
    EXPECT_EQ(Store().GetInt("NoAdsAllow"), 0);
    EXPECT_TRUE(Shown("Loading"));
    // The two waits bracket the delay: still in scene 0 after 4.8 s, in scene 1 by 5.2 s.
    Seconds(4.8f);
    EXPECT_EQ(Scene(), 0);
    Seconds(0.4f);
    EXPECT_EQ(Scene(), 1);
    EXPECT_TRUE(PluginsInitialization::isPluginInitialized);
}

TEST_F(StartupTest, SecondLaunchSkipsThePanelAndStartsTheAdvertsAtOnce) {
    Store().SetInt("UserConsent", 1);
    Store().SetInt("NoAdsAllow", 0);
    Open(0);
    EXPECT_FALSE(Shown("ConsentPanel"));
    EXPECT_TRUE(Adverts().initialized());
    EXPECT_TRUE(Adverts().consent());
    Seconds(5.2f);
    EXPECT_EQ(Scene(), 1);
}

TEST_F(StartupTest, NoDeclinesAndIsAskedAgainNextLaunch) {
    Open(0);
    ASSERT_TRUE(Tap("No"));
    EXPECT_TRUE(Adverts().initialized());
    EXPECT_FALSE(Adverts().consent());
    EXPECT_EQ(Store().GetInt("NoAdsAllow"), 1);
    // Only an acceptance writes UserConsent. Its absence, not NoAdsAllow, goes with the question
    // being put again.
    EXPECT_FALSE(Store().HasKey("UserConsent"));
    Seconds(5.2f);
    EXPECT_EQ(Scene(), 1);
    // The next launch asks again.
    ResetProcessState();
    // The scenes are registered again after the reset, before Open needs them.
    MenuScenes::Register(Content());
    Open(0);
    EXPECT_TRUE(Shown("ConsentPanel"));
    EXPECT_FALSE(Adverts().initialized());
}

TEST_F(StartupTest, ThePrivacyButtonOpensTheChosenDocumentAndTheStudioTableIsData) {
    Open(0);
    auto* consent = GameObject::Find("ConsentPanel")->GetComponent<UserConsent>();
    consent->Policy = StudioPrivacyPolicy::Tovesk;
    ASSERT_TRUE(Tap("PrivacyPolicy"));
    ASSERT_EQ(openedAddresses.size(), 1u);
    // The chosen policy serves as an index into the table, here entry 4.
    EXPECT_EQ(openedAddresses[0], Content()->menus.privacyPolicies[4]);
    EXPECT_TRUE(Shown("ConsentPanel"));
    // A value outside the table opens nothing (the empty address is refused).
    consent->OpenLinks(static_cast<StudioPrivacyPolicy>(7));
    EXPECT_EQ(openedAddresses.size(), 1u);
    // Longer than the five-second load, so this shows that reading the policy does not count as an
    // answer.
    Seconds(6.0f);
    EXPECT_EQ(Scene(), 0);
}

TEST_F(StartupTest, TheSplashTimersLoadTheMainMenu) {
    Open(0);
    GameObject* splash = GameObject::Find("Splash");
    splash->GetComponent<SplashScreen>()->EnableLoading();
    EXPECT_TRUE(Shown("Loading"));
    Seconds(5.2f);
    EXPECT_EQ(Scene(), 1);
    Open(0);
    // The second way to the menu: a LoadScene added by hand, with the same delay as EnableLoading.
    GameObject::Find("Splash")->AddComponent<LoadScene>()->LoadNextScene();
    Seconds(5.2f);
    EXPECT_EQ(Scene(), 1);
}

TEST_F(StartupTest, TheLoadingSceneGoesOnToGameplayByItself) {
    GameplayScene::Register(Content(), GameplaySceneOptions{true, ""});
    Open(5);
    Seconds(0.5f);
    EXPECT_EQ(Scene(), 6);
}

}  // namespace
}  // namespace game
