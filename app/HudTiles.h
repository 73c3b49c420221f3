#pragma once
// The HUD changes little from one frame to the next (a speed, a clock, a needle), yet software GL pays for
// every plate, outline and glyph again each frame. So the painter keeps the HUD in a picture of its own,
// cut into square tiles: each frame the triangles ImGui made are compared with those each tile was painted
// from, only the tiles that differ are painted again, and the frame gets the tiles that hold anything.
//
// This class is the bookkeeping (no OpenGL): which tiles changed, and the triangles to paint them with.
// A tile is painted from every triangle whose box touches it, in ImGui's order, clipped to the tile, so the
// pixels are those of painting the whole HUD at once.

#include <cstdint>
#include <functional>
#include <vector>

#include "imgui.h"

namespace game {

class HudTiles {
public:
    static constexpr int kTile = 16;
    // A rectangle of whole tiles in pixels (top-left origin, as ImGui's coordinates).
    struct Rect {
        int x0, y0, x1, y1;
    };

    // What a texture's pixels are at: the same number while they stay the same (the glyphs: always 0), or
    // kChanging for a texture whose changes are not known (its tiles are painted every frame).
    using Version = std::function<std::uint64_t(ImTextureID)>;
    static constexpr std::uint64_t kChanging = ~std::uint64_t{0};

    // Compares the frame's triangles with what the tiles hold, for a frame of width x height pixels (a new
    // size forgets every tile): a tile changed when its triangles, their order, clip rectangles, textures
    // or the textures' versions did.
    void Compare(const ImDrawData& data, const Version& version, int width, int height);
    // Rectangles to paint again (cleared first), and rectangles that hold anything, after Compare.
    const std::vector<Rect>& changed() const { return changed_; }
    const std::vector<Rect>& shown() const { return shown_; }
    int changedTiles() const { return changedTiles_; }
    int shownTiles() const { return shownTiles_; }
    // Appends to out the commands that paint the changed rectangles from src: each command's triangles that
    // touch a rectangle, clipped to it. out gets src's vertices; callbacks are left out.
    void Select(const ImDrawList& src, ImDrawList& out) const;
    // The changed tiles have been painted: they hold what Compare saw.
    void Painted();
    // Forgets what every tile holds (the picture was lost).
    void Forget() { valid_.assign(valid_.size(), 0); }

private:
    int width_ = 0, height_ = 0, cols_ = 0, rows_ = 0;
    std::vector<std::uint64_t> held_, now_;
    std::vector<std::uint8_t> valid_, dirty_, used_;
    std::vector<Rect> changed_, shown_;
    int changedTiles_ = 0, shownTiles_ = 0;
};

}  // namespace game
