#include "scenes/ScreenAnalytics.h"

#include "platform/core/Core.h"
#include "platform/ui/Button.h"
#include "services/AddAnalyticsToButtons.h"
#include "services/AddAnalyticsToScreens.h"
#include "services/ShowAds.h"
#include "services/ShowAnalyticsEnd.h"

using namespace platform;

namespace game {

namespace {

// The placement of the full-screen adverts of the level's end.
constexpr int kResultAdvertPlacement = 1;

void TagPresses(Transform& t, ScreenNames screen, const ScreenAnalytics::Press& press) {
    if (t.gameObject()->name() == press.button && t.gameObject()->GetComponent<Button>()) {
        auto* a = t.gameObject()->AddComponent<AddAnalyticsToButtons>();
        a->screenName = screen;
        a->btnName = press.item;
    }
    for (Transform* child : t.children()) TagPresses(*child, screen, press);
}

GameObject* ChildAt(GameObject* parent, int index) {
    Transform* t = parent ? parent->transform().GetChild(index) : nullptr;
    return t ? t->gameObject() : nullptr;
}

}  // namespace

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
    LevelEnd(ChildAt(dialogues, 2), St::Fail);
    LevelEnd(ChildAt(dialogues, 3), St::Complete);
    LevelEnd(ChildAt(dialogues, 4), St::Complete);
    // The level is over on these panels: a full-screen advert covers no driving.
    Advert(ChildAt(dialogues, 2), kResultAdvertPlacement, NameOf(S::LevelFail));
    Advert(ChildAt(dialogues, 3), kResultAdvertPlacement, NameOf(S::LevelComplete_Panel));
    Advert(ChildAt(dialogues, 4), kResultAdvertPlacement, NameOf(S::GameComplete));
}

}  // namespace game
