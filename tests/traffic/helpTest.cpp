/*
 * Puts the help component through whole engine frames and judges it by its hide flag and by the
 * box commands read back from GUI after the tick. The fixture makes a new component for each test.
 * Key state goes in through Input before a tick, since the component reacts only while a frame
 * runs.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TestSupport.h"
#include "platform/core/Core.h"
#include "platform/input/Input.h"
#include "platform/ui/GUI.h"
#include "traffic/help.h"

using namespace platform;

namespace game {
namespace {

class HelpTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        box = GameObject::Create("Help")->AddComponent<help>();
    }
    // One frame with the H key pressed in it, then released.
    void PressH() {
        // The key is down during the tick and released after it, so a second call counts as a new
        // press and not as holding.
        Input::SetKey(KeyCode::H, true);
        Engine::Tick(0.02f);
        Input::SetKey(KeyCode::H, false);
    }
    std::vector<GUI::Command> Boxes() const {
        std::vector<GUI::Command> out;
        for (const auto& c : GUI::Commands())
            if (c.kind == GUI::Command::Kind::Box) out.push_back(c);
        return out;
    }
    help* box = nullptr;
};

TEST_F(HelpTest, DrawsTheBoxAtTheTopLeftWithItsExactText) {
    Engine::Tick(0.02f);
    auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rect, Rect(0, 0, 300, 80));
    EXPECT_EQ(
        boxes[0].text,
        "Press 'C' to switch cameras \nPress 'H' to hide help\nfor driving switch button 'controlled' \n"
        " on the car script ");
}

TEST_F(HelpTest, EachPressOfHTogglesTheBox) {
    PressH();
    EXPECT_TRUE(box->hide);
    EXPECT_TRUE(Boxes().empty());

    // A frame without the key must keep the box hidden, not bring it back.
    Engine::Tick(0.02f);
    EXPECT_TRUE(Boxes().empty());

    PressH();
    EXPECT_FALSE(box->hide);
    EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(HelpTest, HoldingHIsOnePress) {
    Input::SetKey(KeyCode::H, true);
    for (int i = 0; i < 5; ++i) Engine::Tick(0.02f);
    EXPECT_TRUE(box->hide);
}

}  // namespace
}  // namespace game
