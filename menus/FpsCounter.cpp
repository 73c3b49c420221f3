/*
 * Builds one counter that outlives scene loads and then looks after itself once a frame. After
 * Ensure, Update compares the revision number of the settings with the one it last saw, so nobody
 * has to tell the counter that a choice has changed.
 */
#include "menus/FpsCounter.h"

#include <cstdio>

#include "platform/core/Core.h"
#include "platform/os/DisplaySettings.h"
#include "platform/ui/UI.h"

using namespace platform;

namespace game {

void FpsCounter::Ensure() {
    if (FindObjectOfType<FpsCounter>(true)) return;
    GameObject* root = GameObject::Create("FpsCounter");
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = 100;
    DontDestroyOnLoad(root);
    GameObject* box = GameObject::Create("FpsText", &root->transform());
    auto* rect = box->AddComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = rect->pivot = {1.0f, 1.0f};
    rect->anchoredPosition = {-12.0f, -8.0f};
    rect->sizeDelta = {150.0f, 30.0f};
    auto* text = box->AddComponent<Text>();
    text->fontSize = 22;
    text->alignment = TextAnchor::MiddleRight;
    text->raycastTarget = false;
    text->color = {1.0f, 1.0f, 0.4f, 1.0f};
    // Only the child is switched off: the component sits on the root, so Update keeps running and
    // can show the label later.
    box->SetActive(false);
    root->AddComponent<FpsCounter>()->label = Ref<Text>(text);
}

void FpsCounter::Update() {
    if (!label) return;
    if (revision_ != DisplaySettings::revision()) {
        revision_ = DisplaySettings::revision();
        shown_ = DisplaySettings::Load().showFps;
        label->gameObject()->SetActive(shown_);
    }
    if (!shown_) return;
    seconds_ += Time::unscaledDeltaTime();
    ++frames_;
    // 30 frames in 0.5 s give "60 FPS"; both sums then start again.
    if (seconds_ >= 0.5f) {
        char text[32];
        std::snprintf(text, sizeof text, "%.0f FPS", static_cast<double>(frames_) / static_cast<double>(seconds_));
        label->text = text;
        seconds_ = 0.0f;
        frames_ = 0;
    }
}

}  // namespace game
