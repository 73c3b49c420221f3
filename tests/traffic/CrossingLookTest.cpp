// A walker at the kerb of a crossing looks before stepping out: it waits while the bus is close or coming
// towards the crossing, and once on the road it walks on.

#include <gtest/gtest.h>

#include "TrafficTestScene.h"
#include "traffic/CrossingLook.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Vector3;

class CrossingLookTest : public TrafficSceneTest {
protected:
    GameObject* walker = nullptr;
    CrossingLook* look = nullptr;
    void SetUp() override {
        TrafficSceneTest::SetUp();
        BakeStreet();
    }
    // The walker at the west kerb at z = 0, about to cross to the east side; the bus at z heading north.
    void Build(float busZ, float busSpeed) {
        {
            platform::ActivationHold hold;
            walker = GameObject::Create("Crosser");
            walker->transform().setPosition({-7, 0, 0});
            auto* agent = walker->AddComponent<platform::NavMeshAgent>();
            agent->speed = 1.2f;
            auto* route = walker->AddComponent<platform::RouteFollower>();
            route->reachDistance = 1.0f;
            route->points = {{7, 0, 0}, {7, 0, 60}, {-7, 0, 60}, {-7, 0, 0}};
            look = walker->AddComponent<CrossingLook>();
            BuildBus({2, 1.0f, busZ});
        }
        Begin();
        SetBusSpeed(busSpeed);
        Run(0.1f);
    }
};

TEST_F(CrossingLookTest, WaitsAtTheKerbOnlyForABusCloseOrComing) {
    struct Case {
        const char* what;
        float busZ, busSpeed;
        bool waits;
    };
    const Case cases[] = {
        {"coming from 35 m", -35, 8, true},
        {"standing 8 m away", -8, 0, true},
        {"far off", -80, 8, false},
        {"driving away", 20, 8, false},
        {"standing 30 m away", -30, 0, false},
    };
    for (const Case& c : cases) {
        SetUp();
        Build(c.busZ, c.busSpeed);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(look->waiting(), c.waits);
        EXPECT_EQ(walker->GetComponent<platform::NavMeshAgent>()->isStopped, c.waits);
    }
}

TEST_F(CrossingLookTest, OnceOnTheRoadItWalksOnAcross) {
    Build(-80, 0);
    Run(2.5f);  // out beyond the kerb
    ASSERT_GT(walker->transform().position().x, -7 + CrossingLook::kAtKerb);
    bus->transform().setPosition({2, 1.0f, -10});
    SetBusSpeed(8);
    Run(0.1f);
    EXPECT_FALSE(look->waiting());
    EXPECT_FALSE(walker->GetComponent<platform::NavMeshAgent>()->isStopped);
}

}  // namespace
}  // namespace game
