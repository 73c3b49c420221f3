#pragma once
// The look of the HUD's sprites, drawn as vector shapes with Dear ImGui: the game names its sprites
// ("panel", "button", "pedal", "engine_button", "steering_wheel", "lamp", ...) and this draws each one,
// tinted by the widget's colour, so the HUD needs no picture files and stays sharp at any window size.
// Unknown names draw as a rounded plate.

#include <string>
#include <vector>

#include "imgui.h"

namespace game {

class SpriteArt {
public:
    // How a sprite's outline is shaped, for fills that cut it (a radial fill follows a round outline).
    enum class Outline { Rectangle, Rounded, Round };

    // Draws sprite over [min, max] (window pixels) in colour; scale is screen pixels per reference pixel.
    static void Draw(ImDrawList* dl, const std::string& sprite, ImVec2 min, ImVec2 max, ImU32 colour,
                     float scale);
    static Outline OutlineOf(const std::string& sprite);
    // Corner radius of a rounded sprite of that size.
    static float Rounding(const std::string& sprite, ImVec2 min, ImVec2 max, float scale);
    // A sprite that shows an empty track under its fill (bars).
    static bool HasTrack(const std::string& sprite);
    // The rectangles (at most two, min and max corners into out) that sprite drawn over [min, max] in an
    // opaque colour paints over whole: a plate's face without its rounded corners and soft edges. Returns
    // how many; 0 for sprites that let what is under them show.
    static int SolidCore(const std::string& sprite, ImVec2 min, ImVec2 max, float scale, ImVec2 (&out)[4]);

    // Segments for a circle of that radius (pixels): as many as keep every edge within 0.3 px of the true
    // circle, even, at least 8 and at most `most`. A lamp of 7 px needs 12, where a fixed count gave 40:
    // each triangle costs software GL its set-up, however few pixels it has.
    static int CircleSegments(float radius, int most);

    // Colour helpers: c with its alpha multiplied by a, and c lightened (k > 1) or darkened (k < 1).
    static ImU32 WithAlpha(ImU32 c, float a);
    static ImU32 Shade(ImU32 c, float k);
    // The one colour that, painted once, looks like `top` painted over `under` (both blended over the
    // same background).
    static ImU32 Over(ImU32 top, ImU32 under);

    // Triangulates the convex polygon `corners` into out (indices into corners, in the polygon's turning
    // order), cutting off first the corner whose cut is shortest: small triangles along the curves, a few
    // large ones inside, instead of a fan of slivers that software GL shades block by block.
    static void Triangulate(const std::vector<ImVec2>& corners, std::vector<unsigned>& out);
    // An anti-aliased fill of a convex polygon (points clockwise on the screen, as ImGui's paths run) like
    // ImGui's own, but with the triangles above and no fringe along an edge that lies on y = openTop or
    // y = openBottom (NaN: none): a side where another piece of the same sprite continues the surface.
    static void FillConvex(ImDrawList* dl, const ImVec2* points, int count, ImU32 colour, float openTop,
                           float openBottom);
    // The outline ImGui's AddRect draws (a line of that thickness, anti-aliased, along the rectangle's inside),
    // in two strips of triangles fading out from the line's middle instead of three.
    static void OutlineRect(ImDrawList* dl, ImVec2 min, ImVec2 max, ImU32 colour, float rounding, float thickness);
    // A rounded rectangle (ImGui's corner flags) filled as above, its top or bottom side open.
    static void FillRect(ImDrawList* dl, ImVec2 min, ImVec2 max, ImU32 colour, float rounding,
                         ImDrawFlags corners, bool openTop, bool openBottom);
};

}  // namespace game
