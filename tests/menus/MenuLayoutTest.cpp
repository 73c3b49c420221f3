// Every menu screen, with each of its panels open, on window shapes other than the one it is laid out for:
// whatever is drawn stays inside the window (a settings panel wider than an 800 x 600 window was cut off
// at both edges, the level tiles and the showroom's buttons ran off the sides).

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "MenuFixture.h"
#include "menus/VehicleSelection.h"
#include "platform/input/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "traffic/MoveVehicle.h"

namespace game {
namespace {

using namespace platform;

struct Shape {
    int width, height;
};

class MenuLayoutTest : public MenuTest, public ::testing::WithParamInterface<Shape> {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        Screen::SetSize(GetParam().width, GetParam().height);
        Camera::SetScreenSize(GetParam().width, GetParam().height);
    }
    void TearDown() override {
        Screen::Reset();
        Camera::SetScreenSize(1280, 720);
        MenuTest::TearDown();
    }

    // Opens every panel of the screen at once (being inside the window does not depend on what covers what)
    // and checks each drawn widget.
    void Check(int scene) {
        Open(scene);
        for (GameObject* g : GameObject::AllObjects())
            if (!g->isDestroyed() && !g->isTemplate() && g->tag() == "MenuPanel") g->SetActive(true);
        Frame();
        const Vector2 screen{static_cast<float>(GetParam().width), static_cast<float>(GetParam().height)};
        int drawn = 0;
        for (Canvas* c : Canvas::RootCanvasesInDrawOrder())
            for (GameObject* g : c->ObjectsInDrawOrder()) {
                auto* rt = g->GetComponent<RectTransform>();
                if (!rt || !g->GetComponent<Graphic>()) continue;
                const Rect r = rt->GetScreenRect(screen);
                const float e = 0.5f;
                const bool inside = r.x >= -e && r.y >= -e && r.x + r.width <= screen.x + e &&
                                    r.y + r.height <= screen.y + e;
                std::ostringstream where;
                where << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
                EXPECT_TRUE(inside) << "scene " << scene << ": " << g->name() << " " << where.str();
                ++drawn;
            }
        EXPECT_GT(drawn, 5) << "scene " << scene;
    }
};

TEST_P(MenuLayoutTest, EveryScreenAndPanelStaysInsideTheWindow) {
    for (int scene = 0; scene <= 4; ++scene) Check(scene);
}

// Each showroom bus, once it has rolled into its bay and the camera has come to it, is seen whole (a tall
// window cut the bus at its left edge).
TEST_P(MenuLayoutTest, EveryShowroomBusIsSeenWhole) {
    Open(3);
    const float aspect = static_cast<float>(GetParam().width) / static_cast<float>(GetParam().height);
    auto* screen = FindObjectOfType<VehicleSelection>();
    ASSERT_NE(screen, nullptr);
    for (std::size_t bus = 0; bus < screen->buses.size(); ++bus) {
        if (bus > 0) ASSERT_TRUE(Tap("Next"));
        Seconds(4.0f);
        Camera* camera = Camera::main();
        ASSERT_NE(camera, nullptr);
        Bounds seen;
        bool any = false;
        for (Renderer* r : screen->buses[bus]->gameObject()->GetComponentsInChildren<Renderer>()) {
            if (!r->enabled()) continue;
            if (any)
                seen.Encapsulate(r->bounds());
            else
                seen = r->bounds();
            any = true;
        }
        ASSERT_TRUE(any) << "bus " << bus;
        for (int corner = 0; corner < 8; ++corner) {
            const Vector3 lo = seen.min(), hi = seen.max();
            const Vector3 p{corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z};
            const Vector3 v = camera->WorldToViewportPoint(p, aspect);
            EXPECT_TRUE(v.z > 0.0f && v.x >= 0.0f && v.x <= 1.0f && v.y >= 0.0f && v.y <= 1.0f)
                << "bus " << bus << " corner " << corner << " at (" << v.x << ", " << v.y << ")";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, MenuLayoutTest, ::testing::Values(Shape{1280, 720}, Shape{800, 600}, Shape{720, 1280},
                                           Shape{1920, 1080}),
                         [](const ::testing::TestParamInfo<Shape>& i) {
                             return std::to_string(i.param.width) + "x" + std::to_string(i.param.height);
                         });

}  // namespace
}  // namespace game
