#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>

#include "platform/core/Core.h"
#include "platform/render/Render.h"
#include "platform/render/gl/GlContext.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/render/gl/Screenshot.h"

namespace {

using namespace platform;

constexpr int kW = 320, kH = 240;

// A small street: ground, three boxes, a glowing lamp with its light, the route ribbon, the main camera and a
// top-down minimap camera drawing into a texture.
class GlRendererTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!std::getenv("DISPLAY")) return;
        context = GlContext::Create("render test", kW, kH, true, &error).release();
    }
    static void TearDownTestSuite() {
        delete context;
        context = nullptr;
    }

    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: the OpenGL renderer is not tried";
        ASSERT_NE(context, nullptr) << error;
        ProcessState::ResetAll();
        renderer = std::make_unique<GlRenderer>();
        ASSERT_TRUE(renderer->Init(&error)) << error;
        renderer->readBackRenderTargets = true;

        Box("Ground", {0, -0.05f, 0}, {40, 0.1f, 40}, Color(0.5f, 0.5f, 0.5f));
        red = Box("Red", {-3, 1, 0}, {2, 2, 2}, Color(0.9f, 0.1f, 0.1f));
        Box("Green", {0, 1, 4}, {2, 2, 2}, Color(0.1f, 0.8f, 0.1f));
        blue = Box("Blue", {3.5f, 1, 0}, {2, 2, 2}, Color(0.1f, 0.2f, 0.9f));
        blue->transform().setRotation(Quaternion::Euler(0, 30, 0));

        GameObject* lampPost = GameObject::Create("Lamp");
        lampPost->transform().setPosition({0, 1.2f, -3});
        lampPost->AddComponent<MeshFilter>(Mesh::Sphere(0.4f));
        auto glow = std::make_shared<Material>("LampOn", Color(1, 0.9f, 0.5f));
        glow->setEmissionColor(Color(1, 0.85f, 0.4f));
        lampPost->AddComponent<MeshRenderer>()->setSharedMaterial(glow);
        lamp = lampPost->AddComponent<Light>();
        lamp->color = Color(1, 0.8f, 0.4f);
        lamp->intensity = 3;
        lamp->range = 6;

        GameObject* sunObj = GameObject::Create("Sun");
        sunObj->transform().setRotation(Quaternion::Euler(50, -30, 0));
        auto* sun = sunObj->AddComponent<Light>();
        sun->type = Light::Type::Directional;
        sun->shadows = true;
        sun->intensity = 0.9f;

        GameObject* route = GameObject::Create("Route");
        route->transform().setLocalRotation(Quaternion::Euler(90, 0, 0));
        line = route->AddComponent<LineRenderer>();
        line->alignment = LineRenderer::Alignment::TransformZ;
        line->textureMode = LineRenderer::TextureMode::Tile;
        line->SetPositions({{-6, 0.05f, -8}, {-1, 0.05f, -6}, {1, 0.05f, 1}, {6, 0.05f, 8}});
        line->widthMultiplier = 1.2f;
        auto ribbon = std::make_shared<Material>("Route", Color(1, 1, 1, 0.9f));
        ribbon->shading = Material::Shading::Transparent;
        ribbon->setMainTexture(Texture::Checker("arrows", 16, 2, Color(1, 0.8f, 0), Color(0.1f, 0.1f, 0.1f)));
        line->setSharedMaterial(ribbon);

        GameObject* camObj = GameObject::Create("Main Camera");
        camObj->setTag("MainCamera");
        camObj->transform().setPosition({0, 7, -13});
        camObj->transform().LookAt({0, 1, 0});
        camera = camObj->AddComponent<Camera>();

        GameObject* mapObj = GameObject::Create("MinimapCamera");
        mapObj->transform().setPosition({0, 40, 0});
        mapObj->transform().setRotation(Quaternion::Euler(90, 0, 0));
        minimap = mapObj->AddComponent<Camera>();
        minimap->orthographic = true;
        minimap->orthographicSize = 10;
        minimap->depth = -1;
        minimap->clearFlags = Camera::ClearFlags::SolidColor;
        minimap->backgroundColor = Color::black();
        minimap->targetTexture = Texture::CreateRenderTarget("Minimap", 128, 128);
    }

    GameObject* Box(const char* name, Vector3 at, Vector3 size, Color c) {
        GameObject* g = GameObject::Create(name);
        g->transform().setPosition(at);
        g->AddComponent<MeshFilter>(Mesh::Box(size));
        g->AddComponent<MeshRenderer>()->setSharedMaterial(std::make_shared<Material>(name, c));
        return g;
    }

    // Colour of the frame pixel where a world point appears.
    Color FramePixel(const std::vector<std::uint8_t>& px, Vector3 world) const {
        Vector3 s = camera->WorldToScreenPoint(world, kW, kH);
        int x = static_cast<int>(s.x), y = kH - 1 - static_cast<int>(s.y);
        const std::uint8_t* p = &px[(static_cast<std::size_t>(y) * kW + x) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
    }

    static GlContext* context;
    static std::string error;
    std::unique_ptr<GlRenderer> renderer;
    GameObject* red = nullptr;
    GameObject* blue = nullptr;
    Light* lamp = nullptr;
    Camera* camera = nullptr;
    Camera* minimap = nullptr;
    LineRenderer* line = nullptr;
};

