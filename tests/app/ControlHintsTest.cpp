// The first-run hints name the controls of the device in use.

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "app/ControlHints.h"

namespace game {
namespace {

TEST(ControlHintsTest, NameTheKeysTheButtonsOrTheScreen) {
    using D = platform::InputDevice;
    EXPECT_EQ(ControlHints::For("engine", D::Keyboard), "Press E (or tap ENGINE) to start");
    EXPECT_EQ(ControlHints::For("engine", D::Gamepad), "Press A (or tap ENGINE) to start");
    EXPECT_EQ(ControlHints::For("engine", D::Touch), "Tap ENGINE to start");
    EXPECT_EQ(ControlHints::For("open", D::Keyboard), "Press O (or tap OPEN DOORS)");
    EXPECT_NE(ControlHints::For("drive", D::Keyboard).find("Up / W"), std::string::npos);
}

}  // namespace
}  // namespace game
