// The widget painter draws the widget model over the frame: plain images in their colour and alpha, the
// three kinds of fill, the control's state tint, turned widgets, texts at their alignment, later siblings
// and higher canvases on top, and the immediate-mode boxes. Drawn into a small offscreen frame and read
// back; runs on the virtual display the test script provides.

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "app/HudTiles.h"
#include "app/WidgetPainter.h"
#include "app/Window.h"
#include "imgui.h"
#include "platform/core/Core.h"
#include "platform/input/Screen.h"
#include "platform/minimap/Minimap.h"
#include "platform/render/Camera.h"
#include "platform/render/Render.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/ui/UI.h"

namespace game {
namespace {

using namespace platform;

constexpr int kW = 320, kH = 240;

class WidgetPainterTest : public GameTest {
protected:
    static void SetUpTestSuite() {
        if (!std::getenv("DISPLAY")) return;
        Window::Options o;
        o.width = kW;
        o.height = kH;
        o.offscreen = true;
        window = Window::Open(o, &error).release();
    }
    static void TearDownTestSuite() {
        delete window;
        window = nullptr;
    }

    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: the painter is not tried";
        ASSERT_NE(window, nullptr) << error;
        GameTest::SetUp();
        Screen::SetSize(kW, kH);
        renderer = std::make_unique<GlRenderer>();
        ASSERT_TRUE(renderer->Init(&error)) << error;
        painter = std::make_unique<WidgetPainter>();
        ASSERT_TRUE(painter->Init(&error)) << error;
        canvas = MakeCanvas("HUD", 0);
    }