GlContext* GlRendererTest::context = nullptr;
std::string GlRendererTest::error;

TEST_F(GlRendererTest, DrawsTheStreetAndTheMinimap) {
    renderer->RenderFrame(kW, kH);
    std::vector<std::uint8_t> px = renderer->ReadPixels();
    ASSERT_EQ(px.size(), static_cast<std::size_t>(kW * kH * 4));
    Screenshot::WritePng(std::string(GAME_BINARY_DIR) + "/render_street.png", kW, kH, px);
    auto map = minimap->targetTexture;
    Screenshot::WritePng(std::string(GAME_BINARY_DIR) + "/render_minimap.png", map->width(), map->height(),
                         map->pixels());

    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i < px.size(); i += 4) colours.insert(px[i] << 16 | px[i + 1] << 8 | px[i + 2]);
    EXPECT_GT(colours.size(), 50u) << "the frame is not one flat colour";
    EXPECT_EQ(renderer->lastStats().cameras, 2);
    EXPECT_EQ(renderer->lastStats().lines, 2) << "the ribbon shows in both views";
    EXPECT_NE(renderer->TextureHandleByName("Minimap"), 0u) << "an image widget can show the minimap";

    Color r = FramePixel(px, red->transform().position() + Vector3{0, 0, -1});
    EXPECT_GT(r.r, 2 * r.g) << "red box front";
    Color b = FramePixel(px, blue->transform().position() + Vector3{0, 1, 0});
    EXPECT_GT(b.b, 2 * b.r) << "blue box top";
    Color glow = FramePixel(px, {0, 1.2f, -3.4f});
    EXPECT_GT(glow.r, 0.95f) << "emission makes the lamp glow";
    EXPECT_GT(glow.g, 0.85f);

    // Top-down, north up: the blue box is right of the centre, the green one above it.
    auto mapPixel = [&](Vector3 world) {
        Vector3 s = minimap->WorldToScreenPoint(world);
        return map->GetPixel(static_cast<int>(s.x), map->height() - 1 - static_cast<int>(s.y));
    };
    Color mb = mapPixel({3.5f, 2, 0}), mg = mapPixel({0, 2, 4}), corner = mapPixel({9.5f, 0, 9.5f});
    EXPECT_GT(mb.b, 2 * mb.r);
    EXPECT_GT(mg.g, 2 * mg.r);
    EXPECT_NEAR(corner.r, corner.b, 0.1f) << "grey ground at the corner";
    // The sun shines from the south-east, so the red box's shadow lies to its north-west.
    Color shaded = mapPixel({-4.3f, 0, 1.6f}), open = mapPixel({-4.3f, 0, 4});
    EXPECT_LT(shaded.r, 0.7f * open.r) << "shadow";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Panels over the whole frame hide the screen's cameras: only the map's camera draws, into its texture.
