#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/core/Core.h"
#include "traffic/destroyAfter.h"

using namespace platform;

namespace game {
namespace {

struct LifetimeCase {
    float destroyTime;
    float frame;
    int framesAlive;  // frames after which the object still exists; the next one removes it
};

class DestroyAfterTest : public GameTest, public ::testing::WithParamInterface<LifetimeCase> {};

TEST_P(DestroyAfterTest, RemovesItsObjectOnceTheTimeIsReached) {
    const LifetimeCase& c = GetParam();
    Ref<GameObject> effect = GameObject::Create("Effect");
    auto* d = effect->AddComponent<destroyAfter>();
    d->destroyTime = c.destroyTime;

    for (int i = 0; i < c.framesAlive; ++i) Engine::Tick(c.frame);
    ASSERT_TRUE(effect) << "removed before " << c.framesAlive << " frames";
    Engine::Tick(c.frame);
    EXPECT_FALSE(effect);
}

INSTANTIATE_TEST_SUITE_P(Lifetimes, DestroyAfterTest,
                         ::testing::Values(LifetimeCase{0.0f, 0.02f, 0},   // first frame
                                           LifetimeCase{5.0f, 0.25f, 19},  // default, exactly on time
                                           LifetimeCase{1.0f, 0.3f, 3}));  // first frame past the time

TEST(DestroyAfterDefaults, FiveSecondsFromZero) {
    destroyAfter d;
    EXPECT_FLOAT_EQ(d.destroyTime, 5.0f);
    EXPECT_FLOAT_EQ(d.timer, 0.0f);
}

}  // namespace
}  // namespace game
