#include <gtest/gtest.h>

#include <memory>

#include "TrafficTestScene.h"
#include "city/CityPlan.h"
#include "city/StreetPlan.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Quaternion;
using platform::Vector3;

class TrafficStopTest : public TrafficSceneTest {
protected:
    void SetUp() override {
        TrafficSceneTest::SetUp();
        BakeStreet();
    }
    // Metres the car covers in the next `seconds`.
    float Travel(float seconds) {
        const Vector3 before = car->transform().position();
        Run(seconds);
        return Vector3::Distance(before, car->transform().position());
    }
    // Whether the first tyre turns during the next frame.
    bool TyresTurn(TrafficStop* stop) {
        const Quaternion before = stop->tyres[0]->transform().localRotation();
        platform::Engine::Tick(kFrame);
        return Quaternion::Angle(before, stop->tyres[0]->transform().localRotation()) > 1.0f;
    }
    // Runs until the car halts; false when it has not within `seconds`.
    bool RunUntilHalted(TrafficStop* stop, float seconds) {
        for (float t = 0; t < seconds; t += kFrame) {
            platform::Engine::Tick(kFrame);
            if (stop->check) return true;
        }
        return false;
    }
};

TEST_F(TrafficStopTest, TakesAgentAndTyresFromTheCar) {
    TrafficStop* stop = BuildCar(-80);
    Begin();
    EXPECT_EQ(stop->agent.get(), car->GetComponent<platform::NavMeshAgent>());
    ASSERT_EQ(stop->tyres.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(stop->tyres[i].get(), car->transform().GetChild(1)->GetChild(i)->gameObject());
    EXPECT_EQ(stop->maxWaitTime, 10.0f);
    EXPECT_EQ(stop->timeToReset, 3.0f);
    EXPECT_TRUE(TyresTurn(stop));
    EXPECT_GT(Travel(1.0f), 4.0f);
}

// The blocker of pole 0 of a two-pole group stands in the car's lane: red until pole 0's first green at 7 s.
TEST_F(TrafficStopTest, WaitsAtTheRedBlockerAndDrivesOnAtGreen) {
    BuildEventHandling();
    SignalsHandling* signals = BuildGroup(2, {2, 0, -60});
    TrafficStop* stop = BuildCar(-80);
    Begin();

    ASSERT_TRUE(RunUntilHalted(stop, 6.0f));
    EXPECT_LT(platform::Time::time() - startTime, 6.0f);
    EXPECT_TRUE(stop->agent->isStopped);
    Run(0.5f);
    EXPECT_LT(Travel(0.5f), 0.05f);
    EXPECT_FALSE(TyresTurn(stop));
    EXPECT_LT(car->transform().position().z, -60.0f);

    // The amber second before pole 0's green: the blocker is still in the lane.
    RunTo(6.8f);
    EXPECT_EQ(signals->green_index, 0);
    EXPECT_FALSE(signals->check);
    EXPECT_TRUE(stop->check);

    RunTo(7.5f);
    EXPECT_EQ(signals->green_index, 0);
    EXPECT_FALSE(stop->check);
    EXPECT_FALSE(stop->agent->isStopped);
    EXPECT_TRUE(TyresTurn(stop));
    EXPECT_GT(Travel(1.0f), 4.0f);
}

// The bus's body stands in front of the car: the car waits as long as it stands there, and drives on once
// it has gone.
TEST_F(TrafficStopTest, NeverDrivesIntoTheBusStandingInFrontOfIt) {
    GameObject* body = Volume("BusBody", "PlayerBody", {2, 1, -40}, {3, 2, 40});
    TrafficStop* stop = BuildCar(-80);
    Begin();

    ASSERT_TRUE(RunUntilHalted(stop, 6.0f));
    const float z = car->transform().position().z;
    Run(30.0f);
    EXPECT_TRUE(stop->check);
    EXPECT_TRUE(stop->agent->isStopped);
    EXPECT_FALSE(TyresTurn(stop));
    EXPECT_NEAR(car->transform().position().z, z, 0.05f);

    // The bus drives off: the exit lets the car go.
    body->transform().setPosition({2, 1, 200});
    Run(0.2f);
    EXPECT_FALSE(stop->check);
    EXPECT_TRUE(TyresTurn(stop));
    EXPECT_GT(Travel(1.0f), 4.0f);
}

// A car behind one that waits for the bus halts behind it, in its lane, rather than driving into or round it.
TEST_F(TrafficStopTest, QueuesBehindAHaltedCar) {
    Volume("BusBody", "PlayerBody", {2, 1, -10}, {3, 2, 12});
    TrafficStop* first = BuildCar(-40);
    GameObject* ahead = car;
    TrafficStop* second = BuildCar(-60);
    // As the city's cars: they keep their lane instead of steering round each other.
    for (GameObject* c : {ahead, car}) c->GetComponent<platform::NavMeshAgent>()->obstacleAvoidance = false;
    Begin();
    Run(8.0f);
    EXPECT_TRUE(first->check);
    EXPECT_TRUE(second->check);
    const Vector3 a = ahead->transform().position(), b = car->transform().position();
    EXPECT_GT(a.z - b.z, 4.5f) << "the second car stands clear of the first";
    EXPECT_NEAR(b.x, 2.0f, 0.3f) << "and in its lane";
}

// Two cars whose paths cross in a junction, each with the other's body in its front volume: without a way
// out both would wait for ever. The older one drives on; the other waits until it has gone by.
TEST_F(TrafficStopTest, TwoCarsWaitingForEachOtherInAJunctionDoNotWaitForEver) {
    GameObject::Create("City")->AddComponent<CityPlan>()->plan = std::make_shared<const StreetPlan>(CityMap{});
    TrafficStop* first = BuildCar(-1.5f);  // northbound
    GameObject* older = car;
    TrafficStop* second = BuildCar(0.0f);  // westbound, its nose by the first car's side
    car->transform().setPosition({4.6f, 0, 0.6f});
    car->transform().setRotation(Quaternion::Euler(0, 270, 0));
    car->GetComponent<platform::RouteFollower>()->points = {{-6, 0, 0.6f}, {-6.5f, 0, 0.6f}};
    for (GameObject* c : {older, car}) c->GetComponent<platform::NavMeshAgent>()->obstacleAvoidance = false;
    Begin();
    Run(0.3f);
    EXPECT_FALSE(first->check) << "the older car drives on";
    EXPECT_TRUE(second->check) << "the other waits while it is in front";
    Run(3.0f);
    EXPECT_GT(older->transform().position().z, 6.0f);
    EXPECT_FALSE(second->check) << "and goes once it is clear";
    EXPECT_LT(car->transform().position().x, 4.0f);
}

// The bus standing across a junction: a car coming up to it waits at the junction's edge, out of the
// bus's way (its front volume alone would take it up to the bus's side, in the middle of the crossing),
// and drives on once the bus has left the junction.
TEST_F(TrafficStopTest, WaitsAtAJunctionsEdgeWhileTheBusIsInIt) {
    GameObject::Create("City")->AddComponent<CityPlan>()->plan =
        std::make_shared<const StreetPlan>(CityMap{});
    const float edge = -CityMap{}.streetWidth() * 0.5f;
    TrafficStop* stop = BuildCar(-40.0f);
    BuildBus({0, 0, 0});
    bus->transform().setRotation(Quaternion::Euler(0, 90, 0));
    // The body volume of the game's bus.
    GameObject* body = GameObject::Create("Body", &bus->transform());
    body->setTag("PlayerBody");
    auto* volume = body->AddComponent<platform::BoxCollider>();
    volume->setSize({2.55f, 3.0f, 12.0f});
    volume->setCenter({0, 1.5f, 0});
    volume->setIsTrigger(true);
    Begin();
    Run(10.0f);
    EXPECT_TRUE(stop->check);
    const float front = car->transform().position().z + 2.0f;
    EXPECT_LT(front, edge + 0.5f) << "waits outside the junction";
    EXPECT_GT(front, edge - 4.5f) << "at its edge";
    bus->transform().setPosition({60, 0, 0});
    Run(2.0f);
    EXPECT_FALSE(stop->check);
    EXPECT_GT(car->transform().position().z, edge + 3.0f);
}

}  // namespace
}  // namespace game
