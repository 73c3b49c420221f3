/*
 * Drives MoveVehicle by hand, one Engine::Tick at a time, and checks its flags, its gathered time
 * and its position. The forward flag moves the object along its own axis at 2 units a second while
 * time grows; the back flag retraces the path while time shrinks. Each run clears its own flag at
 * the end.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/core/Core.h"
#include "traffic/MoveVehicle.h"

using namespace platform;

namespace game {
namespace {

// A quarter second is exact in binary, so travel times and distances come out exact.
constexpr float kFrame = 0.25f;

class MoveVehicleTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        GameObject* bus = GameObject::Create("Bus");
        bus->transform().setPosition({1, 0, 2});
        bus->transform().setRotation(Quaternion::Euler({0, 90, 0}));  // own forward is world +x
        move = bus->AddComponent<MoveVehicle>();
    }
    Vector3 Position() const { return move->transform().position(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Engine::Tick(kFrame);
    }
    MoveVehicle* move = nullptr;
};

// Seven frames make 1.75 s, so the run is still on; the eighth reaches 2 s and x goes from 1 to 5.
TEST_F(MoveVehicleTest, ForwardRunCoversFourUnitsAlongOwnAxisInTwoSeconds) {
    move->forward = true;
    Frames(7);
    EXPECT_TRUE(move->forward);
    Frames(1);
    EXPECT_FALSE(move->forward);
    EXPECT_FLOAT_EQ(move->time, 2.0f);
    EXPECT_NEAR(Position().x, 5.0f, 1e-4f);
    EXPECT_NEAR(Position().z, 2.0f, 1e-4f);

    Frames(3);  // nothing moves once the flag is cleared
    EXPECT_NEAR(Position().x, 5.0f, 1e-4f);
}

// 0.75 s at 2 units a second takes x from 1 to 2.5, and back needs the same three frames.
TEST_F(MoveVehicleTest, BackRunReturnsToTheStartOverTheGatheredTime) {
    move->forward = true;
    Frames(3);  // stopped by the caller after 0.75 s
    move->forward = false;
    ASSERT_NEAR(Position().x, 2.5f, 1e-4f);

    move->back = true;
    Frames(3);
    EXPECT_FALSE(move->back);
    EXPECT_LE(move->time, 0.0f);
    EXPECT_NEAR(Position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(Position().z, 2.0f, 1e-4f);
}

// Eight frames out and two back leave 1.5 s and x = 4. With both flags set neither changes; once
// forward is cleared, six frames use up the 1.5 s.
TEST_F(MoveVehicleTest, ForwardSetAgainDuringBackHoldsTheObjectUntilAFlagIsCleared) {
    move->forward = true;
    Frames(8);
    move->back = true;
    Frames(2);  // back at 1.5 s of travel
    const Vector3 held = Position();

    move->forward = true;
    Frames(4);
    EXPECT_TRUE(move->forward);
    EXPECT_TRUE(move->back);
    EXPECT_FLOAT_EQ(move->time, 1.5f);
    EXPECT_NEAR(Position().x, held.x, 1e-4f);

    move->forward = false;
    Frames(6);
    EXPECT_FALSE(move->back);
    EXPECT_NEAR(Position().x, 1.0f, 1e-4f);
}

// Uneven frames add up: 0.1 + 0.3 s is 0.4 s, or 0.8 units from x = 1.
TEST_F(MoveVehicleTest, FollowsTheFrameTime) {
    move->forward = true;
    Engine::Tick(0.1f);
    Engine::Tick(0.3f);
    EXPECT_NEAR(move->time, 0.4f, 1e-5f);
    EXPECT_NEAR(Position().x, 1.8f, 1e-4f);
}

}  // namespace
}  // namespace game