TEST_F(GlRendererTest, AHiddenScreenDrawsOnlyIntoTextures) {
    renderer->screenHidden = true;
    renderer->RenderFrame(kW, kH);
    EXPECT_EQ(renderer->lastStats().cameras, 1);
    const std::vector<std::uint8_t> px = renderer->ReadPixels();
    bool black = true;
    for (std::size_t i = 0; i < px.size(); i += 4) black = black && px[i] == 0 && px[i + 1] == 0 && px[i + 2] == 0;
    EXPECT_TRUE(black) << "the frame is cleared";
    const auto map = minimap->targetTexture;
    const Vector3 s = minimap->WorldToScreenPoint({3.5f, 2, 0});
    const Color blue = map->GetPixel(static_cast<int>(s.x), map->height() - 1 - static_cast<int>(s.y));
    EXPECT_GT(blue.b, 2 * blue.r) << "the map is drawn";
}

// The map's picture may be spread over two frames: the first part after one frame, the rest with the next,
// from the first part's view and lamps, whatever moved in between. A first part whose rest was not drawn on
// the very next frame is forgotten: the camera then draws its whole picture from where it is.
TEST_F(GlRendererTest, APictureSpreadOverTwoFramesIsTheOneDrawnAtOnce) {
    camera->setEnabled(false);  // the map's camera alone
    // Still boxes in three more of the city's squares around the map's centre.
    Box("NorthEast", {7, 0.5f, 7}, {1, 1, 1}, Color(0.9f, 0.9f, 0.2f));
    Box("SouthWest", {-7, 0.5f, -7}, {1, 1, 1}, Color(0.2f, 0.9f, 0.9f));
    Box("NorthWest", {-7, 0.5f, 7}, {1, 1, 1}, Color(0.9f, 0.2f, 0.9f));
    for (int i = 0; i <= StaticBatcher::kSettleFrames + 2; ++i) renderer->RenderFrame(kW, kH);
    const int squares = renderer->lastStats().mergedDraws;
    ASSERT_GE(squares, 2);
    const std::vector<std::uint8_t> whole = minimap->targetTexture->pixels();
    const auto wholeAt = [&](Vector3 place) {
        minimap->transform().setPosition(place);
        renderer->RenderFrame(kW, kH);
        return minimap->targetTexture->pixels();
    };
    const Vector3 home = minimap->transform().position(), aside = home + Vector3{3, 0, 1};
    const std::vector<std::uint8_t> wholeAside = wholeAt(aside);
    minimap->transform().setPosition(home);

    const int before = renderer->lastStats().mergedDraws;  // the first part counts with the frame before
    renderer->BeginPicture(*minimap, 0.5f);
    const int first = renderer->lastStats().mergedDraws - before;
    EXPECT_GT(first, 0);
    EXPECT_LT(first, squares) << "the farther squares are left for the rest";
    // Between the frames the camera moves on and the lamp goes dark.
    minimap->transform().setPosition(aside);
    lamp->intensity = 0;
    renderer->RenderFrame(kW, kH);
    EXPECT_EQ(renderer->lastStats().mergedDraws, squares - first);
    EXPECT_TRUE(minimap->targetTexture->pixels() == whole) << "the picture of the first part's moment";

    lamp->intensity = 3;
    minimap->transform().setPosition(home);
    renderer->BeginPicture(*minimap, 0.5f);
    minimap->setEnabled(false);
    renderer->RenderFrame(kW, kH);
    minimap->setEnabled(true);
    minimap->transform().setPosition(aside);
    renderer->RenderFrame(kW, kH);
    EXPECT_EQ(renderer->lastStats().mergedDraws, squares);
    EXPECT_TRUE(minimap->targetTexture->pixels() == wholeAside) << "drawn whole from where it is now";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlRendererTest, SwitchingALampOffDarkensTheGroundUnderIt) {
    const Vector3 underLamp{0, 0, -4.5f};
    renderer->RenderFrame(kW, kH);
    Color on = FramePixel(renderer->ReadPixels(), underLamp);
    lamp->setEnabled(false);
    renderer->RenderFrame(kW, kH);
    Color off = FramePixel(renderer->ReadPixels(), underLamp);
    EXPECT_GT(on.r, off.r + 0.1f);

    // A camera whose object is inactive draws nothing.
    minimap->gameObject()->SetActive(false);
    renderer->RenderFrame(kW, kH);
    EXPECT_EQ(renderer->lastStats().cameras, 1);
}

