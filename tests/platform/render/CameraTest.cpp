/*
 * Checks matrix construction and inversion, the projection depth range, and the camera's mapping
 * between world and screen. Matrix tests compare against a Transform or known points; camera tests
 * place a Camera on an object, project points and, in the round trip, map them back. The last test
 * covers how the main camera is chosen and cameras are listed, which depends on tags, enabled
 * state and active objects.
 */
#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "platform/render/Camera.h"
#include "platform/render/Matrix4x4.h"

namespace {

using namespace platform;

void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

void ExpectIdentity(const Matrix4x4& m, float tol = 1e-4f) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(m(r, c), r == c ? 1.0f : 0.0f, tol) << r << "," << c;
}

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override { ProcessState::ResetAll(); }
};

TEST_F(CameraTest, MatrixTrsMatchesTheTransformAndInverts) {
    GameObject* parent = GameObject::Create("Parent");
    parent->transform().setPosition({3, -1, 7});
    parent->transform().setRotation(Quaternion::Euler(10, 250, -30));
    parent->transform().setLocalScale({2, 0.5f, 3});
    const Transform& t = parent->transform();
    // Parent is a root object, so lossyScale is its own scale and one TRS reproduces the
    // transform; under a rotated, unevenly scaled parent the two could differ.
    Matrix4x4 m = Matrix4x4::TRS(t.position(), t.rotation(), t.lossyScale());
    for (Vector3 p : {Vector3{0, 0, 0}, Vector3{1, 2, 3}, Vector3{-4, 0.5f, 9}})
        ExpectNear(m.MultiplyPoint3x4(p), t.TransformPoint(p));
    ExpectIdentity(m * m.inverse());
    ExpectIdentity(m.inverse() * m);
    EXPECT_NEAR(m.determinant(), 3.0f, 1e-3f);  // 2 * 0.5 * 3: rotation keeps volume

    Matrix4x4 proj = Matrix4x4::Perspective(60, 1.5f, 0.3f, 500);
    ExpectIdentity(proj * proj.inverse());
    EXPECT_EQ(Matrix4x4::Scale({1, 0, 1}).inverse(), Matrix4x4()) << "singular reads as zero";

    Matrix4x4 look = Matrix4x4::LookAt({0, 5, 0}, {0, 5, 10});
    ExpectNear(look.MultiplyVector(Vector3::forward()), Vector3::forward());
    // LookAt gives the placement of the viewer, not a view matrix, so its position is the eye
    // itself.
    ExpectNear(look.GetPosition(), {0, 5, 0});
}

TEST_F(CameraTest, ProjectionsMapTheClipPlanesToDepthMinusOneAndOne) {
    Matrix4x4 p = Matrix4x4::Perspective(60, 2, 0.5f, 100);
    // The projection looks down -Z, hence the negative z for points in front; MultiplyPoint
    // includes the divide by w that brings the near plane to -1.
    EXPECT_NEAR(p.MultiplyPoint({0, 0, -0.5f}).z, -1.0f, 1e-4f);
    EXPECT_NEAR(p.MultiplyPoint({0, 0, -100}).z, 1.0f, 1e-4f);
    Matrix4x4 o = Matrix4x4::Ortho(-4, 4, -2, 2, 1, 50);
    ExpectNear(o.MultiplyPoint({4, 2, -1}), {1, 1, -1}, 1e-4f);
    ExpectNear(o.MultiplyPoint({-4, -2, -50}), {-1, -1, 1}, 1e-4f);
}

