/*
 * Steps a physics world and compares bodies with values worked out by hand: a falling box, the
 * four force modes with and without frozen axes, and a body whose colliders sit on child objects.
 * Tests build objects, set up their bodies, advance with Step and then read transforms, velocities
 * and the contact logs. The expected numbers assume steps of 0.02 s and a ground surface at y 0.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestScene.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

using namespace platform;
using namespace physics_test;

class PhysicsBodies : public testing::Test {
protected:
    // The world is shared process state, so objects left by an earlier test would otherwise take
    // part.
    void SetUp() override { ProcessState::ResetAll(); }
};

TEST_F(PhysicsBodies, FallingBoxLandsAndReportsOneCollisionWithItsImpactVelocity) {
    GameObject* ground = MakeGround();
    GameObject* box = MakeBox("Box", {0, 3.5f, 0}, {1, 1, 1}, Kind::Dynamic);  // 3 m above the ground
    Rigidbody* body = box->GetComponent<Rigidbody>();
    // Falling 3 m takes about 0.78 s, or 39 steps; the rest of the 2 s lets the box settle.
    Step(100);

    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(box->transform().position().x, 0.0f, 0.01f);
    EXPECT_LT(Quaternion::Angle(box->transform().rotation(), Quaternion::identity()), 1.0f);
    EXPECT_LT(body->velocity().magnitude(), 0.05f);

    // A flat landing gives Bullet several points for the pair; the game hears of it once per side.
    ContactLog& fromBox = LogOf(box);
    ContactLog& fromGround = LogOf(ground);
    ASSERT_EQ(fromBox.events, (std::vector<std::string>{"hit:Ground"}));
    ASSERT_EQ(fromGround.events, (std::vector<std::string>{"hit:Box"}));
    const Collision& hit = fromBox.hits[0];
    EXPECT_GT(hit.contactCount(), 1);
    EXPECT_EQ(hit.gameObject, ground);
    // The ground has no body, so the box's side gets null while the ground's side gets the box's
    // body.
    EXPECT_EQ(hit.rigidbody, nullptr);
    // The normal points towards the object that receives the callback: up for the box, down for
    // the ground.
    EXPECT_NEAR(hit.GetContact(0).normal.y, 1.0f, 1e-3f);
    // Speed after a 3 m fall, v = sqrt(2gh), about 7.67 m/s.
    const float impact = std::sqrt(2.0f * 9.81f * 3.0f);
    // Relative velocity is the other side's minus one's own: 0 - (-7.67) is positive for the box,
    // and the ground sees the opposite sign. One step of gravity is worth 0.196 m/s, which the
    // tolerance covers.
    EXPECT_NEAR(hit.relativeVelocity.y, impact, 0.25f);
    const Collision& seen = fromGround.hits[0];
    EXPECT_EQ(seen.gameObject, box);
    EXPECT_EQ(seen.rigidbody, body);
    EXPECT_NEAR(seen.relativeVelocity.y, -impact, 0.25f);
    EXPECT_NEAR(seen.GetContact(0).normal.y, -1.0f, 1e-3f);

    // Placing the body through its Transform teleports it; it falls again and lands again.
    box->transform().setPosition({5, 2.5f, 0});
    Step(100);
    EXPECT_NEAR(box->transform().position().x, 5.0f, 0.01f);
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.03f);
    // The log runs on through the whole test, so 2 means one new hit after the teleport.
    EXPECT_EQ(fromBox.Count("hit:Ground"), 2);
}

TEST_F(PhysicsBodies, ForceModesAndFrozenAxes) {
    struct Case {
        ForceMode mode;
        float expected;  // x velocity after one step for 10 units on 2 kg
    };
    // Force and Acceleration are scaled by the step time, while Force and Impulse are divided by
    // the mass. The expected speeds are 0.1, 0.2, 5 and 10 m/s.
    const Case cases[] = {
        {ForceMode::Force, 10.0f / 2.0f * 0.02f},
        {ForceMode::Acceleration, 10.0f * 0.02f},
        {ForceMode::Impulse, 10.0f / 2.0f},
        {ForceMode::VelocityChange, 10.0f},
    };
    for (const Case& c : cases)
        for (bool frozen : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << "mode " << static_cast<int>(c.mode) << (frozen ? " frozen" : ""));
            ProcessState::ResetAll();
            GameObject* box = MakeBox("Box", {0, 10, 0}, {1, 1, 1}, Kind::Dynamic);
            Rigidbody* body = box->GetComponent<Rigidbody>();
            body->setMass(2.0f);
            // With gravity and angular drag off, the push and the torque are the sole causes of
            // motion.
            body->setUseGravity(false);
            body->setAngularDrag(0.0f);
            if (frozen)
                body->setConstraints(RigidbodyConstraints::FreezePositionX |
                                     RigidbodyConstraints::FreezeRotation);
            Step();
            body->AddForce({10, 0, 0}, c.mode);
            body->AddTorque({0, 0, 10}, c.mode);
            Step();
            EXPECT_NEAR(body->velocity().x, frozen ? 0.0f : c.expected, 1e-4f);
            EXPECT_NEAR(body->velocity().y, 0.0f, 1e-5f);
            if (frozen)
                EXPECT_EQ(body->angularVelocity().magnitude(), 0.0f);
            else
                EXPECT_GT(body->angularVelocity().z, 0.0f);
            // The position already moves in the step that applies the force, using the new
            // velocity: an impulse gives 5 m/s * 0.02 s = 0.1 m.
            EXPECT_NEAR(box->transform().position().x, frozen ? 0.0f : c.expected * 0.02f, 1e-4f);
        }
}

TEST_F(PhysicsBodies, ChildCollidersJoinTheBodyAndMoveWithIt) {
    MakeGround();
    // A body with two feet on children: it must stand on both, level, with its centre between them.
    GameObject* table = GameObject::Create("Table");
    // The leg bottoms are 1 m below the table's origin, so it drops 1 m and comes to rest with the
    // origin at y 1.
    table->transform().setPosition({0, 2, 0});
    table->AddComponent<Rigidbody>();
    for (float x : {-1.0f, 1.0f}) {
        GameObject* leg = GameObject::Create("Leg", &table->transform());
        leg->transform().setLocalPosition({x, -0.5f, 0});
        leg->AddComponent<BoxCollider>()->setSize({0.2f, 1, 0.2f});
    }
    Step(150);
    Rigidbody* body = table->GetComponent<Rigidbody>();
    // The table has no collider of its own, so the centre is the mean of the legs at (-1, -0.5)
    // and (1, -0.5).
    EXPECT_NEAR(body->centerOfMass().x, 0.0f, 1e-4f);
    EXPECT_NEAR(body->centerOfMass().y, -0.5f, 1e-4f);
    EXPECT_NEAR(table->transform().position().y, 1.0f, 0.03f);
    EXPECT_LT(Quaternion::Angle(table->transform().rotation(), Quaternion::identity()), 1.0f);
    // The leg's world height is 1 - 0.5 = 0.5, which shows that the children were carried along
    // with the body.
    EXPECT_NEAR(table->transform().Find("Leg")->position().y, 0.5f, 0.03f);
}

}  // namespace
