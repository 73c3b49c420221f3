#include "app/ControlHints.h"

#include <vector>

#include "app/KeyBindings.h"
#include "level/ObjectiveLine.h"

namespace game {

namespace {

using C = KeyBindings::Control;

// What the player presses for c on the device, as the controls overlay names it ("" when unbound).
std::string Bound(C c, platform::InputDevice device) {
    const std::string action = KeyBindings::Of(c).action;
    for (const std::string& line : KeyBindings::HelpLines(device)) {
        const std::size_t bar = line.find("  |  ");
        if (bar != std::string::npos && line.compare(bar + 5, std::string::npos, action) == 0)
            return line.substr(0, bar);
    }
    return "";
}

std::string Press(C c, platform::InputDevice device, const std::string& widget, const std::string& then) {
    const std::string with = Bound(c, device);
    if (with.empty()) return "Tap " + widget + then;
    return "Press " + with + " (or tap " + widget + ")" + then;
}

}  // namespace

std::string ControlHints::For(const std::string& hint, platform::InputDevice device) {
    if (device == platform::InputDevice::Touch) {
        if (hint == "engine") return "Tap ENGINE to start";
        if (hint == "drive") return "Hold GO to drive, < and > to steer, BRAKE to slow";
        if (hint == "open") return "Tap OPEN DOORS";
        if (hint == "close") return "Tap CLOSE DOORS";
        return "";
    }
    if (hint == "engine") return Press(C::Engine, device, "ENGINE", " to start");
    if (hint == "open") return Press(C::Doors, device, "OPEN DOORS", "");
    if (hint == "close") return Press(C::Doors, device, "CLOSE DOORS", "");
    if (hint == "drive") {
        // The hint's strip holds about fifty letters before its text shrinks out of reading: the keys are
        // written close ("Up/W") and the pad's stick, which steers both ways, once.
        const auto tight = [device](C c) {
            std::string s = Bound(c, device);
            for (std::size_t at; (at = s.find(" / ")) != std::string::npos;) s.replace(at, 3, "/");
            return s;
        };
        const std::string steer = device == platform::InputDevice::Gamepad
                                      ? std::string(KeyBindings::Of(C::SteerLeft).padAxis)
                                      : tight(C::SteerLeft) + " " + tight(C::SteerRight);
        return "Drive " + tight(C::Accelerate) + ", steer " + steer + ", brake " + tight(C::Brake);
    }
    return "";
}

void ControlHints::Install() {
    ObjectiveLine::describeControl = [](const std::string& hint) {
        return For(hint, platform::Input::lastDevice());
    };
}

}  // namespace game
