/*
 * Paints the non-null buttons unlit first and the chosen one lit afterwards, so a call needs no
 * knowledge of which button was lit before.
 */
#include "vehicle/BlinkingEffect.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

using namespace platform;

namespace game {

void BlinkingEffect::ButtonBlinking(bool value, int i) {
    index = i;
    check = value;
    // An index past the sprite list gives an empty name instead of an out-of-range read.
    auto sprite = [this](std::size_t s) {
        return s < buttons_sprite.size() ? buttons_sprite[s] : std::string();
    };
    for (std::size_t b = 0; b < blinking_buttons.size(); ++b) {
        if (!blinking_buttons[b]) continue;
        if (auto* image = blinking_buttons[b]->GetComponent<Image>()) image->sprite = sprite(2 * b + 1);
    }
    if (!value || i < 0 || i >= static_cast<int>(blinking_buttons.size())) return;
    // For i = 1 this replaces element 3, set by the loop, with element 2.
    if (const auto& button = blinking_buttons[static_cast<std::size_t>(i)])
        if (auto* image = button->GetComponent<Image>())
            image->sprite = sprite(2 * static_cast<std::size_t>(i));
}

}  // namespace game
