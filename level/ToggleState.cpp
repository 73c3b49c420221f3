/*
 * Each frame asks the isOn callback and writes the answer to whichever of label and lamp is set.
 */
#include "level/ToggleState.h"

#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

std::string ToggleState::LabelFor(const std::string& name, bool on) {
    return name + (on ? "  ON" : "  OFF");
}

void ToggleState::Update() {
    // An unset isOn counts as off.
    const bool on = isOn && isOn();
    if (label) label->text = LabelFor(name, on);
    if (lamp) lamp->color = on ? platform::Color{0.35f, 0.95f, 0.40f, 1.0f} : platform::Color{0.25f, 0.27f, 0.30f, 1.0f};
}

}  // namespace game
