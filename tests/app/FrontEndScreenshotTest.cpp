// The program's window run on the test level writes a screenshot with both the 3D view and the HUD in it:
// the street scene has many colours, the driving controls show in their own colours at their rectangles,
// the clock's digits and the map's picture are drawn, and a panel opened over the controls is drawn over
// them (what is hit first is drawn on top). Runs on the virtual display the test script provides.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "app/CommandLine.h"
#include "app/FrontEndOptions.h"
#include "app/ScriptRunner.h"
#include "app/WindowedRun.h"
#include "platform/core/Core.h"
#include "platform/input/Screen.h"
#include "platform/ui/UI.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace game {
namespace {

using namespace platform;

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    // Pixel at screen point (x right, y up from the bottom), as widgets place themselves.
    Color At(float x, float y) const {
        const int px = std::clamp(static_cast<int>(x), 0, width - 1);
        const int py = std::clamp(height - 1 - static_cast<int>(y), 0, height - 1);
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(py) * width + px) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f};
    }
    // Distinct colours (16 levels a channel) in a rectangle given top-down in pixels.
    std::size_t Colours(int x0, int y0, int x1, int y1) const {
        std::set<int> seen;
        for (int y = y0; y < y1; y += 2)
            for (int x = x0; x < x1; x += 2) {
                const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
                seen.insert((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4));
            }
        return seen.size();
    }
};

class FrontEndScreenshotTest : public GameTest {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: the window is not tried";
        GameTest::SetUp();
    }

    // Plays script on the test level in the window and captures the frame at `at` seconds.
    Picture Shoot(const std::string& script, double at) {
        const std::string scriptFile = (TempDir() / "script.txt").string();
        const std::string shot = (TempDir() / "shot.png").string();
        std::ofstream(scriptFile) << script;
        CommandLine line;
        line.testLevel = true;
        line.maxSpeed = true;
        line.script = scriptFile;
        FrontEndOptions window;
        window.screenshot = shot;
        window.at = at;
        std::ostringstream out, err;
        EXPECT_EQ(WindowedRun::Run(line, window, out, err), 0) << err.str();
        Picture p;
        int n = 0;
        if (stbi_uc* px = stbi_load(shot.c_str(), &p.width, &p.height, &n, 4)) {
            p.rgba.assign(px, px + static_cast<std::size_t>(p.width) * p.height * 4);
            stbi_image_free(px);
        }
        return p;
    }

    // The point of widget `name` at (fx, fy) of its rectangle, measured from its lower-left corner.
    static Vector2 PointOf(const std::string& name, float fx, float fy) {
        GameObject* g = ScriptRunner::FindWidget(name);
        EXPECT_NE(g, nullptr) << name;
        if (!g) return {};
        const Rect r = g->GetComponent<RectTransform>()->GetScreenRect(Screen::size());
        return {r.x + r.width * fx, r.y + r.height * fy};
    }
    static Color ImageColour(const std::string& name) {
        GameObject* g = ScriptRunner::FindWidget(name);
        return g && g->GetComponent<Image>() ? g->GetComponent<Image>()->color : Color{};
    }
};

void ExpectNear(Color got, Color want, float tolerance, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, tolerance) << what;
    EXPECT_NEAR(got.g, want.g, tolerance) << what;
    EXPECT_NEAR(got.b, want.b, tolerance) << what;
}

constexpr const char* kEngineOn =
    "wait 0.5\n"
    "tap Engine\n"
    "wait 3.5\n";

TEST_F(FrontEndScreenshotTest, TheFrameShowsTheStreetAndTheDrivingScreen) {
    const Picture p = Shoot(kEngineOn, 4.0);
    ASSERT_EQ(p.width, 1280);
    ASSERT_EQ(p.height, 720);

    // The street ahead, between the controls: road, kerbs, buildings, sky, the bus.
    EXPECT_GE(p.Colours(420, 140, 860, 420), 12u);

    // Pedals in their own colours (below their highlight and beside their ribs).
    for (const char* pedal : {"Accelerator", "Brake"}) {
        const Vector2 at = PointOf(pedal, 0.1f, 0.4f);
        ExpectNear(p.At(at.x, at.y), ImageColour(pedal), 0.05f, pedal);
    }

    // The clock's digits: light pixels on its dark plate.
    const Vector2 lo = PointOf("TimerPanel", 0.2f, 0.25f), hi = PointOf("TimerPanel", 0.8f, 0.75f);
    int light = 0, dark = 0;
    for (float y = lo.y; y < hi.y; y += 1.0f)
        for (float x = lo.x; x < hi.x; x += 1.0f) {
            const Color c = p.At(x, y);
            if (c.r > 0.85f && c.g > 0.85f && c.b > 0.85f) ++light;
            if (c.r < 0.25f && c.g < 0.25f && c.b < 0.25f) ++dark;
        }
    EXPECT_GT(light, 200) << "no digits drawn";
    EXPECT_GT(dark, 1000) << "no plate drawn";

    // The map shows its top-down picture, not a flat plate.
    const Vector2 m0 = PointOf("Minimap", 0.1f, 0.9f), m1 = PointOf("Minimap", 0.9f, 0.1f);
    EXPECT_GE(p.Colours(static_cast<int>(m0.x), p.height - static_cast<int>(m0.y), static_cast<int>(m1.x),
                        p.height - static_cast<int>(m1.y)),
              5u);
}

TEST_F(FrontEndScreenshotTest, APanelIsDrawnOverTheControlsItCovers) {
    const Picture p = Shoot(std::string(kEngineOn) + "tap Pause\nwait 0.5\n", 4.5);
    ASSERT_EQ(p.width, 1280);
    const Vector2 resume = PointOf("Resume", 0.1f, 0.4f);
    ExpectNear(p.At(resume.x, resume.y), ImageColour("Resume"), 0.05f, "Resume");
    // The pedal shows through the panel's shade only.
    GameObject* panel = ScriptRunner::FindWidget("PausePanel");
    ASSERT_NE(panel, nullptr);
    const float shade = panel->GetComponent<Image>()->color.a;
    const Color pedal = ImageColour("Accelerator");
    const Vector2 at = PointOf("Accelerator", 0.88f, 0.4f);
    ExpectNear(p.At(at.x, at.y), {pedal.r * (1 - shade), pedal.g * (1 - shade), pedal.b * (1 - shade)}, 0.05f,
               "Accelerator under the shade");
}

}  // namespace
}  // namespace game
