#pragma once
// Shows on a toggle button whether what it switches is on: its label reads the name with "ON" or "OFF"
// and its lamp is lit or dark. The state is read every frame, so it follows changes made elsewhere too (a
// slider dragged to zero turns the music "OFF").

#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class Image;
class Text;
}  // namespace platform

namespace game {

class ToggleState : public platform::Component {
public:
    // What the button switches, e.g. "MUSIC".
    std::string name;
    // True while on.
    std::function<bool()> isOn;
    platform::Ref<platform::Text> label;
    platform::Ref<platform::Image> lamp;

    void Update() override;
    // The label's text for a state.
    static std::string LabelFor(const std::string& name, bool on);
};

}  // namespace game