    Canvas* MakeCanvas(const std::string& name, int order) {
        GameObject* g = GameObject::Create(name);
        auto* c = g->AddComponent<Canvas>();
        c->referenceResolution = {0, 0};  // screen pixels
        c->sortingOrder = order;
        return c;
    }
    // A widget by its lower-left corner and size, in screen pixels.
    GameObject* Widget(const std::string& name, Rect r, Transform* parent = nullptr) {
        GameObject* g = GameObject::Create(name, parent ? parent : &canvas->transform());
        auto* rt = g->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->pivot = {0.5f, 0.5f};
        rt->anchoredPosition = {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        rt->sizeDelta = {r.width, r.height};
        return g;
    }
    Image* Picture(const std::string& name, Rect r, Color c, Transform* parent = nullptr) {
        auto* img = Widget(name, r, parent)->AddComponent<Image>();
        img->color = c;
        return img;
    }

    // Draws the frame (nothing in 3D: black) with the widgets over it and reads it back.
    void Draw() {
        renderer->RenderFrame(kW, kH);
        glBindFramebuffer(GL_FRAMEBUFFER, renderer->frameBuffer());
        painter->Draw(kW, kH, 1.0f / 60.0f, *renderer, nullptr, {});
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        pixels = renderer->ReadPixels();
    }
    // The pixel at a screen point (origin lower-left, y up).
    Color At(float x, float y) const {
        const int px = static_cast<int>(x), py = kH - 1 - static_cast<int>(y);
        const std::uint8_t* p = &pixels[(static_cast<std::size_t>(py) * kW + px) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f};
    }
    void ExpectColour(float x, float y, Color want, const std::string& what) const {
        const Color c = At(x, y);
        EXPECT_NEAR(c.r, want.r, 0.03f) << what << " at " << x << "," << y;
        EXPECT_NEAR(c.g, want.g, 0.03f) << what << " at " << x << "," << y;
        EXPECT_NEAR(c.b, want.b, 0.03f) << what << " at " << x << "," << y;
    }

    static inline Window* window = nullptr;
    static inline std::string error;
    std::unique_ptr<GlRenderer> renderer;
    std::unique_ptr<WidgetPainter> painter;
    Canvas* canvas = nullptr;
    std::vector<std::uint8_t> pixels;
};

const Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kBlack{0, 0, 0, 1};

TEST_F(WidgetPainterTest, ImagesFillTheirPartOfTheirRectangle) {
    using M = Image::FillMethod;
    const struct {
        M method;
        int origin;
        bool clockwise;
        float amount;
        Vector2 filled, empty;  // fractions of the rectangle from its lower-left corner
    } cases[] = {
        {M::Horizontal, 0, true, 0.5f, {0.25f, 0.5f}, {0.75f, 0.5f}},
        {M::Horizontal, 1, true, 0.3f, {0.9f, 0.5f}, {0.5f, 0.5f}},
        {M::Vertical, 0, true, 0.25f, {0.5f, 0.1f}, {0.5f, 0.6f}},
        {M::Vertical, 1, true, 0.25f, {0.5f, 0.9f}, {0.5f, 0.4f}},
        // A quarter from the top, clockwise: the upper-right quarter only.
        {M::Radial360, 2, true, 0.25f, {0.75f, 0.75f}, {0.25f, 0.75f}},
        {M::Radial360, 2, false, 0.25f, {0.25f, 0.75f}, {0.75f, 0.75f}},
        // Half from the bottom edge's middle, clockwise: the left half (from the left edge up to the top).
        {M::Radial180, 0, true, 0.5f, {0.2f, 0.5f}, {0.8f, 0.5f}},
        // A corner fill of a third from the lower-left, clockwise from its upward edge: near the left edge.
        {M::Radial90, 0, true, 0.33f, {0.1f, 0.8f}, {0.8f, 0.1f}},
    };
    for (const auto& c : cases) {
        ProcessState::ResetAll();
        canvas = MakeCanvas("HUD", 0);
        const Rect r{60, 40, 200, 160};
        Image* img = Picture("Fill", r, kRed);
        img->type = Image::Type::Filled;
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->fillClockwise = c.clockwise;
        img->setFillAmount(c.amount);
        Draw();
        const std::string what = "method " + std::to_string(static_cast<int>(c.method)) + " origin " +
                                 std::to_string(c.origin) + (c.clockwise ? " cw" : " ccw");
        ExpectColour(r.x + r.width * c.filled.x, r.y + r.height * c.filled.y, kRed, what + " filled part");
        ExpectColour(r.x + r.width * c.empty.x, r.y + r.height * c.empty.y, kBlack, what + " empty part");
    }
}

// A plate is painted in pieces (lighter top half, face, the bottom edge over its shadow) that meet without a
// fringe between them: down the middle of a button and a pedal, at whole and half-pixel places, every row is
// one of the pieces' colours, with no dark or light line where two of them meet.
TEST_F(WidgetPainterTest, PlatesShowNoLineWhereTheirPiecesMeet) {
    for (const char* sprite : {"button", "pedal", "panel"})
        for (float y : {40.0f, 40.5f}) {
            ProcessState::ResetAll();
            canvas = MakeCanvas("HUD", 0);
            const Rect r{100, y, 120, 150};
            Picture("Plate", r, {0.2f, 0.6f, 0.9f, 0.9f})->sprite = sprite;
            Draw();
            // Rows clear of the rounded corners and the outline; the grip ribs sit in the lower tenth.
            float lowest = 1.0f, highest = 0.0f;
            std::vector<float> rows;
            for (int py = static_cast<int>(r.y + 0.2f * r.height); py < static_cast<int>(r.y + r.height - 20); ++py) {
                rows.push_back(At(r.x + 10, static_cast<float>(py)).b);
                lowest = std::min(lowest, rows.back());
                highest = std::max(highest, rows.back());
            }
            for (std::size_t i = 1; i + 1 < rows.size(); ++i) {
                // A lone row unlike both of its neighbours is a seam showing.
                const bool lone = std::fabs(rows[i] - rows[i - 1]) > 0.02f && std::fabs(rows[i] - rows[i + 1]) > 0.02f;
                EXPECT_FALSE(lone) << sprite << " at y " << y << ": row " << i << " is " << rows[i] << " between "
                                   << rows[i - 1] << " and " << rows[i + 1];
            }
            EXPECT_GT(lowest, 0.5f) << sprite << ": no row may let the black behind show";
        }
}

// The 3D view under a solid plate's face is not shaded (the plate paints over it), and where a plate was
// in the last frame and is no more, the view is drawn again before the widgets.
TEST_F(WidgetPainterTest, TheViewUnderASolidPlateIsLeftUnshadedAndDrawnAgainOnceThePlateGoes) {
    GameObject* eye = GameObject::Create("Main Camera");
    eye->setTag("MainCamera");
    eye->transform().setPosition({0, 0, -5});
    auto* cam = eye->AddComponent<Camera>();
    cam->clearFlags = Camera::ClearFlags::SolidColor;
    cam->backgroundColor = kBlue;
    GameObject* wall = GameObject::Create("Wall");
    wall->transform().setPosition({0, 0, 5});
    wall->AddComponent<MeshFilter>(Mesh::Box({100, 100, 1}));
    auto red = std::make_shared<Material>("Wall", kRed);
    red->shading = Material::Shading::Unlit;
    wall->AddComponent<MeshRenderer>()->setSharedMaterial(red);

    const Color face{0.2f, 0.6f, 0.9f, 1.0f};
    Image* plate = Picture("Plate", {100, 60, 120, 80}, face);
    plate->sprite = "button";
    Picture("Glass", {10, 10, 60, 60}, {1, 1, 1, 0.9f})->sprite = "button";
    Image* turned = Picture("Turned", {240, 10, 60, 60}, face);
    turned->sprite = "panel";
    turned->transform().setLocalRotation(Quaternion::Euler(0, 0, 30));
    Draw();
    ASSERT_EQ(painter->covered().size(), 2u) << "the solid plate's face (two rectangles) only";
    for (const Rect& r : painter->covered()) {
        EXPECT_GE(r.x, 100.0f);
        EXPECT_LE(r.x + r.width, 220.0f);
        EXPECT_GE(r.y, kH - 140.0f) << "window rows run top first";
        EXPECT_LE(r.y + r.height, kH - 60.0f);
    }
    const std::vector<std::uint8_t> whole = pixels;
    Draw();
    EXPECT_TRUE(pixels == whole) << "the same picture with the view under the plate unshaded";
    ExpectColour(300, 200, kRed, "the wall beside the plates");

    plate->gameObject()->SetActive(false);
    Draw();
    ExpectColour(160, 100, kRed, "the wall where the plate was");
    EXPECT_TRUE(painter->covered().empty());
    Draw();
    ExpectColour(160, 100, kRed, "and in the frames after");
}

// The frame loop asks for the map the last Draw showed before the next one; a restart in between destroys
// it, and the painter must not hand out the dead map.
TEST_F(WidgetPainterTest, TheShownMapIsForgottenOnceItIsDestroyed) {
    GameObject* holder = Widget("Map", {10, 10, 100, 60});
    auto* map = holder->AddComponent<Minimap>();
    Picture("MapPicture", {10, 10, 100, 60}, kRed, &holder->transform())->sprite = "minimap";
    Draw();
    EXPECT_EQ(painter->shownMap(), map);
    DestroyImmediate(holder);
    EXPECT_EQ(painter->shownMap(), nullptr);
}

TEST(UncoveredTest, APlaceStaysCoveredOnlyInsideOneOfTheNewPlaces) {
    const std::vector<Rect> now = {{10, 10, 100, 50}, {200, 0, 20, 20}};
    const std::vector<Rect> before = {{10, 10, 100, 50}, {20, 20, 10, 10}, {100, 10, 20, 20}, {0, 0, 5, 5}};
    const std::vector<Rect> want = {{100, 10, 20, 20}, {0, 0, 5, 5}};
    EXPECT_EQ(WidgetPainter::Uncovered(before, now), want) << "the same, inside, across an edge, elsewhere";
    EXPECT_TRUE(WidgetPainter::Uncovered({}, now).empty());
    EXPECT_EQ(WidgetPainter::Uncovered(before, {}), before);
}

TEST_F(WidgetPainterTest, ColourAlphaTintAndTurnAreDrawn) {
    Picture("Half", {10, 10, 60, 60}, {1, 1, 1, 0.5f});
    Image* off = Picture("Off", {100, 10, 60, 60}, Color::white());
    auto* b = off->gameObject()->AddComponent<Button>();
    b->interactable = false;
    // A thin upright bar standing on its pivot, turned a quarter counter-clockwise: it points left.
    Image* bar = Picture("Bar", {230, 100, 10, 100}, kGreen);
    auto* rt = bar->GetComponent<RectTransform>();
    rt->pivot = {0.5f, 0.0f};
    rt->anchoredPosition = {235, 100};
    bar->transform().setLocalRotation(Quaternion::Euler(0, 0, 90));
    Draw();
    ExpectColour(40, 40, {0.5f, 0.5f, 0.5f, 1}, "half transparent white");
    const Color d = b->disabledColor;
    ExpectColour(130, 40, {d.r * d.a, d.g * d.a, d.b * d.a, 1}, "disabled tint");
    ExpectColour(235 - 60, 100, kGreen, "the turned bar, left of its pivot");
    ExpectColour(235 + 60, 100, kBlack, "right of its pivot");
    ExpectColour(235, 160, kBlack, "where the bar stood");
}

TEST_F(WidgetPainterTest, LaterSiblingsAndHigherCanvasesLieOnTop) {
    Picture("Under", {20, 20, 100, 100}, kRed);
    Picture("Over", {70, 20, 100, 100}, kGreen);
    Canvas* top = MakeCanvas("Top", 5);
    Canvas* keep = canvas;
    canvas = top;
    Picture("TopCanvas", {150, 20, 60, 100}, kBlue);
    canvas = keep;
    Picture("LaterButLower", {180, 20, 100, 100}, kRed);  // created after, but on the lower canvas
    Draw();
    ExpectColour(40, 60, kRed, "only the first");
    ExpectColour(100, 60, kGreen, "the later sibling over the first");
    ExpectColour(190, 60, kBlue, "the higher canvas over both");
    ExpectColour(250, 60, kRed, "the lower canvas where nothing covers it");
    EventSystem* es = GameObject::Create("ES")->AddComponent<EventSystem>();
    EXPECT_EQ(es->RaycastAt({190, 60}, Screen::size())->name(), "TopCanvas");
    EXPECT_EQ(es->RaycastAt({100, 60}, Screen::size())->name(), "Over");
}

TEST_F(WidgetPainterTest, TextsSitAtTheirAlignmentAndBoxesAreDrawn) {
    const struct {
        TextAnchor anchor;
        Rect inked, blank;  // parts of the rectangle (fractions) with and without ink
    } cases[] = {
        {TextAnchor::MiddleLeft, {0.0f, 0.3f, 0.45f, 0.4f}, {0.55f, 0.0f, 0.45f, 1.0f}},
        {TextAnchor::MiddleRight, {0.55f, 0.3f, 0.45f, 0.4f}, {0.0f, 0.0f, 0.45f, 1.0f}},
        {TextAnchor::UpperCenter, {0.25f, 0.6f, 0.5f, 0.4f}, {0.0f, 0.0f, 1.0f, 0.45f}},
    };
    for (const auto& c : cases) {
        ProcessState::ResetAll();
        canvas = MakeCanvas("HUD", 0);
        const Rect r{20, 40, 280, 120};
        auto* t = Widget("Label", r)->AddComponent<Text>();
        t->text = "WWW";
        t->fontSize = 36;
        t->alignment = c.anchor;
        Draw();
        const auto ink = [&](Rect part) {
            int n = 0;
            for (float y = r.y + r.height * part.y; y < r.y + r.height * (part.y + part.height); y += 1)
                for (float x = r.x + r.width * part.x; x < r.x + r.width * (part.x + part.width); x += 1)
                    if (At(x, y).g > 0.6f) ++n;
            return n;
        };
        EXPECT_GT(ink(c.inked), 80) << static_cast<int>(c.anchor);
        EXPECT_EQ(ink(c.blank), 0) << static_cast<int>(c.anchor);
    }

    // An immediate-mode box in window pixels (top-left origin): a dark plate with its text.
    ProcessState::ResetAll();
    GUI::BeginPass();
    GUI::Box({0, 0, 200, 80}, "Press 'H'");
    Draw();
    const Color plate = At(190, kH - 70);
    EXPECT_GT(plate.b, 0.05f);
    EXPECT_LT(plate.r, 0.2f);
    EXPECT_EQ(painter->lastStats().guiCommands, 1);
}

// The HUD painted through its tiled picture looks like the HUD painted straight into the frame, and a
// later frame repaints only the tiles that changed, leaving nothing of what moved or went.
TEST_F(WidgetPainterTest, TiledHudLooksTheSameAndRepaintsOnlyWhatChanged) {
    Picture("Plate", {20, 20, 120, 80}, {0.2f, 0.6f, 0.9f, 0.9f})->sprite = "button";
    Image* lamp = Picture("Lamp", {200, 150, 30, 30}, kRed);
    lamp->sprite = "lamp";
    auto* t = Widget("Label", {20, 150, 150, 60})->AddComponent<Text>();
    t->text = "42";
    t->fontSize = 36;
    const auto same = [&](const std::vector<std::uint8_t>& want, const std::string& what) {
        ASSERT_EQ(pixels.size(), want.size());
        int worst = 0;
        for (std::size_t i = 0; i < want.size(); ++i) worst = std::max(worst, std::abs(pixels[i] - want[i]));
        // Layers summed in the picture round apart from layers blended into the frame by a level or two.
        EXPECT_LE(worst, 2) << what;
    };
    const auto straight = [&] {
        painter->paintTiles = false;
        Draw();
        painter->paintTiles = true;
        return pixels;
    };

    std::vector<std::uint8_t> want = straight();
    Draw();
    same(want, "first frame");
    const int shown = painter->lastStats().tilesShown;
    EXPECT_GT(shown, 0);
    constexpr int kTile = HudTiles::kTile;
    EXPECT_EQ(painter->lastStats().tilesPainted, (kW + kTile - 1) / kTile * ((kH + kTile - 1) / kTile))
        << "the first frame paints all";
    Draw();
    EXPECT_EQ(painter->lastStats().tilesPainted, 0) << "nothing changed";
    same(want, "from the picture alone");

    t->text = "43";
    lamp->color = kGreen;
    lamp->GetComponent<RectTransform>()->anchoredPosition = {280, 200};  // moved: its old place is cleared
    want = straight();
    Draw();
    same(want, "after a change");
    EXPECT_GT(painter->lastStats().tilesPainted, 0);
    EXPECT_LT(painter->lastStats().tilesPainted, shown) << "the plate's tiles are not painted again";
    ExpectColour(215, 165, kBlack, "where the lamp was");
}

}  // namespace
}  // namespace game

