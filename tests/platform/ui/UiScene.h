#pragma once
// A small screen for widget tests: a 1280 x 720 screen, an event system and one canvas laid out 1:1.

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Core.h"
#include "platform/input/Screen.h"
#include "platform/ui/UI.h"

namespace uitest {

using namespace platform;

class UiScene : public ::testing::Test {
protected:
    void SetUp() override {
        ProcessState::ResetAll();
        events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        canvas = MakeCanvas("Canvas", 0);
    }

    static Canvas* MakeCanvas(const std::string& name, int order) {
        GameObject* g = GameObject::Create(name);
        g->AddComponent<RectTransform>();
        Canvas* c = g->AddComponent<Canvas>();
        c->sortingOrder = order;
        return c;
    }

    // A widget whose lower-left corner sits at pos inside its parent, in reference pixels.
    static GameObject* Widget(const std::string& name, Transform* parent, Vector2 pos, Vector2 size) {
        GameObject* g = GameObject::Create(name, parent);
        auto* rt = g->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return g;
    }

    // A button with a picture; clicks are counted in clicks[name].
    Button* MakeButton(const std::string& name, Transform* parent, Vector2 pos, Vector2 size) {
        GameObject* g = Widget(name, parent, pos, size);
        g->AddComponent<Image>();
        Button* b = g->AddComponent<Button>();
        b->onClick.Subscribe([this, name] { clicked += name + ";"; });
        return b;
    }

    Transform* root() const { return &canvas->transform(); }

    EventSystem* events = nullptr;
    Canvas* canvas = nullptr;
    std::string clicked;
    const Vector2 screen{1280, 720};
};

}  // namespace uitest
