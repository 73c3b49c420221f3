// The HUD's tiles: which ones a frame must paint again, and the triangles it paints them with.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <utility>

#include "app/HudTiles.h"
#include "imgui.h"

namespace game {
namespace {

// Builds small ImGui draw lists by hand and checks what HudTiles makes of them; nothing is
// rendered. A test fills a list with Frame, hands it to Compare, reads the outcome from changed,
// shown and changedTiles, then calls Painted before the next differing frame is compared. The
// second test goes one step further and passes the list through Select. Shapes are placed in
// multiples of T, so the expected tiles can be read off the coordinates.
constexpr float T = HudTiles::kTile;
constexpr int kW = 8 * HudTiles::kTile, kH = 4 * HudTiles::kTile;  // 8 x 4 tiles

// Gives each test its own ImGui context and a fresh HudTiles, so no test starts with tiles held
// from another.
class HudTilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = ImGui::GetCurrentContext();
        ctx = ImGui::CreateContext();
        ImGui::SetCurrentContext(ctx);
        ImGuiIO& io = ImGui::GetIO();
        unsigned char* px = nullptr;
        int w = 0, h = 0;
        // Fetching the pixels builds the font atlas, which NewFrame needs; the pixels themselves
        // are not used.
        io.Fonts->GetTexDataAsAlpha8(&px, &w, &h);
        io.Fonts->SetTexID(kFont);
        io.DisplaySize = {kW, kH};
        // Without a file name ImGui neither reads nor writes its settings file.
        io.IniFilename = nullptr;
        ImGui::NewFrame();  // the lists' shared data
    }
    void TearDown() override {
        // Closes the frame SetUp opened. The earlier context is made current again only after this
        // one is destroyed.
        ImGui::EndFrame();
        ImGui::DestroyContext(ctx);
        ImGui::SetCurrentContext(previous);
    }

    // One frame's list: two plates, a bar filled up to fillTo (a clip rectangle, as the HUD's bars are
    // drawn) and a picture.
    void Frame(ImDrawList& dl, ImU32 left, float rightX, ImTextureID picture, float fillTo = 2 * T + 5) {
        // Empties the list but keeps it usable, so one list can serve many frames.
        dl._ResetForNewFrame();
        dl.PushClipRectFullScreen();
        dl.PushTextureID(kFont);
        dl.AddRectFilled({4, 4}, {2 * T - 4, T - 4}, left, 3.0f);  // tiles (0,0) and (1,0)
        dl.AddRectFilled({rightX, 2 * T + 3}, {rightX + T - 6, 3 * T - 3}, IM_COL32(0, 255, 0, 255));
        // Only this clip rectangle depends on fillTo: the bar's own triangles reach 5 * T every
        // time. With fillTo at 2 * T + 5 the visible part ends in column 2.
        dl.PushClipRect({0, 3 * T}, {fillTo, 4 * T});
        dl.AddRectFilled({2, 3 * T + 2}, {5 * T, 4 * T - 2}, IM_COL32(250, 200, 40, 255), 4.0f);  // row 3
        dl.PopClipRect();
        dl.AddImage(picture, {6 * T + 3, 3 * T + 3}, {7 * T - 3, 4 * T - 3});  // tile (6,3)
        dl.PopTextureID();
    }
    void Compare(const ImDrawList& dl, const HudTiles::Version& version) {
        // ImDrawData holds pointers to non-const lists, hence the cast.
        ImDrawList* lists[] = {const_cast<ImDrawList*>(&dl)};
        ImDrawData data;
        data.Valid = true;
        data.CmdListsCount = 1;
        data.CmdLists = lists;
        data.DisplaySize = {kW, kH};
        tiles.Compare(data, version, kW, kH);
    }
    // The tiles (column, row) the rectangles cover.
    static std::set<std::pair<int, int>> Tiles(const std::vector<HudTiles::Rect>& rects) {
        // Rectangles are in pixels with exclusive ends, so one from x 0 to 2 * T and y 0 to T
        // yields (0,0) and (1,0).
        std::set<std::pair<int, int>> out;
        for (const HudTiles::Rect& r : rects)
            for (int y = r.y0; y < r.y1; y += HudTiles::kTile)
                for (int x = r.x0; x < r.x1; x += HudTiles::kTile)
                    out.insert({x / HudTiles::kTile, y / HudTiles::kTile});
        return out;
    }

    // Handles that only need to differ from each other; no texture stands behind them.
    static inline const ImTextureID kFont = reinterpret_cast<ImTextureID>(std::intptr_t{7});
    static inline const ImTextureID kPicture = reinterpret_cast<ImTextureID>(std::intptr_t{9});
    ImGuiContext* previous = nullptr;
    ImGuiContext* ctx = nullptr;
    HudTiles tiles;
};

