// A walking figure swings its legs in step with the ground it covers, the two legs opposite, and settles
// when it stops; a jump is no step.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Core.h"
#include "city/StrideSwing.h"

using namespace platform;

namespace game {
namespace {

class StrideSwingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ProcessState::ResetAll();
        walker = GameObject::Create("Walker");
        left = GameObject::Create("LegL", &walker->transform());
        right = GameObject::Create("LegR", &walker->transform());
        stride = walker->AddComponent<StrideSwing>();
        stride->leftLeg = left;
        stride->rightLeg = right;
        Engine::Tick(kStep);
    }
    // Pitch of a leg about its hip, degrees.
    static float Pitch(GameObject* leg) {
        const Vector3 down = leg->transform().localRotation() * Vector3::down();
        return std::atan2(-down.z, -down.y) * Mathf::Rad2Deg;
    }
    // Walks along z at speed for seconds, returning the widest swing seen.
    float Walk(float speed, float seconds) {
        float widest = 0.0f;
        for (float t = 0; t < seconds; t += kStep) {
            walker->transform().setPosition(walker->transform().position() + Vector3{0, 0, speed * kStep});
            Engine::Tick(kStep);
            widest = std::max(widest, std::fabs(stride->swing()));
            EXPECT_NEAR(Pitch(left), -Pitch(right), 0.01f) << "the legs swing opposite";
        }
        return widest;
    }

    static constexpr float kStep = 0.02f;
    GameObject* walker = nullptr;
    GameObject* left = nullptr;
    GameObject* right = nullptr;
    StrideSwing* stride = nullptr;
};

TEST_F(StrideSwingTest, LegsSwingWhileWalkingAndSettleWhenStanding) {
    EXPECT_FLOAT_EQ(stride->swing(), 0.0f);
    const float widest = Walk(1.4f, 2.0f);
    EXPECT_GT(widest, stride->maxAngle * 0.8f);
    EXPECT_LE(widest, stride->maxAngle + 1e-3f);
    EXPECT_NEAR(std::fabs(Pitch(left)), std::fabs(stride->swing()), 0.1f);

    // Standing still, the swing dies away within its settle time.
    for (float t = 0; t < stride->settleTime + 0.1f; t += kStep) Engine::Tick(kStep);
    EXPECT_NEAR(stride->swing(), 0.0f, 1e-4f);
    EXPECT_NEAR(Pitch(left), 0.0f, 1e-3f);
}

TEST_F(StrideSwingTest, StepsKeepPaceWithTheGroundCovered) {
    // Twice the speed, twice the steps in the same time: count the swings' sign changes.
    auto crossings = [&](float speed) {
        int count = 0;
        float last = 0.0f;
        for (float t = 0; t < 3.0f; t += kStep) {
            walker->transform().setPosition(walker->transform().position() + Vector3{speed * kStep, 0, 0});
            Engine::Tick(kStep);
            if (last * stride->swing() < 0.0f) ++count;
            if (stride->swing() != 0.0f) last = stride->swing();
        }
        return count;
    };
    const int slow = crossings(1.0f);
    const int fast = crossings(2.0f);
    EXPECT_GE(slow, 3);
    EXPECT_NEAR(static_cast<float>(fast), 2.0f * static_cast<float>(slow), 2.0f);

    // A jump of many metres in one frame (a figure put somewhere else) is not walking.
    for (float t = 0; t < 1.0f; t += kStep) Engine::Tick(kStep);
    walker->transform().setPosition(walker->transform().position() + Vector3{30, 0, 0});
    Engine::Tick(kStep);
    EXPECT_NEAR(stride->swing(), 0.0f, 1e-4f);
}

}  // namespace
}  // namespace game
