#pragma once
// The driving help box at the top-left corner of the screen; the H key hides it and shows it again.

#include <functional>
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
    // Something is over the driving screen (a panel, the full map): the box steps aside while it says so,
    // and comes back by itself; hide is the player's own choice and stays as it is.
    std::function<bool()> coveredWhen;

    // The box is on screen now.
    bool drawn() const { return !hide && !(coveredWhen && coveredWhen()); }

    // Toggles hide when H went down this frame.
    void Update() override;
    // Draws the box unless hidden.
    void OnGUI() override;
};

}  // namespace game
