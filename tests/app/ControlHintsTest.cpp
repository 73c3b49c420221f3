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
    // Short enough to read in the hint's strip.
    EXPECT_EQ(ControlHints::For("drive", D::Keyboard), "Drive Up/W, steer Left/A Right/D, brake Down/S");
    EXPECT_EQ(ControlHints::For("drive", D::Gamepad), "Drive Right trigger, steer Left stick, brake Left trigger");
}

}  // namespace
}  // namespace game
