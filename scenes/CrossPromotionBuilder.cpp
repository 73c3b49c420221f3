#include "scenes/CrossPromotionBuilder.h"

#include "platform/ui/UI.h"
#include "services/CPHandling.h"
#include "services/CPPlugin.h"
#include "services/CPPluginInitializer.h"
#include "services/UpdateManager.h"

using namespace platform;

namespace game {

GameObject* CrossPromotionBuilder::AddDownloader() {
    if (CPPluginInitializer::instance) return nullptr;
    GameObject* g = GameObject::Create("CPPluginInitializer");
    auto* updates = g->AddComponent<UpdateManager>();
    auto* initializer = g->AddComponent<CPPluginInitializer>();
    // The pictures take turns, one per showing.
    initializer->loadInSequence = true;
    // The handler holds a Ref and tests it, so a signal that comes after the initializer is gone
    // does nothing.
    Ref<CPPluginInitializer> target(initializer);
    updates->redownload.Subscribe([target] {
        if (target) target->DeleteAndRedownload();
    });
    return g;
}

GameObject* CrossPromotionBuilder::AddButton(Transform* canvas, SceneKit::Anchor anchor, Vector2 offset,
                                             Vector2 size, GameObject* moreapp, float waitTime) {
    GameObject* holder = GameObject::Create("CPPlugin", canvas);
    GameObject* button = SceneKit::Widget("AdButton", &holder->transform(), SceneKit::kCentre, {0, 0}, size);
    SceneKit::AddImage(button, {1.0f, 0.85f, 0.2f, 1.0f}, "button");
    auto* press = button->AddComponent<Button>();
    GameObject* picture = SceneKit::Fill("AdImage", &button->transform());
    // The picture fills the button less 12 units each way, so a 120 by 100 button shows 108 by 88.
    if (auto* rect = picture->GetComponent<RectTransform>()) rect->sizeDelta = {-12.0f, -12.0f};  // a gold rim
    auto* image = picture->AddComponent<RawImage>();
    auto* plugin = holder->AddComponent<CPPlugin>();
    plugin->adImage = Ref<RawImage>(image);
    Ref<CPPlugin> pressed(plugin);
    press->onClick.Subscribe([pressed] {
        if (pressed) pressed->OpenURL();
    });

    GameObject* cpObj = GameObject::Create("CPObj", canvas);
    // This widget carries the anchor and offset; the button itself sits centred in its own holder.
    GameObject* place = SceneKit::Widget("CPLocation", &cpObj->transform(), anchor, offset, size);
    auto* handling = cpObj->AddComponent<CPHandling>();
    handling->location = Ref<GameObject>(place);
    handling->moreapp = Ref<GameObject>(moreapp);
    handling->wait_time = waitTime;
    return cpObj;
}

}  // namespace game
