#pragma once
// The pictures of the house adverts, drawn with Dear ImGui like the HUD's sprites: the banner strip
// ("ad_banner"), the house card ("ad_card", one picture per card) and the rewarded clip ("ad_clip", a bus
// on its round with a progress bar, moving with the clip's time). What to draw comes from the local advert
// provider's state.

#include <string>

#include "imgui.h"

namespace game {

class AdArt {
public:
    // True for the sprites drawn here.
    static bool Owns(const std::string& sprite);
    // Draws sprite over [min, max] (window pixels); scale is screen pixels per reference pixel.
    static void Draw(ImDrawList* dl, const std::string& sprite, ImVec2 min, ImVec2 max, ImU32 colour,
                     float scale);
};

}  // namespace game
