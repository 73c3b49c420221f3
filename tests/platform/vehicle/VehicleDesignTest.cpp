/*
 * Builds vehicles from their own design figures and by copying the finished bus, then lets them
 * settle and drives them through VehicleInput. The checks cover level standing, wheel contact,
 * straight running and top speed, and that a copy moves without its original. Each vehicle gets a
 * second on its springs before the throttle is pressed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "TestSupport.h"
#include "platform/core/Core.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleBuilder.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleInput.h"
#include "scenes/TestScene.h"

using namespace platform;

namespace game {
namespace {

class VehicleDesignTest : public GameTest {};

// Other buses come from their own figures; each must stand level and drive to its own limit.
TEST_F(VehicleDesignTest, EachSpecMakesAVehicleThatStandsAndDrives) {
    // Fields not set here keep the defaults of VehicleDesign; midi, for example, takes over its
    // number of rear axles.
    VehicleDesign midi;
    midi.name = "Midi";
    midi.length = 9.0f;
    midi.mass = 8000.0f;
    midi.wheelbase = 4.6f;
    midi.frontOverhang = 2.0f;
    midi.maxSpeedForward = 60.0f;
    midi.maxDriveForce = 11.0f;
    VehicleDesign articulated;
    articulated.name = "Articulated";
    articulated.length = 18.0f;
    articulated.mass = 17000.0f;
    articulated.rearAxles = 2;
    articulated.rearAxleSpacing = 6.5f;
    articulated.centerOfMassForward = -1.5f;
    articulated.maxDriveForce = 20.0f;

    for (const VehicleDesign& spec : {midi, articulated}) {
        // Both designs start at the same spot, so state is reset and the town rebuilt before each
        // one.
        ProcessState::ResetAll();
        TestScene::BuildTown(TestScene::Layout{});
        GameObject* v = VehicleBuilder::Build(spec, {4.0f, 0.0f, -600.0f});
        auto* vc = v->GetComponent<VehicleController>();
        // Two front wheels plus two for each rear axle: the articulated bus has 2 + 2 x 2 = 6.
        EXPECT_EQ(vc->wheelCount(), 2 + 2 * spec.rearAxles) << spec.name;
        EXPECT_FLOAT_EQ(vc->body()->mass(), spec.mass);
        Engine::RunSeconds(1.0f, 0.02f);
        EXPECT_LT(Vector3::Angle(v->transform().up(), Vector3::up()), 0.5f) << spec.name;
        EXPECT_NEAR(v->transform().position().y, 0.0f, 0.05f) << spec.name;
        for (int i = 0; i < vc->wheelCount(); ++i)
            EXPECT_TRUE(vc->isGrounded(i)) << spec.name << " wheel " << i;

        v->GetComponent<VehicleInput>()->forwardDemand = 1.0f;
        Engine::RunSeconds(40.0f, 0.02f);
        // The speed is in m/s, and 3.6 turns it into km/h. The midi bus must end between 58 and
        // 62.
        EXPECT_NEAR(vc->speed() * 3.6f, spec.maxSpeedForward, 2.0f) << spec.name;
        EXPECT_NEAR(v->transform().position().x, 4.0f, 0.5f) << spec.name;
    }
}

TEST_F(VehicleDesignTest, ACopiedBusDrivesOnItsOwn) {
    TestScene::City city = TestScene::Build();
    GameObject* copy = Instantiate(city.bus, Vector3{-4.0f, 0.0f, 60.0f}, Quaternion::Euler(0, 180, 0));
    auto* vc = copy->GetComponent<VehicleController>();
    ASSERT_NE(vc, city.vehicle);
    // A wheel still tied to the original's visual would turn the parked bus's wheels instead of
    // the copy's.
    for (const VehicleController::Wheel& w : vc->wheels)
        EXPECT_TRUE(w.visual->transform().IsChildOf(&copy->transform()));
    Engine::RunSeconds(1.0f, 0.02f);
    // Only the copy's input is pressed, so movement of the original below would reveal a component
    // the two still share.
    copy->GetComponent<VehicleInput>()->forwardDemand = 1.0f;
    Engine::RunSeconds(3.0f, 0.02f);
    EXPECT_GT(vc->speed(), 2.0f);
    EXPECT_NEAR(city.vehicle->speed(), 0.0f, 0.05f);   // the original stays parked
    EXPECT_LT(copy->transform().position().z, 55.0f);  // the copy faces -Z
}

}  // namespace
}  // namespace game
