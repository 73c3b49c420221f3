/*
 * Gives each scene from 0 to 5 a plain screen with a title and, where a next scene is set, a
 * button leading to it. Register only stores the builders; Build runs when a scene is built, so
 * the current mode is read at that moment and not at registration. The scene indexes are left on a
 * PlaceholderScreen, which does the loading.
 */
#include "scenes/PlaceholderScenes.h"

#include "data/DataStorage.h"
#include "platform/core/Core.h"
#include "platform/ui/UI.h"
#include "scenes/CrossPromotionBuilder.h"
#include "scenes/PlaceholderScreen.h"
#include "scenes/SceneKit.h"

using namespace platform;

namespace game {

void PlaceholderScenes::Register() {
    for (int i = 0; i <= 5; ++i) SceneManager::SetBuilder(i, [i] { Build(i); });
}

void PlaceholderScenes::Build(int index) {
    ActivationHold hold;
    if (index <= 1) CrossPromotionBuilder::AddDownloader();
    const std::vector<std::string>& names = SceneManager::BuildList();
    GameObject* root = GameObject::Create("Screen");
    root->AddComponent<Canvas>();
    auto* screen = root->AddComponent<PlaceholderScreen>();
    switch (index) {
        case 3:
            // Mode 0 goes on to scene 4; any other mode skips it and goes straight to 5.
            screen->next = DataStorage::current_mode == 0 ? 4 : 5;
            break;
        case 5:
            // next stays at -1 here, so no "Continue" button is made below.
            screen->autoNext = 6;
            break;
        default:
            screen->next = index + 1;
            break;
    }
    GameObject* back = SceneKit::Fill("Background", &root->transform());
    SceneKit::AddImage(back, {0.12f, 0.16f, 0.22f, 1.0f});
    const std::string title =
        index < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(index)] : "Scene";
    SceneKit::Label("Title", &back->transform(), SceneKit::kCentre, {0, 120}, {900, 90}, title, 64);
    if (screen->next >= 0) {
        Ref<PlaceholderScreen> s(screen);
        SceneKit::MakeButton("Continue", &back->transform(), SceneKit::kCentre, {0, -80}, {320, 100},
                             "CONTINUE", {0.2f, 0.6f, 0.3f, 1.0f}, [s] {
                                 if (s) s->Continue();
                             });
    }
    if (index == 1) CrossPromotionBuilder::AddButton(&root->transform(), SceneKit::kUpperRight, {-40, -40}, {180, 180});
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
}

}  // namespace game
