// Every bus as its driver sees it: from the seat the road shows through the windscreen over the
// dashboard, with the instruments and the cabin display in view below it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "TestSupport.h"
#include "platform/core/Core.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/ui/RectTransform.h"
#include "scenes/BusBuilder.h"
#include "loaders/GameContent.h"

using namespace platform;

namespace game {
namespace {

class BusBuilderTest : public GameTest {
protected:
    GameObject* Bus(int i) {
        BusBuilder::Options o;
        o.lamps = BusBuilder::LampMaterials::Make();
        o.colour = ShippedContent().vehicles.colours[static_cast<std::size_t>(i)];
        return BusBuilder::Build(ShippedContent().vehicles.figures.vehicles[static_cast<std::size_t>(i)], i, o,
                                 nullptr);
    }
};

constexpr int kW = 1280, kH = 720;

TEST_F(BusBuilderTest, FromTheDriversSeatTheRoadTheInstrumentsAndTheDisplayAreInView) {
    const int count = static_cast<int>(ShippedContent().vehicles.figures.vehicles.size());
    ASSERT_GE(count, 7);
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE("vehicle " + std::to_string(i));
        GameObject* bus = Bus(i);
        Transform* eye = bus->transform().Find("CameraView/Cabin");
        ASSERT_NE(eye, nullptr);
        // The main camera as the cabin view places it: at the eye, looking straight ahead.
        GameObject* view = GameObject::Create("View");
        view->transform().SetPositionAndRotation(eye->position(), bus->transform().rotation());
        const Camera* camera = view->AddComponent<Camera>();
        const auto onScreen = [&](Vector3 world, const char* what) {
            const Vector3 s = camera->WorldToScreenPoint(world, kW, kH);
            EXPECT_GT(s.z, camera->nearClipPlane) << what;
            EXPECT_GT(s.x, 0.0f) << what;
            EXPECT_LT(s.x, static_cast<float>(kW)) << what;
            EXPECT_GT(s.y, 0.0f) << what;
            EXPECT_LT(s.y, static_cast<float>(kH)) << what;
            return s;
        };

        // The display: every corner of its panel on screen, hanging at the top left of the windscreen, over
        // the buildings rather than the road, left of the middle and below the top edge where the clock sits
        // (the HUD's columns and bottom row keep clear of it: HudLayoutTest).
        Transform* display = bus->transform().Find("InsideView/CabinDisplay");
        ASSERT_NE(display, nullptr);
        const auto* rect = display->gameObject()->GetComponent<RectTransform>();
        ASSERT_NE(rect, nullptr);
        const Vector2 size = rect->sizeDelta, pivot = rect->pivot;
        for (float u : {0.0f, 1.0f})
            for (float v : {0.0f, 1.0f}) {
                const Vector3 corner{(u - pivot.x) * size.x, (v - pivot.y) * size.y, 0.0f};
                const Vector3 s = onScreen(display->TransformPoint(corner), "display corner");
                EXPECT_GT(s.y, kH * 0.5f);
                EXPECT_LT(s.y, kH * 0.85f);
                EXPECT_LT(s.x, kW * 0.5f);
            }

        // The instruments' needles, below the middle of the view.
        for (const char* needle : {"InsideView/Dashboard/SpeedNeedle", "InsideView/Dashboard/RpmNeedle"}) {
            Transform* n = bus->transform().Find(needle);
            ASSERT_NE(n, nullptr) << needle;
            EXPECT_LT(onScreen(n->position(), needle).y, kH * 0.5f);
        }

        // The road 15 m ahead shows over the dashboard straight ahead of the driver.
        const Vector3 road = eye->position() + bus->transform().forward() * 15.0f;
        const float roadY = onScreen({road.x, 0.0f, road.z}, "road ahead").y;
        Transform* cabin = bus->transform().Find("InsideView/Cabin");
        ASSERT_NE(cabin, nullptr);
        const auto mesh = cabin->gameObject()->GetComponent<MeshFilter>()->sharedMesh();
        float dashY = -1.0f;
        for (const Vector3& v : mesh->vertices()) {
            const Vector3 w = cabin->TransformPoint(v);
            const Vector3 local = eye->InverseTransformPoint(w);
            // Straight ahead and a little to the left, below the eye (the display hangs above it).
            if (local.x > -0.3f && local.x < 0.0f && local.y < 0.0f && local.z > 0.0f)
                dashY = std::max(dashY, camera->WorldToScreenPoint(w, kW, kH).y);
        }
        EXPECT_GT(dashY, 0.0f) << "the dashboard shows";
        EXPECT_GT(roadY, dashY + 10.0f) << "the road shows over it";
        view->SetActive(false);
        DestroyImmediate(bus);
        DestroyImmediate(view);
    }
}

}  // namespace
}  // namespace game
