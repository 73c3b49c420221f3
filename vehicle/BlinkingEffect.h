#pragma once
// On "EventHandling": shows which of the three indicator buttons of the driving screen is active, by giving
// it its lit sprite and the others their unlit ones.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class Button;
}

namespace game {

class BlinkingEffect : public platform::Component {
public:
    // [0] hazard, [1] left indicator, [2] right indicator; set in the scene.
    std::vector<platform::Ref<platform::Button>> blinking_buttons;
    // Sprite names: for button i, element 2i lit and element 2i + 1 unlit; set in the scene.
    std::vector<std::string> buttons_sprite;
    // A button is to be shown lit.
    bool check = false;
    // Which button.
    int index = 0;

    // value true: button i lit and the others unlit; false: all unlit.
    void ButtonBlinking(bool value, int i);
};

}  // namespace game