TEST_F(CameraTest, WorldAndScreenRoundTrip) {
    GameObject* g = GameObject::Create("Cam");
    auto* cam = g->AddComponent<Camera>();
    g->transform().setPosition({10, 20, -5});
    g->transform().setRotation(Quaternion::Euler(25, 40, 0));
    // On an 800 x 600 screen this rect covers x from 800 * 0.25 = 200 to 600 and the full height,
    // so its centre is (400, 300).
    cam->rect = {0.25f, 0.0f, 0.5f, 1.0f};

    for (bool ortho : {false, true}) {
        cam->orthographic = ortho;
        cam->orthographicSize = 30;
        for (Vector3 world : {Vector3{12, 18, 20}, Vector3{40, 0, 30}, Vector3{0, 25, 10}}) {
            Vector3 s = cam->WorldToScreenPoint(world, 800, 600);
            // s.z keeps the depth along the view; without it the pixel alone could not be turned
            // back into one point.
            ExpectNear(cam->ScreenToWorldPoint(s, 800, 600), world, 2e-3f);
            Ray r = cam->ScreenPointToRay(s, 800, 600);
            // With a unit direction the dot product is how far along the ray its nearest point to
            // world lies; landing back on world shows that the ray passes through it.
            float along = Vector3::Dot(world - r.origin, r.direction);
            ExpectNear(r.GetPoint(along), world, 2e-3f);
        }
    }
    // The centre of the camera's rect is straight ahead, at the given distance.
    cam->orthographic = false;
    ExpectNear(cam->ScreenToWorldPoint({400, 300, 8}, 800, 600),
               g->transform().position() + g->transform().forward() * 8);
    Vector3 ahead =
        cam->WorldToScreenPoint(g->transform().position() + g->transform().forward() * 3, 800, 600);
    ExpectNear(ahead, {400, 300, 3});
    // Right and up on screen are the camera's right and up.
    Vector3 rightUp = cam->WorldToScreenPoint(g->transform().position() + g->transform().forward() * 5 +
                                                  g->transform().right() + g->transform().up(),
                                              800, 600);
    EXPECT_GT(rightUp.x, 400);
    EXPECT_GT(rightUp.y, 300);
    EXPECT_LT(cam->WorldToScreenPoint(g->transform().position() - g->transform().forward(), 800, 600).z, 0)
        << "behind the camera";
}

TEST_F(CameraTest, TopDownOrthographicMinimapCamera) {
    GameObject* g = GameObject::Create("MinimapCamera");
    auto* cam = g->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 50;
    cam->targetTexture = Texture::CreateRenderTarget("Minimap", 256, 256);
    g->transform().setPosition({100, 200, 100});
    // Pitching by 90 degrees turns forward from +Z to straight down, and up from +Y to +Z.
    g->transform().setRotation(Quaternion::Euler(90, 0, 0));
    EXPECT_EQ(cam->pixelWidth(), 256);
    // North (+Z) is up on the map, east (+X) is right; 50 m from the centre is the edge.
    ExpectNear(cam->WorldToScreenPoint({100, 0, 150}), {128, 256, 200});
    // The half height of 50 m fills 128 pixels, so 50 m east lands at 128 + 128 = 256; the depth
    // is 200 - 3 = 197.
    ExpectNear(cam->WorldToScreenPoint({150, 3, 100}), {256, 128, 197});
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    GameObject* untagged = GameObject::Create("Other");
    untagged->AddComponent<Camera>()->depth = -1;
    GameObject* first = GameObject::Create("First");
    first->setTag("MainCamera");
    auto* c1 = first->AddComponent<Camera>();
    GameObject* second = GameObject::Create("Second");
    second->setTag("MainCamera");
    auto* c2 = second->AddComponent<Camera>();
    c2->depth = 5;
    // c2's depth of 5 does not let it displace c1.
    EXPECT_EQ(Camera::main(), c1);
    c1->setEnabled(false);
    EXPECT_EQ(Camera::main(), c2);
    c1->setEnabled(true);
    first->SetActive(false);
    EXPECT_EQ(Camera::main(), c2);
    auto all = Camera::allCameras();
    // Untagged cameras are listed too; c1 is missing because its object is inactive.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], untagged->GetComponent<Camera>());
    EXPECT_EQ(all[1], c2);

    Camera::SetScreenSize(1920, 1080);
    // Without a target texture the camera takes the screen's size.
    EXPECT_EQ(c2->pixelHeight(), 1080);
    ProcessState::ResetAll();
    EXPECT_EQ(Camera::screenWidth(), 1280);
}

}  // namespace
