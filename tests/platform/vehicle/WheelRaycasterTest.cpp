#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/core/Core.h"
#include "platform/physics/BoxCollider.h"
#include "platform/vehicle/VehicleBuilder.h"
#include "platform/vehicle/VehicleController.h"

using namespace platform;

namespace game {
namespace {

class WheelRaycasterTest : public GameTest {};

// Bullet's own ray test misjudges distances to a slab this size by decimetres and misses it in places.
TEST_F(WheelRaycasterTest, AVehicleStandsLevelAnywhereOnAHugeSlab) {
    GameObject* ground = GameObject::Create("Ground");
    ground->transform().setPosition({0.0f, -0.5f, 0.0f});
    ground->AddComponent<BoxCollider>()->setSize({3000.0f, 1.0f, 3000.0f});
    // A trigger volume on the road is driven through, not stood on.
    GameObject* bay = GameObject::Create("Bay");
    bay->transform().setPosition({300.0f, 0.15f, -200.0f});
    auto* trigger = bay->AddComponent<BoxCollider>();
    trigger->setSize({10.0f, 0.3f, 20.0f});
    trigger->setIsTrigger(true);

    for (Vector3 at : {Vector3{1.3f, 0, 0.9f}, Vector3{300.0f, 0, 210.0f}, Vector3{300.0f, 0, -200.0f},
                       Vector3{-900.0f, 0, 600.0f}}) {
        GameObject* v = VehicleBuilder::Build(VehicleDesign{}, at);
        auto* vc = v->GetComponent<VehicleController>();
        Engine::RunSeconds(1.0f, 0.02f);
        for (int i = 0; i < vc->wheelCount(); ++i)
            EXPECT_TRUE(vc->isGrounded(i)) << at.ToString() << " wheel " << i;
        EXPECT_NEAR(v->transform().position().y, 0.0f, 0.03f) << at.ToString();
        EXPECT_LT(Vector3::Angle(v->transform().up(), Vector3::up()), 0.3f) << at.ToString();
        DestroyImmediate(v);
    }
}

}  // namespace
}  // namespace game
