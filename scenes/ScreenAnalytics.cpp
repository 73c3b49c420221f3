/*
 * Attaches reporting, banner and advert components to screens whose objects are already built.
 * Gameplay is handed its roots and picks panels by child index, while Menu finds its objects by
 * name in the active scene. Both pass them to Screen, which marks the root and then searches its
 * tree for each listed button. A root that is null is skipped without a message, so a renamed or
 * moved panel simply stops being reported.
 */
#include "scenes/ScreenAnalytics.h"

#include "platform/core/Core.h"
#include "platform/ui/UI.h"
#include "scenes/SceneKit.h"
#include "services/AddAnalyticsToButtons.h"
#include "services/AddAnalyticsToScreens.h"
#include "services/Banner.h"
#include "services/ShowAds.h"
#include "services/ShowAnalyticsEnd.h"

using namespace platform;

namespace game {

namespace {

// The placement of the full-screen adverts of the level's end.
constexpr int kResultAdvertPlacement = 1;

// Walks the whole tree under t and goes on after a match, so several buttons of one name are all
// tagged. The object needs a Button as well as the name, so a plain object called "Sound" is
// passed over. There is no check for an earlier tag: a name listed for both a panel and a root
// around it would add the component twice.
void TagPresses(Transform& t, ScreenNames screen, const ScreenAnalytics::Press& press) {
    if (t.gameObject()->name() == press.button && t.gameObject()->GetComponent<Button>()) {
        auto* a = t.gameObject()->AddComponent<AddAnalyticsToButtons>();
        a->screenName = screen;
        a->btnName = press.item;
    }
    for (Transform* child : t.children()) TagPresses(*child, screen, press);
}

// An object of the scene being built, by name (inactive ones too), or nullptr.
GameObject* Named(const std::string& name) {
    // The scene handle keeps out objects of the same name that belong to another scene. Of several
    // matches in this scene, the first one listed is returned.
    const int scene = SceneManager::GetActiveScene().handle;
    for (GameObject* g : GameObject::AllObjects())
        if (!g->isDestroyed() && !g->isTemplate() && g->name() == name && g->sceneHandle() == scene) return g;
    return nullptr;
}

// The component is added for either value of up: the main menu passes true, the loading screen
// false.
void ShowBanner(GameObject* root, bool up) {
    if (root) root->AddComponent<Banner>()->isBanner = up;
}

// Reads the current state on each call, so it must be called after a switch to show the new one.
std::string SwitchLabel() {
    return std::string("ANALYTICS FILE: ") + (AnalyticsEvents::FileLogging() ? "ON" : "OFF");
}

// A null parent or a null child comes out as null, which Screen, LevelEnd and Advert ignore, so
// Gameplay can pass the result on untested.
GameObject* ChildAt(GameObject* parent, int index) {
    Transform* t = parent ? parent->transform().GetChild(index) : nullptr;
    return t ? t->gameObject() : nullptr;
}

}  // namespace

// The tree is searched once per press at the time of the call, so buttons added under root later
// are not tagged.
void ScreenAnalytics::Screen(GameObject* root, ScreenNames screen, const std::vector<Press>& presses) {
    if (!root) return;
    root->AddComponent<AddAnalyticsToScreens>()->screenName = screen;
    for (const Press& p : presses) TagPresses(root->transform(), screen, p);
}

void ScreenAnalytics::LevelEnd(GameObject* root, AnalyticsEvents::Status status) {
    if (root) root->AddComponent<ShowAnalyticsEnd>()->status = status;
}

void ScreenAnalytics::Advert(GameObject* root, int placement, const std::string& screenName) {
    if (!root) return;
    auto* ads = root->AddComponent<ShowAds>();
    ads->index = placement;
    ads->screenName = screenName;
}

// Panels are known here by their position under dialogues alone: 0 pause, 1 rewarded video, 2
// fail, 3 level complete, 4 game complete, 5 rating. Changing the order of those children would
// report them under the wrong screen with no error, so the indices below must change with it.
void ScreenAnalytics::Gameplay(GameObject* hudRoot, GameObject* dialogues) {
    using B = ButtonNames;
    using S = ScreenNames;
    using St = AnalyticsEvents::Status;
    // The HUD's own buttons first, so the panels' buttons report under their panel.
    if (hudRoot) {
        TagPresses(hudRoot->transform(), S::Gameplay_Screen, {"Pause", B::Pause});
        hudRoot->AddComponent<AddAnalyticsToScreens>()->screenName = S::Gameplay_Screen;
    }
    Screen(ChildAt(dialogues, 0), S::Pause_Panel,
           {{"Resume", B::Continue}, {"Restart", B::Restart}, {"Home", B::MainMenu}, {"Music", B::Music},
            {"Sound", B::Sound}, {"0", B::Buttons}, {"1", B::Tilt}, {"2", B::Steering},
            {"Automatic", B::Auto}, {"Manual", B::Manual}});
    Screen(ChildAt(dialogues, 1), S::RewardedVideoPanel,
           {{"WatchVideo", B::VideoShow}, {"RefillCash", B::Buy}, {"CancelVideo", B::No}});
    Screen(ChildAt(dialogues, 2), S::LevelFail, {{"Restart", B::Restart}, {"Home", B::MainMenu}, {"Ok", B::Ok}});
    Screen(ChildAt(dialogues, 3), S::LevelComplete_Panel,
           {{"Restart", B::Restart}, {"Home", B::MainMenu}, {"Next", B::Next}, {"DoubleReward", B::VideoShow}});
    Screen(ChildAt(dialogues, 4), S::GameComplete, {{"Home", B::MainMenu}, {"Next", B::Next}});
    Screen(ChildAt(dialogues, 5), S::RateUs_Panel, {{"Rate", B::RateUs}, {"Dismiss", B::No}});
    // The three result panels each carry three components: the screen from above, a level status
    // here and an advert below. Finishing the last level also counts as Complete.
    LevelEnd(ChildAt(dialogues, 2), St::Fail);
    LevelEnd(ChildAt(dialogues, 3), St::Complete);
    LevelEnd(ChildAt(dialogues, 4), St::Complete);
    // The level is over on these panels: a full-screen advert covers no driving.
    Advert(ChildAt(dialogues, 2), kResultAdvertPlacement, NameOf(S::LevelFail));
    Advert(ChildAt(dialogues, 3), kResultAdvertPlacement, NameOf(S::LevelComplete_Panel));
    Advert(ChildAt(dialogues, 4), kResultAdvertPlacement, NameOf(S::GameComplete));
}

// Call it once the scene's objects exist and the scene is active, since Named looks there. The
// object and button names below must match those the scene builders use.
void ScreenAnalytics::Menu(int index) {
    using B = ButtonNames;
    using S = ScreenNames;
    switch (index) {
        case 0:
            Screen(Named("Startup"), S::Static_Splash_Screen);
            Screen(Named("ConsentPanel"), S::UserConsent_Panel,
                   {{"Ok", B::UserConsent_Yes}, {"No", B::UserConsent_No}, {"PrivacyPolicy", B::PrivacyPolicy}});
            break;
        case 1: {
            // Panels first: their "Cancel" buttons report under the panel, not the screen.
            Screen(Named("SettingsPanel"), S::DifficultySettings_Panel,
                   {{"Music", B::Music}, {"Sound", B::Sound}, {"0", B::Buttons}, {"1", B::Tilt}, {"2", B::Steering},
                    {"3", B::Auto}, {"4", B::Manual}, {"Cancel", B::Back}});
            Screen(Named("ExitPanel"), S::Exit_Panel, {{"Quit", B::Yes}, {"Cancel", B::No}});
            Screen(Named("DailyRewardPanel"), S::DailyRewardsScreen, {{"Claim", B::Ok}, {"Cancel", B::Back}});
            // The main panel's buttons are tagged directly and not through Screen, because the
            // "Menu" root below already reports the opening of Main_Menu_Screen. Using Screen for
            // both would attach that report twice.
            GameObject* main = Named("MainPanel");
            for (const Press& p : std::vector<Press>{{"Play", B::Play},
                                                    {"MoreApp", B::MoreApps},
                                                    {"Rate", B::RateUs},
                                                    {"Exit", B::Exit},
                                                    {"DailyReward", B::DailyRewardButton},
                                                    {"EarnCash", B::EarnCash}})
                if (main) TagPresses(main->transform(), S::Main_Menu_Screen, p);
            GameObject* root = Named("Menu");
            Screen(root, S::Main_Menu_Screen);
            ShowBanner(root, true);
            // Added after the panel's table was applied, and "AnalyticsFile" is in no table, so
            // its presses are not tagged.
            AnalyticsFileSwitch(Named("SettingsPanel"));
            break;
        }
        case 2:
            Screen(Named("FreeModeLocked"), S::Lock_Panel, {{"WatchFree", B::UnlockFreeMode}, {"Ok", B::Ok}});
            Screen(Named("Menu"), S::ModeSelection, {{"Back", B::Back}});
            break;
        case 3: {
            Screen(Named("UpgradePanel"), S::UpgradePanel, {{"DoUpgrade", B::Yes}, {"CloseUpgrade", B::No}});
            Screen(Named("NotEnoughCashPanel"), S::NotEnoughCashPanel,
                   {{"WatchUpgradeCash", B::EarnCash}, {"CloseNotEnough", B::No}});
            GameObject* root = Named("Menu");
            Screen(root, S::VehicleSelection,
                   {{"Buy", B::Buy}, {"Play", B::Play}, {"Upgrade", B::VehicleUpgrade}, {"EarnCash", B::EarnCash},
                    {"Back", B::Back}});
            // The showroom opens with a house card; its default name is this screen's.
            if (root) root->AddComponent<ShowAds>()->index = kResultAdvertPlacement;
            break;
        }
        case 4:
            Screen(Named("UnlockOffer"), S::RewardedVideoPanel, {{"Watch", B::VideoShow}, {"Ok", B::Ok}});
            Screen(Named("Menu"), S::Level_Selection_Screen, {{"Back", B::Back}});
            break;
        // Scene 5 lands here, and so does any index outside 0 to 4.
        default: {
            GameObject* root = Named("LoadingScreen");
            Screen(root, S::Loading_Screen);
            ShowBanner(root, false);
            break;
        }
    }
}

void ScreenAnalytics::AnalyticsFileSwitch(GameObject* settingsPanel) {
    if (!settingsPanel) return;
    // Lower left, clear of the volumes, the control choices, "Done" and the display settings on the right.
    Button* b = SceneKit::MakeButton("AnalyticsFile", &settingsPanel->transform(), SceneKit::kTop, {-380, -560},
                                     {330, 60}, SwitchLabel(), {0.32f, 0.36f, 0.42f, 1.0f}, [] {});
    // The button was made with an empty handler because the real one needs this label, which
    // exists only once the button is built. SwitchLabel never returns an empty text, so MakeButton
    // has made the "Label" child and Find needs no test.
    Ref<Text> label(b->transform().Find("Label")->gameObject()->GetComponent<Text>());
    // MakeButton arrives at the same 24 from the height of 60 (60 * 0.4); set here, it stays 24 if
    // the height changes.
    label->fontSize = 24;
    // The state is flipped first and the text read afterwards, so the label shows the new state.
    // The label is held through a Ref and tested, so a press after it is gone still switches the
    // logging.
    b->onClick.Subscribe([label] {
        AnalyticsEvents::SetFileLogging(!AnalyticsEvents::FileLogging());
        if (label) label->text = SwitchLabel();
    });
}

}  // namespace game