TEST_F(HudTilesTest, OnlyTilesWhoseTrianglesOrPicturesChangedArePaintedAgain) {
    std::uint64_t pictureAt = 1;
    // Captures pictureAt by reference, so raising it later changes the version this same function
    // reports.
    const HudTiles::Version version = [&](ImTextureID t) { return t == kFont ? 0 : pictureAt; };
    ImDrawList dl(ImGui::GetDrawListSharedData());
    Frame(dl, IM_COL32(255, 0, 0, 255), 3 * T + 3, kPicture);
    Compare(dl, version);
    EXPECT_EQ(tiles.changedTiles(), 32) << "nothing painted yet: all";
    using Set = std::set<std::pair<int, int>>;
    // Tiles with nothing drawn on them count as changed in the first frame but are not in shown: 7
    // of the 32 hold something.
    EXPECT_EQ(Tiles(tiles.shown()), (Set{{0, 0}, {1, 0}, {3, 2}, {0, 3}, {1, 3}, {2, 3}, {6, 3}}));
    tiles.Painted();

    Compare(dl, version);
    EXPECT_EQ(tiles.changedTiles(), 0);

    Frame(dl, IM_COL32(255, 0, 1, 255), 3 * T + 3, kPicture);  // one level of blue in the left plate
    Compare(dl, version);
    EXPECT_EQ(Tiles(tiles.changed()), (Set{{0, 0}, {1, 0}}));
    tiles.Painted();

    Frame(dl, IM_COL32(255, 0, 1, 255), 4 * T + 3, kPicture);  // the small plate moves one tile right
    Compare(dl, version);
    EXPECT_EQ(Tiles(tiles.changed()), (Set{{3, 2}, {4, 2}})) << "where it was and where it is";
    EXPECT_EQ(Tiles(tiles.shown()), (Set{{0, 0}, {1, 0}, {4, 2}, {0, 3}, {1, 3}, {2, 3}, {6, 3}}));
    tiles.Painted();

    Frame(dl, IM_COL32(255, 0, 1, 255), 4 * T + 3, kPicture, 2 * T + 9);  // the bar fills a little more
    Compare(dl, version);
    EXPECT_EQ(Tiles(tiles.changed()), (Set{{2, 3}})) << "only where the fill's end moved";
    tiles.Painted();
    // The clip edge moves from 2 * T + 9 to 2 * T + 9.4, which covers no further whole pixel.
    Frame(dl, IM_COL32(255, 0, 1, 255), 4 * T + 3, kPicture, 2 * T + 9.4f);  // within the same pixel
    Compare(dl, version);
    EXPECT_EQ(tiles.changedTiles(), 0);

    ++pictureAt;  // the picture's pixels changed under the same triangles
    Compare(dl, version);
    EXPECT_EQ(Tiles(tiles.changed()), (Set{{6, 3}}));
    tiles.Painted();
    const HudTiles::Version unknown = [&](ImTextureID t) { return t == kFont ? 0 : HudTiles::kChanging; };
    // The first pass would differ anyway, as the version goes from 2 to kChanging; the second,
    // with nothing altered, shows that kChanging never counts as equal.
    for (int frame = 0; frame < 2; ++frame) {
        Compare(dl, unknown);
        EXPECT_EQ(Tiles(tiles.changed()), (Set{{6, 3}}))
            << "a picture without a version is painted each frame";
        tiles.Painted();
    }

    // A new size forgets what the tiles hold.
    ImDrawList* lists[] = {&dl};
    ImDrawData data;
    data.CmdListsCount = 1;
    data.CmdLists = lists;
    tiles.Compare(data, version, kW, kH + HudTiles::kTile);
    // One more row makes 8 x 5 tiles, all to be painted although the list is the same.
    EXPECT_EQ(tiles.changedTiles(), 40);
}

TEST_F(HudTilesTest, ChangedTilesArePaintedFromTheTrianglesOverThemClippedToThem) {
    const HudTiles::Version version = [](ImTextureID) { return std::uint64_t{0}; };
    ImDrawList dl(ImGui::GetDrawListSharedData());
    Frame(dl, IM_COL32(255, 0, 0, 255), 3 * T + 3, kFont);
    Compare(dl, version);
    tiles.Painted();
    // The plate now spans 3 * T + 4 to 4 * T - 2, still inside column 3, so a single tile changes.
    Frame(dl, IM_COL32(255, 0, 0, 255), 3 * T + 4, kFont);  // only the small plate changes
    Compare(dl, version);
    ASSERT_EQ(Tiles(tiles.changed()), (std::set<std::pair<int, int>>{{3, 2}}));

    ImDrawList out(ImGui::GetDrawListSharedData());
    tiles.Select(dl, out);
    ASSERT_FALSE(out.CmdBuffer.empty());
    // The vertices keep their number; the choice of triangles shows in the indices.
    EXPECT_EQ(out.VtxBuffer.Size, dl.VtxBuffer.Size);
    int triangles = 0;
    for (const ImDrawCmd& cmd : out.CmdBuffer) {
        // The tile, in whole pixels.
        EXPECT_EQ(cmd.ClipRect.x, 3 * T);
        EXPECT_EQ(cmd.ClipRect.y, 2 * T);
        EXPECT_EQ(cmd.ClipRect.z, 4 * T);
        EXPECT_EQ(cmd.ClipRect.w, 3 * T);
        for (unsigned i = cmd.IdxOffset; i < cmd.IdxOffset + cmd.ElemCount; ++i) {
            // An index counts from its command's VtxOffset, so both are added to find the vertex.
            const int at = static_cast<int>(out.IdxBuffer[static_cast<int>(i)] + cmd.VtxOffset);
            // The left plate ends at 2 * T - 4, so any vertex of it picked by mistake would fail
            // here.
            EXPECT_GT(out.VtxBuffer[at].pos.x, 3 * T) << "only the small plate's triangles";
        }
        triangles += static_cast<int>(cmd.ElemCount) / 3;
    }
    // A square-cornered filled rectangle takes two triangles.
    EXPECT_GE(triangles, 2);
}

}  // namespace
}  // namespace game
