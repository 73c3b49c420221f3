/*
 * Checks raycasts, sphere overlaps, mesh colliders and layer filtering on small scenes built in
 * code. The fixture resets the process state before each test; a test then places objects with
 * MakeBox, MakeGround or by hand. Queries may run straight after placement, while falls, landings
 * and trigger callbacks need Step first. Results are read from query hits, object positions, the
 * Debug log and the ContactLog that MakeBox attaches.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PhysicsTestScene.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"

namespace {

using namespace platform;
using namespace physics_test;

class PhysicsQueries : public testing::Test {
protected:
    void SetUp() override { ProcessState::ResetAll(); }
    // These lookups run while the fixture is constructed, before SetUp resets the state, so the
    // tests rely on layer numbers staying the same across ResetAll.
    const int road = Layers::NameToLayer("Road");
    const int passenger = Layers::NameToLayer("Passenger");
    const int player = Layers::NameToLayer("Player");
    const int obstacle = Layers::NameToLayer("Obstacle");
};

TEST_F(PhysicsQueries, RaycastFindsTheClosestColliderOnItsMask) {
    MakeGround(road);
    // Made this frame, never stepped: the query brings physics up to date itself.
    GameObject* crate = MakeBox("Crate", {0, 1, 0}, {1, 1, 1}, Kind::Static, obstacle);
    crate->transform().setLocalScale({2, 2, 2});           // top at y = 2
    MakeBox("Zone", {0, 3, 0}, {1, 1, 1}, Kind::Trigger);  // top at y = 3.5

    struct Case {
        const char* name;
        float maxDistance;
        int mask;
        bool triggers;
        const char* expected;  // nullptr: no hit
        float distance;
    };
    const int all = Physics::AllLayers;
    // Expected distances are the ray's start height minus the top it meets: 10 - 3.5 = 6.5 for
    // Zone, 10 - 2 = 8 for Crate, 10 - 0 = 10 for Ground. The 7.5 m ray stops half a metre short
    // of Crate.
    const Case cases[] = {
        {"everything", 100, all, true, "Zone", 6.5f},
        {"no triggers", 100, all, false, "Crate", 8.0f},
        {"road only", 100, 1 << road, true, "Ground", 10.0f},
        {"other layers", 100, 1 << passenger, true, nullptr, 0},
        {"too short", 7.5f, all, false, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        // The direction is 3 long while the expected distances are in metres, so this also holds
        // Raycast to normalising it.
        const bool struck = Physics::Raycast({0, 10, 0}, {0, -3, 0}, c.maxDistance, c.mask, hit, c.triggers);
        ASSERT_EQ(struck, c.expected != nullptr);
        if (!struck) continue;
        EXPECT_EQ(hit.collider->gameObject()->name(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.point.y, 10.0f - c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    }
    // A ray that starts inside a collider passes out of it.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, -1, 0}, 100, all, hit, false));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Ground");

    // The sphere reaches from x = 0.9 past Crate's side at x = 1. Its lowest point is y = 0.5,
    // above Ground, and its highest 1.5, below Zone's bottom at 2.5, so exactly one collider
    // answers.
    const std::vector<Collider*> near = Physics::OverlapSphere({1.4f, 1, 0}, 0.5f);
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(near[0]->gameObject()->name(), "Crate");
}

TEST_F(PhysicsQueries, RayOnABodyNamesTheChildColliderItStruck) {
    GameObject* bus = MakeBox("Bus", {0, 1, 0}, {2, 1, 4}, Kind::Dynamic);
    bus->GetComponent<Rigidbody>()->setUseGravity(false);
    GameObject* roof = GameObject::Create("Roof", &bus->transform());
    roof->transform().setLocalPosition({0, 1, 0});
    roof->AddComponent<SphereCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 100, Physics::AllLayers, hit));
    EXPECT_EQ(hit.collider, roof->GetComponent<Collider>());
    EXPECT_NEAR(hit.point.y, 2.5f, 1e-3f);
    // The bus spans y = 0.5 to 1.5 and the sphere starts at 1.5, so at y = 1 the ray passes below
    // the sphere and meets the bus's own box.
    ASSERT_TRUE(Physics::Raycast({0, 1, 10}, {0, 0, -1}, 100, Physics::AllLayers, hit));
    EXPECT_EQ(hit.collider, bus->GetComponent<Collider>());
    EXPECT_EQ(hit.collider->attachedRigidbody(), bus->GetComponent<Rigidbody>());
    // The last argument leaves out a whole body, child colliders included: with the bus skipped,
    // nothing is left to hit.
    EXPECT_FALSE(PhysicsWorld::Get().Raycast({0, 10, 0}, {0, -1, 0}, 100, Physics::AllLayers, hit, true,
                                             bus->GetComponent<Rigidbody>()));
}

TEST_F(PhysicsQueries, MeshSurfaceFollowsScaleAndRejectsBadIndices) {
    // A 2 m road tile of two triangles, stretched to 20 m and lifted to y = 1.
    GameObject* road = GameObject::Create("Road");
    road->transform().setPosition({0, 1, 0});
    road->transform().setLocalScale({10, 1, 10});
    auto* mesh = road->AddComponent<MeshCollider>();
    mesh->SetMesh({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}}, {0, 2, 1, 0, 3, 2});
    RaycastHit hit;
    // The vertices reach only 1 m from the centre along x and z, so a hit at x = 9 needs the scale
    // of 10; the miss at x = 11 is past the edge at 10.
    ASSERT_TRUE(Physics::Raycast({9, 5, -9}, {0, -1, 0}, 10, Physics::AllLayers, hit));
    EXPECT_EQ(hit.collider, mesh);
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    EXPECT_FALSE(Physics::Raycast({11, 5, 0}, {0, -1, 0}, 10));

    GameObject* box = MakeBox("Box", {0, 3, 0}, {1, 1, 1}, Kind::Dynamic);
    Step(100);
    EXPECT_NEAR(box->transform().position().y, 1.5f, 0.03f);

    // The 7 is the fifth index, so it belongs to triangle 4 / 3 = 1. The ray below points at
    // triangle 0, whose indices are in range, and still misses: one bad index discards the whole
    // surface, the earlier one included.
    mesh->SetMesh({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}}, {0, 2, 1, 0, 7, 2});
    EXPECT_FALSE(Physics::Raycast({9, 5, -9}, {0, -1, 0}, 10));
    EXPECT_TRUE(
        Debug::Contains("MeshCollider on 'Road': index 7 of triangle 1 is out of range (4 vertices)"));
}

TEST_F(PhysicsQueries, IgnoredLayersNeitherCollideNorTrigger) {
    Physics::IgnoreLayerCollision(passenger, road);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(road, passenger));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(road, player));

    struct Case {
        const char* name;
        int layer;
        bool onChild;  // the box's collider sits on a child of the body, on this layer
        bool meets;
    };
    const Case cases[] = {
        {"ignored body", passenger, false, false},
        {"other body", player, false, true},
        {"ignored child of a body that also has a child on another layer", passenger, true, false},
        {"child on another layer", player, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProcessState::ResetAll();
        // The previous case may have lifted the ban, so it is set again after the reset and before
        // any object exists.
        Physics::IgnoreLayerCollision(passenger, road);
        GameObject* ground = MakeGround(road);
        GameObject* zone = MakeBox("Zone", {10, 0, 0}, {2, 2, 2}, Kind::Trigger, road);
        GameObject* box = nullptr;
        if (c.onChild) {
            // The body's lower child is on the case's layer; a thin mast on its own layer rides 2 m above.
            box = GameObject::Create("Box");
            box->setLayer(player);
            box->transform().setPosition({0, 1, 0});
            box->AddComponent<Rigidbody>();
            GameObject* shape = GameObject::Create("Shape", &box->transform());
            shape->setLayer(c.layer);
            shape->AddComponent<BoxCollider>();
            GameObject* mast = GameObject::Create("Mast", &box->transform());
            mast->setLayer(player);
            // The mast's bottom is 1.9 m above the body's origin, so when Shape falls through the
            // ground the body can sink far below the 0.4 checked later before the mast lands.
            mast->transform().setLocalPosition({0, 2, 0});
            mast->AddComponent<BoxCollider>()->setSize({0.2f, 0.2f, 0.2f});
            box->AddComponent<ContactLog>();
        } else {
            box = MakeBox("Box", {0, 1, 0}, {1, 1, 1}, Kind::Dynamic, c.layer);
        }
        GameObject* walker = MakeBox("Walker", {10, 0, 0}, {1, 1, 1}, Kind::Kinematic, c.layer);
        Step(50);
        // A box that lands rests at y = 0.5; one that ignores the ground drops past 0.4.
        EXPECT_EQ(box->transform().position().y > 0.4f, c.meets) << box->transform().position().y;
        EXPECT_EQ(LogOf(ground).Count("hit:" + std::string(c.onChild ? "Shape" : "Box")), c.meets ? 1 : 0);
        EXPECT_EQ(LogOf(zone).Count("enter:Walker"), c.meets ? 1 : 0);
        EXPECT_EQ(LogOf(walker).Count("enter:Zone"), c.meets ? 1 : 0);
        if (c.meets) continue;
        // Lifting the ban while they overlap counts as the overlap starting.
        Physics::IgnoreLayerCollision(passenger, road, false);
        Step();
        EXPECT_EQ(LogOf(zone).Count("enter:Walker"), 1);
    }
}

}  // namespace
