#pragma once
// Draws the widget model with Dear ImGui over the 3D frame: every visible canvas in the order the event
// system hit-tests them (canvases by sorting order, then parents before children and earlier siblings
// first), so what is drawn on top is what takes the press. Each graphic is drawn at its RectTransform's
// screen rectangle, turned by its rotation, in its colour times its control's state tint: images as their
// sprite's art with horizontal, vertical or radial fills, raw images from a texture (a render target by
// name, or a picture file), texts at their size and alignment, wrapped to their rectangle. Maps get their
// top-down picture and markers. World-space canvases are drawn where the main camera sees them. Then the
// immediate-mode boxes of the frame's interface pass, and optionally a list of controls.
//
// Needs a current OpenGL 3.3 context from Init to destruction.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

struct ImDrawData;
struct ImDrawList;
struct ImDrawCmd;
struct ImVec2;
struct ImFont;

namespace platform {
class Canvas;
class GameObject;
class GlRenderer;
class Image;
class Minimap;
class RawImage;
class Text;
class Texture;
}  // namespace platform

namespace game {

class MinimapView;

class WidgetPainter {
public:
    struct Stats {
        int graphics = 0;  // images, raw images and texts drawn
        int guiCommands = 0;
        // Tiles of the HUD's picture painted again this frame, and tiles laid over the frame.
        int tilesPainted = 0;
        int tilesShown = 0;
    };

    // Paints the HUD into a picture of its own, tile by tile, and repaints only the tiles whose triangles
    // changed (off: straight into the frame, every triangle every frame).
    bool paintTiles = true;

    WidgetPainter();
    ~WidgetPainter();
    WidgetPainter(const WidgetPainter&) = delete;
    WidgetPainter& operator=(const WidgetPainter&) = delete;

    // Creates the ImGui context, its OpenGL objects and the fonts (DejaVu Sans Bold, else ImGui's own font
    // scaled); false with the reason in *error.
    bool Init(std::string* error);
    // The font file in use, empty for ImGui's built-in font.
    const std::string& fontFile() const { return fontFile_; }

    // Draws into the bound frame buffer of width x height pixels. overlay: lines "a | b | c" shown as a
    // table in a panel over everything (empty: none).
    void Draw(int width, int height, float dt, platform::GlRenderer& renderer, const MinimapView* map,
              const std::vector<std::string>& overlay);
    // Draw in two steps, so the caller may hand the rasteriser other work in between: Prepare builds the
    // HUD and paints its picture (or, without tiles, paints straight into the bound frame buffer), Lay lays
    // the picture over the bound frame buffer. Software GL holds the thread that lays until the picture is
    // painted, and that picture waits behind the 3D view.
    void Prepare(int width, int height, float dt, platform::GlRenderer& renderer, const MinimapView* map,
                 const std::vector<std::string>& overlay);
    void Lay();
    // Rectangles of the window (pixels, top row 0) that the last Draw painted over whole: the faces of the
    // solid plates of screen canvases. Draw hands them to the renderer, whose next frame shades nothing
    // there, and first draws again what the frame before left unshaded where no plate is now.
    const std::vector<platform::Rect>& covered() const { return covered_; }
    // The rectangles of before that no rectangle of now contains.
    static std::vector<platform::Rect> Uncovered(const std::vector<platform::Rect>& before,
                                                 const std::vector<platform::Rect>& now);
    // The map whose picture the last Draw showed on the screen overlay, or nullptr (also once that map is
    // gone: a restart or a scene change between this Draw and the next frame destroys it).
    const platform::Minimap* shownMap() const { return shownMap_.get(); }
    const Stats& lastStats() const { return stats_; }

    // Splits list's draws on the font atlas into runs of solid fills (every corner on the atlas's white
    // pixel, so the fetch gives white) and the rest, so the fills can skip the texture fetch: before each
    // solid run a callback `solid` (carrying data), after it ImGui's own state again. Runs shorter than
    // minTriangles stay in the textured draw, as a switch costs more than they save. Order is kept.
    static void SplitSolidFills(ImDrawList& list, ImVec2 whiteUv, void* font, void (*solid)(const ImDrawList*, const ImDrawCmd*),
                                void* data, unsigned minTriangles);

    // ImGui fills a convex shape (a rounded plate, a circle) as a fan from its first corner: long slivers
    // that all meet there, so software GL shades the blocks along every sliver's edges once per sliver.
    // Rewrites each such fan in list, in place, over the same corners and as many triangles, cutting off
    // the corner with the shortest cut first: the arcs' small triangles first, a few large ones inside.
    // Fans over shapes that are not convex or not of one colour are left as they are.
    static void RetriangulateFills(ImDrawList& list);

    // The ImGui context and GL objects (opaque; public so the draw callbacks can reach it).
    struct Context;

private:
    void DrawCanvas(ImDrawList* dl, platform::Canvas& canvas);
    void DrawWorldCanvas(ImDrawList* dl, platform::Canvas& canvas);
    void DrawImage(ImDrawList* dl, const platform::Image& image, platform::Color colour, float scale,
                   platform::Rect window);
    void DrawRawImage(ImDrawList* dl, const platform::RawImage& image, platform::Color colour, float scale,
                      platform::Rect window);
    void DrawText(ImDrawList* dl, const platform::Text& text, platform::Color colour, float scale,
                  platform::Rect window);
    void DrawMap(ImDrawList* dl, const platform::Minimap& map, platform::Color colour, float scale,
                 platform::Rect window);
    void DrawGuiCommands(ImDrawList* dl);
    // Sends the draw data to OpenGL, fills on the program without the texture fetch.
    void Paint(ImDrawData& data);
    // Paint through the tiled picture; false if it cannot be made (then Paint straight into the frame).
    bool PaintThroughTiles(ImDrawData& data);
    void DrawOverlay(ImDrawList* dl, const std::vector<std::string>& lines);
    unsigned TextureOf(const std::string& name);
    unsigned TextureOf(const platform::RawImage& image);
    ImFont* FontFor(float pixels) const;

    std::unique_ptr<Context> ctx_;
    std::string fontFile_;
    int width_ = 0, height_ = 0;
    platform::GlRenderer* renderer_ = nullptr;
    const MinimapView* map_ = nullptr;
    platform::Ref<const platform::Minimap> shownMap_;
    // Picture files loaded for raw images, by path (nullptr: could not be read; not tried again).
    std::unordered_map<std::string, std::shared_ptr<platform::Texture>> files_;
    std::vector<platform::Rect> covered_;
    Stats stats_;
};

}  // namespace game
