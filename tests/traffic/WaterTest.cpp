/*
 * Steps the engine clock by hand and checks that the x texture offset of the water's material
 * equals clock time times scroll_speed, with y left at zero. MakeWater has to come before Offset,
 * which reads through the renderer pointer it stores.
 */
#include <gtest/gtest.h>

#include <memory>

#include "TestSupport.h"
#include "platform/core/Core.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "traffic/Water.h"

using namespace platform;

namespace game {
namespace {

class WaterTest : public GameTest {
protected:
    Water* MakeWater(float speed) {
        GameObject* g = GameObject::Create("Water");
        renderer = g->AddComponent<MeshRenderer>();
        renderer->setSharedMaterial(std::make_shared<Material>("River"));
        Water* w = g->AddComponent<Water>();
        w->scroll_speed = speed;
        return w;
    }
    Vector2 Offset() { return renderer->material()->mainTextureOffset(); }
    MeshRenderer* renderer = nullptr;
};

TEST_F(WaterTest, OffsetFollowsTheClockNotTheFrameCount) {
    struct Run {
        float frame;
        int frames;
    };
    // The same second reached with different frame rates gives the same offset.
    for (Run run : {Run{0.25f, 4}, Run{0.125f, 8}, Run{1.0f / 32.0f, 32}}) {
        SCOPED_TRACE(run.frame);
        // Each pass needs the clock back at zero: 4 x 0.25, 8 x 0.125 and 32 x 1/32 all make
        // exactly 1 s, so the offset is 1 x 0.5.
        ResetProcessState();
        Water* w = MakeWater(0.5f);
        for (int i = 0; i < run.frames; ++i) Engine::Tick(run.frame);
        // MakeWater never assigns rend, so the component must have found the renderer itself.
        EXPECT_EQ(w->rend.get(), renderer);
        EXPECT_NEAR(Offset().x, 0.5f, 1e-6f);
        EXPECT_FLOAT_EQ(Offset().y, 0.0f);
    }
}

TEST_F(WaterTest, OffsetIsTimeSinceLaunchTimesSpeed) {
    Engine::RunSeconds(3.0f, 0.25f);  // the water arrives late: the clock, not its own age, counts
    MakeWater(-0.2f);
    Engine::Tick(0.25f);
    EXPECT_NEAR(Offset().x, Time::time() * -0.2f, 1e-6f);
    // 3 s before the water exists plus one 0.25 s frame gives 3.25 x -0.2 = -0.65; counting from
    // its creation would give only about -0.05.
    EXPECT_NEAR(Offset().x, -0.65f, 1e-5f);
}

TEST_F(WaterTest, SurfaceWithoutRendererIsLeftAlone) {
    Water* w = GameObject::Create("Water")->AddComponent<Water>();
    w->scroll_speed = 1.0f;
    // With no renderer on the object, rend must stay empty and repeated frames must run without
    // it.
    Engine::RunFrames(3, 0.02f);
    EXPECT_FALSE(w->rend);
}

}  // namespace
}  // namespace game