namespace game {
namespace {

void MarkSolid(const ImDrawList*, const ImDrawCmd*) {}

// Fills are taken off the font atlas's draw in runs long enough to pay for the switch, every index is drawn
// once in its order, and ImGui's own state is back for texts, pictures and the next list.
TEST(SolidFillSplitTest, SolidRunsAreCutOutInOrderAndStateIsRestored) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGuiContext* ctx = ImGui::CreateContext();
    ImGui::SetCurrentContext(ctx);
    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsAlpha8(&pixels, &w, &h);
    void* font = reinterpret_cast<void*>(std::intptr_t{7});
    void* picture = reinterpret_cast<void*>(std::intptr_t{9});
    io.Fonts->SetTexID(font);
    io.DisplaySize = {200, 200};
    io.IniFilename = nullptr;
    ImGui::NewFrame();  // sets up the lists' shared data (font, curve tables)
    int tag = 0;
    {
        ImDrawList dl(ImGui::GetDrawListSharedData());
        dl._ResetForNewFrame();
        dl.PushClipRectFullScreen();
        dl.PushTextureID(font);
        dl.AddRectFilled({0, 0}, {100, 40}, IM_COL32(10, 20, 30, 200), 8.0f);  // a rounded plate: many triangles
        dl.AddText(io.Fonts->Fonts[0], 13.0f, {5, 5}, IM_COL32_WHITE, "Go");
        dl.AddRectFilled({0, 50}, {10, 60}, IM_COL32(255, 0, 0, 255));  // two triangles: stays textured
        dl.AddImage(picture, {0, 70}, {20, 90});
        dl.AddCircleFilled({50, 100}, 20.0f, IM_COL32(0, 255, 0, 128), 32);
        dl.PopTextureID();
        std::vector<ImDrawIdx> before;
        for (const ImDrawCmd& c : dl.CmdBuffer)
            for (unsigned i = 0; i < c.ElemCount; ++i) before.push_back(dl.IdxBuffer[static_cast<int>(c.IdxOffset + i)]);

        WidgetPainter::SplitSolidFills(dl, io.Fonts->TexUvWhitePixel, font, MarkSolid, &tag, 16);

        std::vector<ImDrawIdx> after;
        std::string kinds;  // S: solid program on, R: ImGui's state back, s/t/p: solid, textured, picture draw
        bool solid = false;
        for (const ImDrawCmd& c : dl.CmdBuffer) {
            if (c.UserCallback == MarkSolid) {
                EXPECT_EQ(c.UserCallbackData, &tag);
                kinds += 'S', solid = true;
            } else if (c.UserCallback == ImDrawCallback_ResetRenderState) {
                kinds += 'R', solid = false;
            } else if (c.ElemCount) {
                for (unsigned i = 0; i < c.ElemCount; ++i) {
                    const ImDrawIdx idx = dl.IdxBuffer[static_cast<int>(c.IdxOffset + i)];
                    after.push_back(idx);
                    const ImVec2 uv = dl.VtxBuffer[static_cast<int>(idx + c.VtxOffset)].uv;
                    if (solid) EXPECT_TRUE(uv.x == io.Fonts->TexUvWhitePixel.x && uv.y == io.Fonts->TexUvWhitePixel.y);
                }
                kinds += c.TextureId == picture ? 'p' : solid ? 's' : 't';
            }
        }
        EXPECT_EQ(after, before);
        EXPECT_EQ(kinds, "SsRtpSsR");
    }
    ImGui::EndFrame();
    ImGui::DestroyContext(ctx);
    ImGui::SetCurrentContext(previous);
}


// A scratch ImGui context with its font atlas built, so draw lists can be filled without a window.
struct ScratchImGui {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGuiContext* ctx = ImGui::CreateContext();
    ScratchImGui() {
        ImGui::SetCurrentContext(ctx);
        ImGuiIO& io = ImGui::GetIO();
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsAlpha8(&pixels, &w, &h);
        io.DisplaySize = {400, 400};
        io.IniFilename = nullptr;
        ImGui::NewFrame();
    }
    ~ScratchImGui() {
        ImGui::EndFrame();
        ImGui::DestroyContext(ctx);
        ImGui::SetCurrentContext(previous);
    }
};

float Cross(ImVec2 a, ImVec2 b, ImVec2 c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// A fill's fan is cut anew over the same corners: every triangle turns the fill's way and they add up to
// its area (so nothing is left open or drawn twice), with well under the fan's length of edges (which
// software GL pays for, block by block), and the fringe, the texts and a shape that is not convex are
// drawn as before.
TEST(FillTriangulationTest, FansAreCutIntoShortTrianglesCoveringTheSameShape) {
    ScratchImGui imgui;
    ImDrawList dl(ImGui::GetDrawListSharedData());
    dl._ResetForNewFrame();
    dl.PushClipRectFullScreen();
    dl.PushTextureID(ImGui::GetIO().Fonts->TexID);
    struct Fill {
        unsigned first, last;  // index range of the fill's inner fan
        ImVec2 size;
    };
    std::vector<Fill> fills;
    const auto fill = [&](ImVec2 size, auto draw) {
        const unsigned first = static_cast<unsigned>(dl.IdxBuffer.Size);
        const unsigned vertices = static_cast<unsigned>(dl.VtxBuffer.Size);
        draw();
        // Anti-aliased: two vertices a corner, and the fan's (corners - 2) triangles come first.
        const unsigned corners = (static_cast<unsigned>(dl.VtxBuffer.Size) - vertices) / 2;
        fills.push_back({first, first + 3 * (corners - 2), size});
    };
    fill({300, 120}, [&] { dl.AddRectFilled({10, 10}, {310, 130}, IM_COL32(40, 50, 60, 220), 16.0f); });
    fill({120, 120}, [&] { dl.AddCircleFilled({200, 250}, 60.0f, IM_COL32(0, 200, 0, 255), 48); });
    fill({200, 30}, [&] {
        dl.AddRectFilled({10, 300}, {210, 330}, IM_COL32(200, 0, 0, 128), 12.0f, ImDrawFlags_RoundCornersTop);
    });
    dl.AddText(ImGui::GetIO().Fonts->Fonts[0], 13.0f, {5, 5}, IM_COL32_WHITE, "Stop 1");
    const ImVec2 dart[] = {{300, 300}, {390, 300}, {390, 390}, {345, 340}, {300, 390}};  // notched: not convex
    const unsigned dartFirst = static_cast<unsigned>(dl.IdxBuffer.Size);
    dl.AddConvexPolyFilled(dart, 5, IM_COL32(0, 0, 255, 255));
    dl.PopTextureID();

    const std::vector<ImDrawIdx> before(dl.IdxBuffer.begin(), dl.IdxBuffer.end());
    WidgetPainter::RetriangulateFills(dl);
    ASSERT_EQ(dl.IdxBuffer.Size, static_cast<int>(before.size()));

    const auto at = [&](unsigned i) { return dl.VtxBuffer[static_cast<int>(dl.IdxBuffer[static_cast<int>(i)])].pos; };
    const auto old = [&](unsigned i) { return dl.VtxBuffer[static_cast<int>(before[i])].pos; };
    unsigned next = 0;  // indices outside the fans stay as they were
    for (const Fill& f : fills) {
        SCOPED_TRACE(testing::Message() << "fill of " << f.size.x << " x " << f.size.y);
        for (; next < f.first; ++next) EXPECT_EQ(dl.IdxBuffer[static_cast<int>(next)], before[next]);
        double area = 0.0, was = 0.0;
        double edges = 0.0, edgesWas = 0.0;
        const float turn = Cross(old(f.first), old(f.first + 1), old(f.first + 2)) > 0.0f ? 1.0f : -1.0f;
        for (unsigned t = f.first; t < f.last; t += 3) {
            const float cross = Cross(at(t), at(t + 1), at(t + 2));
            EXPECT_GE(cross * turn, 0.0f) << "triangle " << (t - f.first) / 3 << " turns the other way";
            area += std::fabs(cross) * 0.5;
            was += std::fabs(Cross(old(t), old(t + 1), old(t + 2))) * 0.5;
            for (int e = 0; e < 3; ++e) {
                const auto length = [&](auto p, unsigned a, unsigned b) {
                    return std::hypot(p(a).x - p(b).x, p(a).y - p(b).y);
                };
                edges += length(at, t + e, t + (e + 1) % 3);
                edgesWas += length(old, t + e, t + (e + 1) % 3);
            }
            for (int k = 0; k < 3; ++k) {  // only the fill's own inner corners
                const ImDrawIdx i = dl.IdxBuffer[static_cast<int>(t + k)];
                EXPECT_GE(i, before[f.first]);
                EXPECT_EQ((i - before[f.first]) % 2, 0);
            }
        }
        EXPECT_NEAR(area, was, was * 1e-4);
        EXPECT_LT(edges, 0.6 * edgesWas);
        next = f.last;
    }
    for (; next < before.size(); ++next)
        EXPECT_EQ(dl.IdxBuffer[static_cast<int>(next)], before[next]) << (next >= dartFirst ? "the dart" : "");
}

}  // namespace
}  // namespace game
