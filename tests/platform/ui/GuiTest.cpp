/*
 * Checks that immediate-mode GUI calls made in OnGUI are recorded for a single frame, and that an
 * injected click reaches just the control under it, once.
 */
#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "platform/ui/GUI.h"

using namespace platform;

namespace {

struct HelpBox : Component {
    bool show = true;
    int presses = 0;
    void OnGUI() override {
        if (show) GUI::Box(Rect(0, 0, 300, 80), "help");
        if (GUI::Button(Rect(0, 100, 50, 20), "ok")) ++presses;
    }
};

TEST(GuiTest, CommandsLastOneFrameAndAnInjectedClickPressesOnce) {
    ProcessState::ResetAll();
    auto* help = GameObject::Create("Help")->AddComponent<HelpBox>();
    Engine::Tick(0.02f);
    Engine::Tick(0.02f);
    // Two ticks ran, so 4 commands here would mean the first frame's were kept.
    ASSERT_EQ(GUI::Commands().size(), 2u);
    EXPECT_EQ(GUI::Commands()[0].kind, GUI::Command::Kind::Box);
    EXPECT_EQ(GUI::Commands()[0].rect, Rect(0, 0, 300, 80));
    EXPECT_EQ(GUI::Commands()[0].text, "help");

    help->show = false;
    GUI::InjectClick(Vector2{500, 500});  // nowhere near the button
    Engine::Tick(0.02f);
    ASSERT_EQ(GUI::Commands().size(), 1u);
    GUI::InjectClick(Rect(0, 100, 50, 20));
    Engine::Tick(0.02f);
    // The extra tick shows the click is used up: presses would be 2 if it lingered.
    Engine::Tick(0.02f);
    EXPECT_EQ(help->presses, 1);
}

}  // namespace