// A lamp's light is worked out only where it can reach: the ground is lit out to the edge of its range all
// round it, and whatever lies beyond (the far side of a box it reaches, the blended ribbon's far end) looks
// as it does with the lamp off.
// Drawn on its own and merged with the still city (the lamps' second pass takes the cells they reach).
TEST_F(GlRendererTest, ALampLightsAllItReachesAndNothingBeyond) {
    renderer->shadows = false;
    lamp->gameObject()->GetComponent<MeshRenderer>()->setEnabled(false);  // its glowing ball
    for (const bool merged : {false, true}) {
        SCOPED_TRACE(merged ? "merged ground" : "lone ground");
        lamp->setEnabled(true);
        lamp->intensity = 3;
        // What keeps still joins the merged city after a while.
        for (int frame = 0; frame < (merged ? StaticBatcher::kSettleFrames + 5 : 1); ++frame)
            renderer->RenderFrame(kW, kH);
        EXPECT_EQ(renderer->lastStats().mergedDraws > 0, merged);
        const std::vector<std::uint8_t> on = renderer->ReadPixels();
        lamp->setEnabled(false);
        renderer->RenderFrame(kW, kH);
        const std::vector<std::uint8_t> off = renderer->ReadPixels();

        // The lamp hangs 1.2 m over (0, -3) with a range of 6 m: these ground points are 3.9-4.1 m from it.
        for (const Vector3 p : {Vector3{3.7f, 0, -3}, Vector3{-3.7f, 0, -3}, Vector3{0, 0, -6.7f}, Vector3{0, 0, 0.7f}}) {
            const Color lit = FramePixel(on, p), dark = FramePixel(off, p);
            EXPECT_GT(lit.r, dark.r + 0.03f) << "ground at " << p.x << ", " << p.z;
        }
        // Near the edge of its reach, 5.5 m from it, a brighter lamp still adds a few levels.
        lamp->setEnabled(true);
        lamp->intensity = 30;
        renderer->RenderFrame(kW, kH);
        const std::vector<std::uint8_t> bright = renderer->ReadPixels();
        for (const Vector3 p : {Vector3{5.36f, 0, -3}, Vector3{-5.36f, 0, -3}, Vector3{0, 0, 2.36f},
                                Vector3{2.6f, 0, 1.7f}, Vector3{3.8f, 0, 0.8f}, Vector3{-3.8f, 0, 0.8f}})
            EXPECT_GT(FramePixel(bright, p).r, FramePixel(off, p).r + 0.005f) << "ground at " << p.x << ", " << p.z;
        // More than 6 m from the lamp: the blue box's far top corner, the ribbon (blended) at both ends, the
        // ground beside it.
        for (const Vector3 p : {blue->transform().TransformPoint({0.8f, 1.0f, 0.8f}), Vector3{-4.5f, 0.05f, -7.4f},
                                Vector3{5.2f, 0.05f, 7.4f}, Vector3{-6, 0, 4}, Vector3{7, 0, -3}}) {
            const Color lit = FramePixel(on, p), dark = FramePixel(off, p);
            EXPECT_EQ(lit.r, dark.r) << p.x << ", " << p.y << ", " << p.z;
            EXPECT_EQ(lit.g, dark.g) << p.x << ", " << p.y << ", " << p.z;
            EXPECT_EQ(lit.b, dark.b) << p.x << ", " << p.y << ", " << p.z;
        }
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A spot lights its cone, which is all the lamps' second pass then redraws.
TEST_F(GlRendererTest, ASpotLightsTheGroundInItsConeAndNothingBehindIt) {
    renderer->shadows = false;
    lamp->gameObject()->GetComponent<MeshRenderer>()->setEnabled(false);
    lamp->type = Light::Type::Spot;
    lamp->spotAngle = 60;
    lamp->intensity = 30;
    lamp->transform().setRotation(Quaternion::Euler(45, 0, 0));  // from 1.2 m up, down onto (0, -1.8)
    renderer->RenderFrame(kW, kH);
    const std::vector<std::uint8_t> on = renderer->ReadPixels();
    lamp->setEnabled(false);
    renderer->RenderFrame(kW, kH);
    const std::vector<std::uint8_t> off = renderer->ReadPixels();
    for (const Vector3 p : {Vector3{0, 0, -1.8f}, Vector3{0.5f, 0, -1.8f}, Vector3{-0.5f, 0, -1.8f}, Vector3{0, 0, -1.3f}})
        EXPECT_GT(FramePixel(on, p).r, FramePixel(off, p).r + 0.03f) << "in the cone: " << p.x << ", " << p.z;
    for (const Vector3 p : {Vector3{0, 0, -4.5f}, Vector3{2.5f, 0, -3}, Vector3{-2.5f, 0, -3}}) {
        const Color lit = FramePixel(on, p), dark = FramePixel(off, p);
        EXPECT_EQ(lit.r, dark.r) << "within range, outside the cone: " << p.x << ", " << p.z;
        EXPECT_EQ(lit.g, dark.g) << p.x << ", " << p.z;
        EXPECT_EQ(lit.b, dark.b) << p.x << ", " << p.z;
    }
}

TEST_F(GlRendererTest, ALinesMaterialLiftsItsStripAsDrawn) {
    // Where the ribbon crosses the ground in front of the camera.
    const Vector3 onRoute{0.0f, 0.05f, -2.5f};
    renderer->RenderFrame(kW, kH);
    const Color flat = FramePixel(renderer->ReadPixels(), onRoute);

    // The same line with its points 3 m up draws somewhere else...
    std::vector<Vector3> raised = line->GetPositions();
    for (Vector3& p : raised) p.y += 3.0f;
    line->SetPositions(raised);
    renderer->RenderFrame(kW, kH);
    const Color floating = FramePixel(renderer->ReadPixels(), onRoute);
    // ...until its material lowers it back onto the road.
    line->sharedMaterial()->SetFloat(GlRenderer::kLineLift, -3.0f);
    renderer->RenderFrame(kW, kH);
    const Color lowered = FramePixel(renderer->ReadPixels(), onRoute);

    const auto differ = [](Color a, Color b) {
        return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
    };
    EXPECT_GT(differ(flat, floating), 0.1f) << "the raised line is not on the road there";
    EXPECT_LT(differ(flat, lowered), 0.03f) << "lifted by -3 m it lies where it lay";
}

// Painted surfaces draw with a program that carries no texture coordinates; a textured one, and a renderer
// whose materials mix both, keep the texture.
TEST_F(GlRendererTest, TexturedAndPaintedSurfacesEachKeepTheirLook) {
    const auto checker = [] {
        return Texture::Checker("Squares", 16, 2, Color(1, 1, 1), Color(0.05f, 0.05f, 0.05f));
    };
    auto textured = std::make_shared<Material>("Textured", Color(1, 1, 1));
    textured->setMainTexture(checker());
    red->GetComponent<MeshRenderer>()->setSharedMaterial(textured);
    auto mixed = std::make_shared<Material>("Mixed", Color(1, 1, 1));
    mixed->setMainTexture(checker());
    // The painted material first, so the textured one, drawn over it, is what shows.
    blue->GetComponent<MeshRenderer>()->setSharedMaterials(
        {std::make_shared<Material>("Paint", Color(0.1f, 0.2f, 0.9f)), mixed});
    renderer->shadows = false;
    lamp->setEnabled(false);  // its warm light would tint the grey
    for (int frame = 0; frame < 2; ++frame) {
        renderer->RenderFrame(kW, kH);
        const std::vector<std::uint8_t> px = renderer->ReadPixels();
        for (GameObject* box : {red, blue}) {
            // Light and dark squares across the front (one checker square is a metre of the 2 m face).
            float lightest = 0.0f, darkest = 1.0f;
            for (float x = -0.8f; x <= 0.8f; x += 0.1f) {
                const Color c = FramePixel(px, box->transform().TransformPoint({x, 0.5f, -1.0f}));
                EXPECT_NEAR(c.r, c.b, 0.08f) << box->name() << ": grey, not painted";
                lightest = std::max(lightest, c.r);
                darkest = std::min(darkest, c.r);
            }
            EXPECT_GT(lightest, darkest + 0.3f) << box->name() << " shows its squares";
        }
        const Color green = FramePixel(px, {0, 2, 4});
        EXPECT_GT(green.g, 2 * green.r) << "the painted box keeps its colour";
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A solid wall before the boxes: they are left out of the view (not of the map above), and the picture is
// the one drawn with them.
TEST_F(GlRendererTest, WhatASolidWallHidesIsLeftOutWithoutChangingThePicture) {
    renderer->shadows = false;
    GameObject* wall = Box("Wall", {0, 4, -4.5f}, {16, 8, 0.5f}, Color(0.6f, 0.6f, 0.6f));
    auto* solid = wall->AddComponent<Occluder>();
    solid->box = Bounds(Vector3::zero(), {16, 8, 0.5f});
    solid->setEnabled(false);
    renderer->RenderFrame(kW, kH);
    const std::vector<std::uint8_t> drawn = renderer->ReadPixels();
    const int draws = renderer->lastStats().drawCalls;
    EXPECT_EQ(renderer->lastStats().occluded, 0);

    solid->setEnabled(true);
    renderer->RenderFrame(kW, kH);
    EXPECT_EQ(renderer->lastStats().occluded, 4) << "the three boxes and the lamp";
    EXPECT_EQ(renderer->lastStats().drawCalls, draws - 4);
    EXPECT_TRUE(renderer->ReadPixels() == drawn) << "the same picture";

    // A solid box hides nothing while its object is not drawn, nor once it moved aside.
    wall->GetComponent<MeshRenderer>()->setEnabled(false);
    renderer->RenderFrame(kW, kH);
    EXPECT_EQ(renderer->lastStats().occluded, 0);
    wall->GetComponent<MeshRenderer>()->setEnabled(true);
    wall->transform().setPosition({0, 4, -40});
    renderer->RenderFrame(kW, kH);
    EXPECT_EQ(renderer->lastStats().occluded, 0);
    // Back in its place it hides them again, until its box is made smaller.
    wall->transform().setPosition({0, 4, -4.5f});
    renderer->RenderFrame(kW, kH);
    EXPECT_EQ(renderer->lastStats().occluded, 4);
    solid->box = Bounds(Vector3::zero(), {0.1f, 0.1f, 0.1f});
    renderer->RenderFrame(kW, kH);
    EXPECT_EQ(renderer->lastStats().occluded, 0);
}

TEST_F(GlRendererTest, APlaceAnOverlayCoversIsLeftAtTheSkyUntilItIsDrawnAgain) {
    // The red box's middle, in frame pixels (top row 0), as a 40 x 30 rectangle.
    const Vector3 s = camera->WorldToScreenPoint(red->transform().position(), kW, kH);
    const Rect plate{std::round(s.x) - 20, std::round(kH - s.y) - 15, 40, 30};
    for (const float scale : {1.0f, 0.5f}) {
        SCOPED_TRACE(scale);
        renderer->renderScale = scale;
        renderer->covered.clear();
        renderer->RenderFrame(kW, kH);
        const std::vector<std::uint8_t> drawn = renderer->ReadPixels();

        renderer->covered = {plate, Rect{-10, -10, 5, 5}, Rect{100, 100, 0.5f, 0.5f}};
        renderer->RenderFrame(kW, kH);
        std::vector<std::uint8_t> laid = renderer->ReadPixels();
        const auto at = [&](const std::vector<std::uint8_t>& px, float x, float y) {
            const std::uint8_t* p = &px[(static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(x)) * 4];
            return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f);
        };
        const Color sky = renderer->skyColor, inside = at(laid, plate.x + 20, plate.y + 15);
        EXPECT_NEAR(inside.r, sky.r, 0.01f) << "nothing of the box is drawn under the plate";
        EXPECT_NEAR(inside.b, sky.b, 0.01f);
        EXPECT_GT(at(drawn, plate.x + 20, plate.y + 15).r, 0.5f) << "the red box is there without it";
        // Outside the plate the picture is the same (a row of scaled-up pixels at its edge may blend).
        const float margin = scale < 1.0f ? 2.0f : 0.0f;
        int differ = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const bool near = x >= plate.x - margin && x < plate.x + plate.width + margin &&
                                  y >= plate.y - margin && y < plate.y + plate.height + margin;
                const std::size_t i = (static_cast<std::size_t>(y) * kW + x) * 4;
                if (!near && std::equal(&laid[i], &laid[i] + 3, &drawn[i]) == false) ++differ;
            }
        EXPECT_EQ(differ, 0);

        // The overlay did not cover it after all: drawn again there, the frame is as without the plate.
        renderer->RedrawRegions({plate});
        EXPECT_TRUE(renderer->ReadPixels() == drawn);
    }
    renderer->renderScale = 1.0f;
    renderer->covered.clear();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlRendererTest, WhatTheCameraCannotSeeIsNotDrawn) {
    renderer->shadows = false;  // count the cameras' drawings only
    renderer->RenderFrame(kW, kH);
    const int before = renderer->lastStats().drawCalls;
    Box("Behind", {0, 1, -40}, {2, 2, 2}, Color(1, 1, 1));
    Box("FarLeft", {-200, 1, 0}, {2, 2, 2}, Color(1, 1, 1));
    renderer->RenderFrame(kW, kH);
    EXPECT_EQ(renderer->lastStats().drawCalls, before) << "behind the camera and far outside the view";
    Box("InFront", {0, 1, -6}, {1, 1, 1}, Color(1, 1, 1));
    renderer->RenderFrame(kW, kH);
    // Seen by the main camera and by the map camera above.
    EXPECT_EQ(renderer->lastStats().drawCalls, before + 2);
    // A line lowered onto the road from high above is still drawn where it lands.
    std::vector<Vector3> raised = line->GetPositions();
    for (Vector3& p : raised) p.y += 60.0f;
    line->SetPositions(raised);
    line->sharedMaterial()->SetFloat(GlRenderer::kLineLift, -60.0f);
    renderer->RenderFrame(kW, kH);
    EXPECT_EQ(renderer->lastStats().lines, 2);
}

// The GPU copy packs a mesh's lists: the picture stays the one the lists give. Each case moves the red box's
// colour from its material into the mesh, and the box looks the same: colours above one are not clipped,
// and a mesh past 65,536 vertices (16-bit indices) still draws its last ones.
TEST_F(GlRendererTest, AMeshLooksTheSameWhateverItsListsHold) {
    struct Case {
        const char* what;
        Color material, vertex;
        int unusedFirst;  // vertices before the box's own in the mesh
    };
    const Case cases[] = {
        {"colour in the vertices", Color(1, 1, 1), Color(0.9f, 0.35f, 0.15f), 0},
        {"vertex colour above one", Color(0.5f, 0.5f, 0.5f), Color(1.8f, 0.7f, 0.3f), 0},
        {"past 65,536 vertices", Color(1, 1, 1), Color(0.9f, 0.35f, 0.15f), 70000},
    };
    renderer->shadows = false;
    lamp->setEnabled(false);
    auto* shown = red->GetComponent<MeshRenderer>();
    shown->setSharedMaterial(std::make_shared<Material>("Plain", Color(0.9f, 0.35f, 0.15f)));
    const Vector3 front = red->transform().TransformPoint({0, 0, -1.0f});
    const Vector3 top = red->transform().TransformPoint({0.3f, 1.0f, 0.2f});
    renderer->RenderFrame(kW, kH);
    const std::vector<std::uint8_t> plain = renderer->ReadPixels();
    const auto box = Mesh::Box({2, 2, 2});
    for (const Case& c : cases) {
        auto mesh = std::make_shared<Mesh>("Packed");
        std::vector<Vector3> v(c.unusedFirst, Vector3{0, -50, 0});
        std::vector<Vector3> n(c.unusedFirst, Vector3::up());
        v.insert(v.end(), box->vertices().begin(), box->vertices().end());
        n.insert(n.end(), box->normals().begin(), box->normals().end());
        std::vector<int> t;
        for (int i : box->triangles()) t.push_back(i + c.unusedFirst);
        mesh->setVertices(v);
        mesh->setNormals(n);
        mesh->setColors(std::vector<Color>(v.size(), c.vertex));
        mesh->setTriangles(t);
        red->GetComponent<MeshFilter>()->setSharedMesh(mesh);
        shown->setSharedMaterial(std::make_shared<Material>("Tinted", c.material));
        renderer->RenderFrame(kW, kH);
        const std::vector<std::uint8_t> px = renderer->ReadPixels();
        for (const Vector3 at : {front, top}) {
            const Color want = FramePixel(plain, at), got = FramePixel(px, at);
            EXPECT_GT(want.r, 0.3f) << c.what << ": the box is seen there";
            EXPECT_NEAR(got.r, want.r, 1.5f / 255) << c.what;
            EXPECT_NEAR(got.g, want.g, 1.5f / 255) << c.what;
            EXPECT_NEAR(got.b, want.b, 1.5f / 255) << c.what;
        }
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlRendererTest, TheStillCityIsMergedAndItsShadowKeptWhileMovingThingsCastTheirsEachFrame) {
    auto map = minimap->targetTexture;
    auto mapPixel = [&](Vector3 world) {
        Vector3 s = minimap->WorldToScreenPoint(world);
        return map->GetPixel(static_cast<int>(s.x), map->height() - 1 - static_cast<int>(s.y));
    };
    renderer->RenderFrame(kW, kH);
    const int unmerged = renderer->lastStats().drawCalls;
    for (int i = 0; i <= StaticBatcher::kSettleFrames + 2; ++i) renderer->RenderFrame(kW, kH);
    EXPECT_EQ(renderer->lastStats().cityShadowBakes, 0) << "nothing changed: the city's map is kept";
    EXPECT_GT(renderer->lastStats().mergedDraws, 0);
    EXPECT_LT(renderer->lastStats().drawCalls, unmerged) << "the still boxes are drawn merged";
    EXPECT_LT(mapPixel({-4.3f, 0, 1.6f}).r, 0.7f * mapPixel({-4.3f, 0, 4}).r) << "the red box's shadow";

    // The red box drives off north: its shadow goes with it and leaves the ground it stood on lit.
    for (int i = 1; i <= 10; ++i) {
        red->transform().setPosition({-3, 1, 0.5f * static_cast<float>(i)});
        renderer->RenderFrame(kW, kH);
    }
    EXPECT_GT(renderer->lastStats().movingShadowPasses, 0);
    EXPECT_LT(mapPixel({-4.3f, 0, 6.6f}).r, 0.7f * mapPixel({-4.3f, 0, 9}).r) << "shadow at the new place";
    EXPECT_NEAR(mapPixel({-4.3f, 0, 1.6f}).r, mapPixel({-4.3f, 0, -2}).r, 0.05f) << "no shadow left behind";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlRendererTest, AFarViewLeavesOutTrianglesTooNarrowForAPixelWhileTheMapKeepsThem) {
    renderer->shadows = false;  // count the cameras' drawings only
    for (int i = 0; i <= StaticBatcher::kSettleFrames + 2; ++i) renderer->RenderFrame(kW, kH);
    const int before = renderer->lastStats().triangles;
    // The same kerb stone (0.1 m across, 12 triangles) near the camera, under the map, and 200 m ahead,
    // where a pixel spans about a metre.
    Box("NearKerb", {0, 0.01f, 2}, {8, 0.02f, 0.1f}, Color(1, 1, 1));
    Box("FarKerb", {0, 0.01f, 200}, {8, 0.02f, 0.1f}, Color(1, 1, 1));
    for (int i = 0; i <= StaticBatcher::kSettleFrames + 2; ++i) renderer->RenderFrame(kW, kH);
    EXPECT_GT(renderer->lastStats().mergedDraws, 0);
    // Of the near one, every face not turned away: its top and front in the view, all but its bottom in the
    // map (which looks straight down on its sides).
    EXPECT_EQ(renderer->lastStats().triangles - before, 2 * 2 + 10);
}

}  // namespace
