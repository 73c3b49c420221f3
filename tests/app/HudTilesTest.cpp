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

constexpr int kW = 256, kH = 128;  // 8 x 4 tiles

class HudTilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = ImGui::GetCurrentContext();
        ctx = ImGui::CreateContext();
        ImGui::SetCurrentContext(ctx);
        ImGuiIO& io = ImGui::GetIO();
        unsigned char* px = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsAlpha8(&px, &w, &h);
        io.Fonts->SetTexID(kFont);
        io.DisplaySize = {kW, kH};
        io.IniFilename = nullptr;
        ImGui::NewFrame();  // the lists' shared data
    }
    void TearDown() override {
        ImGui::EndFrame();
        ImGui::DestroyContext(ctx);
        ImGui::SetCurrentContext(previous);
    }

    // One frame's list: a plate in each given colour and place, and a picture.
    void Frame(ImDrawList& dl, ImU32 left, float rightX, ImTextureID picture) {
        dl._ResetForNewFrame();
        dl.PushClipRectFullScreen();
        dl.PushTextureID(kFont);
        dl.AddRectFilled({4, 4}, {60, 28}, left, 6.0f);  // tiles (0,0) and (1,0)
        dl.AddRectFilled({rightX, 70}, {rightX + 20, 90}, IM_COL32(0, 255, 0, 255));
        dl.AddImage(picture, {200, 100}, {220, 120});  // tile (6,3)
        dl.PopTextureID();
    }
    void Compare(const ImDrawList& dl, const HudTiles::Version& version) {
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
        std::set<std::pair<int, int>> out;
        for (const HudTiles::Rect& r : rects)
            for (int y = r.y0; y < r.y1; y += HudTiles::kTile)
                for (int x = r.x0; x < r.x1; x += HudTiles::kTile)
                    out.insert({x / HudTiles::kTile, y / HudTiles::kTile});
        return out;
    }

    static inline const ImTextureID kFont = reinterpret_cast<ImTextureID>(std::intptr_t{7});
    static inline const ImTextureID kPicture = reinterpret_cast<ImTextureID>(std::intptr_t{9});
    ImGuiContext* previous = nullptr;
    ImGuiContext* ctx = nullptr;
    HudTiles tiles;
};

TEST_F(HudTilesTest, OnlyTilesWhoseTrianglesOrPicturesChangedArePaintedAgain) {
    std::uint64_t pictureAt = 1;
    const HudTiles::Version version = [&](ImTextureID t) { return t == kFont ? 0 : pictureAt; };
    ImDrawList dl(ImGui::GetDrawListSharedData());
    Frame(dl, IM_COL32(255, 0, 0, 255), 100, kPicture);
    Compare(dl, version);
    EXPECT_EQ(tiles.changedTiles(), 32) << "nothing painted yet: all";
    using T = std::set<std::pair<int, int>>;
    EXPECT_EQ(Tiles(tiles.shown()), (T{{0, 0}, {1, 0}, {3, 2}, {6, 3}}));
    tiles.Painted();

    Compare(dl, version);
    EXPECT_EQ(tiles.changedTiles(), 0);

    Frame(dl, IM_COL32(255, 0, 1, 255), 100, kPicture);  // one level of blue in the left plate
    Compare(dl, version);
    EXPECT_EQ(Tiles(tiles.changed()), (T{{0, 0}, {1, 0}}));
    tiles.Painted();

    Frame(dl, IM_COL32(255, 0, 1, 255), 136, kPicture);  // the small plate moves one tile right
    Compare(dl, version);
    EXPECT_EQ(Tiles(tiles.changed()), (T{{3, 2}, {4, 2}})) << "where it was and where it is";
    EXPECT_EQ(Tiles(tiles.shown()), (T{{0, 0}, {1, 0}, {4, 2}, {6, 3}}));
    tiles.Painted();

    ++pictureAt;  // the picture's pixels changed under the same triangles
    Compare(dl, version);
    EXPECT_EQ(Tiles(tiles.changed()), (T{{6, 3}}));
    tiles.Painted();
    const HudTiles::Version unknown = [&](ImTextureID t) { return t == kFont ? 0 : HudTiles::kChanging; };
    for (int frame = 0; frame < 2; ++frame) {
        Compare(dl, unknown);
        EXPECT_EQ(Tiles(tiles.changed()), (T{{6, 3}})) << "a picture without a version is painted each frame";
        tiles.Painted();
    }

    // A new size forgets what the tiles hold.
    ImDrawList* lists[] = {&dl};
    ImDrawData data;
    data.CmdListsCount = 1;
    data.CmdLists = lists;
    tiles.Compare(data, version, kW, kH + 32);
    EXPECT_EQ(tiles.changedTiles(), 40);
}

TEST_F(HudTilesTest, ChangedTilesArePaintedFromTheTrianglesOverThemClippedToThem) {
    const HudTiles::Version version = [](ImTextureID) { return std::uint64_t{0}; };
    ImDrawList dl(ImGui::GetDrawListSharedData());
    Frame(dl, IM_COL32(255, 0, 0, 255), 100, kFont);
    Compare(dl, version);
    tiles.Painted();
    Frame(dl, IM_COL32(255, 0, 0, 255), 104, kFont);  // only the small plate changes
    Compare(dl, version);
    ASSERT_EQ(Tiles(tiles.changed()), (std::set<std::pair<int, int>>{{3, 2}}));

    ImDrawList out(ImGui::GetDrawListSharedData());
    tiles.Select(dl, out);
    ASSERT_FALSE(out.CmdBuffer.empty());
    EXPECT_EQ(out.VtxBuffer.Size, dl.VtxBuffer.Size);
    int triangles = 0;
    for (const ImDrawCmd& cmd : out.CmdBuffer) {
        EXPECT_GE(cmd.ClipRect.x, 96.0f);
        EXPECT_GE(cmd.ClipRect.y, 64.0f);
        EXPECT_LE(cmd.ClipRect.z, 128.0f);
        EXPECT_LE(cmd.ClipRect.w, 96.0f);
        for (unsigned i = cmd.IdxOffset; i < cmd.IdxOffset + cmd.ElemCount; ++i) {
            const ImVec2 p =
                out.VtxBuffer[static_cast<int>(out.IdxBuffer[static_cast<int>(i)] + cmd.VtxOffset)].pos;
            EXPECT_GT(p.x, 90.0f) << "only the small plate's triangles";
        }
        triangles += static_cast<int>(cmd.ElemCount) / 3;
    }
    EXPECT_GE(triangles, 2);
}

}  // namespace
}  // namespace game
