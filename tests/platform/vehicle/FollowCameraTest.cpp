/*
 * Checks the camera's Fixed, SmoothFollow and Orbit modes against positions worked out by hand
 * from one target and one set of distances. Each test picks a mode, ticks the engine so that the
 * camera moves, and compares the resulting transform. Changes to the target or to the camera's
 * settings therefore show only after another tick.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Core.h"
#include "platform/vehicle/FollowCamera.h"

using namespace platform;

namespace {

// Compares each axis by itself, so a failure names the axis that is off.
void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

class FollowCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        ProcessState::ResetAll();
        target = GameObject::Create("Target");
        // A yaw of 90 degrees faces +X, so behind the target means toward -X.
        target->transform().SetPositionAndRotation({10, 0, 20}, Quaternion::Euler(0, 90, 0));
        cam = GameObject::Create("Camera")->AddComponent<FollowCamera>();
        cam->target = target;
        cam->distance = 10.0f;
        cam->height = 4.0f;
        // With no look-at offset the camera aims at the target's origin, which keeps the expected
        // directions simple.
        cam->lookAtHeight = 0.0f;
    }
    Transform& camT() { return cam->transform(); }
    GameObject* target = nullptr;
    FollowCamera* cam = nullptr;
};

TEST_F(FollowCameraTest, FixedTakesThePointOrElseTheTarget) {
    cam->mode = FollowCamera::Fixed;
    Engine::Tick(0.02f);
    ExpectNear(camT().position(), {10, 0, 20});
    EXPECT_LT(Quaternion::Angle(camT().rotation(), target->transform().rotation()), 0.01f);

    // Once a point is set it takes precedence over the target, which stays assigned.
    GameObject* point = GameObject::Create("Point");
    point->transform().SetPositionAndRotation({1, 2, 3}, Quaternion::Euler(10, 30, 0));
    cam->fixedPosition = point;
    Engine::Tick(0.02f);
    ExpectNear(camT().position(), {1, 2, 3});
    EXPECT_LT(Quaternion::Angle(camT().rotation(), point->transform().rotation()), 0.01f);
}

TEST_F(FollowCameraTest, SmoothFollowTrailsAndSwingsRoundByAFixedFraction) {
    cam->mode = FollowCamera::SmoothFollow;
    cam->rotationDamping = 0.1f;
    Engine::Tick(0.02f);
    // Target faces +X: the camera sits 10 m behind it (toward -X) and 4 m up, looking at it.
    ExpectNear(camT().position(), {0, 4, 20});
    // From (0, 4, 20) to the target at (10, 0, 20) is (10, -4, 0).
    ExpectNear(camT().forward(), Vector3(10, -4, 0).normalized());

    // The target turns to face +Z: one frame closes a tenth of the 90 degree gap.
    target->transform().setRotation(Quaternion::Euler(0, 0, 0));
    Engine::Tick(0.02f);
    const Vector3 off = camT().position() - Vector3(10, 0, 20);
    // Negating the offset gives the direction from camera to target, whose yaw is 90 - 0.1 x 90 =
    // 81 degrees.
    EXPECT_NEAR(std::atan2(-off.x, -off.z) * Mathf::Rad2Deg, 81.0f, 0.05f);
    // Each frame leaves nine tenths of the gap, so after 200 frames far less than a thousandth of
    // a degree remains.
    Engine::RunFrames(200, 0.02f);
    ExpectNear(camT().position(), {10, 4, 10}, 0.01f);

    // Distance and height apply from the next frame on.
    cam->distance = 6.0f;
    Engine::Tick(0.02f);
    // Distance is not damped: a single frame puts the camera at 20 - 6 = 14.
    EXPECT_NEAR(camT().position().z, 14.0f, 1e-3f);
}

TEST_F(FollowCameraTest, OrbitFollowsDragsWithinItsLimits) {
    cam->mode = FollowCamera::Orbit;
    cam->minVerticalAngle = 5.0f;
    cam->maxVerticalAngle = 60.0f;
    cam->minDistance = 7.5f;
    cam->maxDistance = 15.0f;
    cam->orbitSensitivity = 0.5f;
    Engine::Tick(0.02f);
    EXPECT_NEAR(cam->orbitYaw(), 90.0f, 0.01f);  // starts behind the target

    cam->OrbitDrag({60, 0});  // 30 degrees to the right
    Engine::Tick(0.02f);
    EXPECT_NEAR(cam->orbitYaw(), 120.0f, 0.01f);
    EXPECT_NEAR(Vector3::Distance(camT().position(), {10, 0, 20}), 10.0f, 1e-3f);
    ExpectNear(camT().forward(), (Vector3(10, 0, 20) - camT().position()).normalized());

    cam->OrbitDrag({0, 1000});
    // A drag of 1000 would be 500 degrees at this sensitivity. The limit already holds when the
    // pitch is read back, with no tick between.
    EXPECT_FLOAT_EQ(cam->orbitPitch(), 60.0f);
    cam->OrbitDrag({0, -1000});
    EXPECT_FLOAT_EQ(cam->orbitPitch(), 5.0f);
    Engine::Tick(0.02f);
    // At the lowest pitch the camera's height is 10 x sin 5 degrees, about 0.87.
    EXPECT_NEAR(camT().position().y, 10.0f * std::sin(5.0f * Mathf::Deg2Rad), 1e-3f);

    cam->distance = 40.0f;  // the range stays within the orbit limits
    Engine::Tick(0.02f);
    EXPECT_NEAR(Vector3::Distance(camT().position(), {10, 0, 20}), 15.0f, 1e-3f);
    cam->distance = 1.0f;
    Engine::Tick(0.02f);
    EXPECT_NEAR(Vector3::Distance(camT().position(), {10, 0, 20}), 7.5f, 1e-3f);
}

TEST_F(FollowCameraTest, SwitchedOffItLeavesTheTransformAlone) {
    Engine::Tick(0.02f);
    cam->setEnabled(false);
    // Camera and target are both moved by hand, so any update that still ran would pull the camera
    // away from here.
    camT().setPosition({-5, 1, -5});
    target->transform().setPosition({50, 0, 50});
    Engine::RunFrames(5, 0.02f);
    ExpectNear(camT().position(), {-5, 1, -5});
}

}  // namespace
