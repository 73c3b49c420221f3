#pragma once
// The driving help box at the top-left corner of the screen; the H key hides it and shows it again.

#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace game {

class help : public platform::Component {
public:
    // Where the box sits, in window pixels from the top-left corner.
    static constexpr platform::Rect kBox{0, 0, 300, 80};
    // The box's text; the spaces before the line breaks and at the end belong to it.
    static constexpr std::string_view kText =
        "Press 'C' to switch cameras \n"
        "Press 'H' to hide help\n"
        "for driving switch button 'controlled' \n"
        " on the car script ";

    // The box is not drawn while set.
    bool hide = false;

    // Toggles hide when H went down this frame.
    void Update() override;
    // Draws the box unless hidden.
    void OnGUI() override;
};

}  // namespace game
