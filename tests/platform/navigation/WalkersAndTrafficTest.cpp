/*
 * Runs agents over the baked street for stretches of simulated time and checks where they end up.
 * Small helpers build a mover from an object, an agent and a steering component; a test then
 * changes one input, such as the target, the agent's speed, its stop flag or the waypoint list,
 * and ticks the engine before looking again. The walker and route tests use the street baked by
 * their fixture, while the crowd test resets and bakes inside its own run so that two runs can be
 * compared.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "NavTestGround.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/RouteFollower.h"
#include "platform/navigation/WalkingCharacter.h"

namespace navtest {
namespace {

using platform::Engine;
using platform::GameObject;
using platform::NavMeshAgent;
using platform::RouteFollower;
using platform::WalkingCharacter;

// Fifty frames make one simulated second, so the loop limits below read as seconds times 50.
constexpr float kFrame = 0.02f;

GameObject* Marker(Vector3 at) {
    GameObject* g = GameObject::Create("Marker");
    g->transform().setPosition(at);
    return g;
}

WalkingCharacter* Figure(Vector3 at) {
    GameObject* g = GameObject::Create("Pick");
    g->transform().setPosition(at);
    // At 1.5 m/s the 20 m from x -20 to x 0 take about 13.3 s, inside the 15.5 s the first test
    // allows.
    g->AddComponent<NavMeshAgent>()->speed = 1.5f;
    return g->AddComponent<WalkingCharacter>();
}

// A car on the street with a loop of four waypoints, east along the east lane and back along the west one.
RouteFollower* Car(Vector3 at) {
    GameObject* g = GameObject::Create("Car");
    g->transform().setPosition(at);
    auto* agent = g->AddComponent<NavMeshAgent>();
    agent->speed = 8.0f;
    agent->radius = 1.0f;
    agent->angularSpeed = 360.0f;
    // Bits 4, 5 and 2 give 16 + 32 + 4 = 52, which leaves both pavements closed to cars. The
    // crossing bit is needed because the zebra at x 20..24 covers both lanes: without it the
    // waypoints at x 25 would be cut off.
    agent->areaMask = (1 << kLaneEast) | (1 << kLaneWest) | (1 << kCrossing);
    auto* route = g->AddComponent<RouteFollower>();
    route->points = {{25, 0, 3.5f}, {25, 0, -3.5f}, {-25, 0, -3.5f}, {-25, 0, 3.5f}};
    return route;
}

Vector3 Pos(const platform::Component* c) {
    return c->transform().position();
}

using WalkingCharacterTest = NavGroundTest;

TEST_F(WalkingCharacterTest, WalksToItsTargetAndFollowsItWhenItMoves) {
    WalkingCharacter* w = Figure({-20, 0, 9});
    GameObject* stop = Marker({0, 0, 9});
    // Without a target the figure is neither walking nor arrived, so standing still does not count
    // as arrival.
    Engine::Tick(kFrame);
    EXPECT_FALSE(w->walking());
    EXPECT_FALSE(w->arrived());

    w->target = stop;
    Engine::RunSeconds(0.5f, kFrame);
    EXPECT_TRUE(w->walking());
    EXPECT_FALSE(w->arrived());
    EXPECT_NEAR(w->speed(), 1.5f, 0.05f);
    Engine::RunSeconds(15.0f, kFrame);
    EXPECT_TRUE(w->arrived());
    EXPECT_FALSE(w->walking());
    EXPECT_LT(Dist2D(Pos(w), {0, 0, 9}), 0.05f);

    // The target moves on; the figure follows it over the crossing to the south pavement.
    stop->transform().setPosition({22, 0, -9});
    // The target pointer is not assigned again; the new position of the same object must be enough
    // to end the arrived state. By way of the crossing the walk is about 37 m, near 25 s, so the
    // 40 s below leave room.
    Engine::RunSeconds(0.5f, kFrame);
    EXPECT_TRUE(w->walking());
    EXPECT_FALSE(w->arrived());
    Engine::RunSeconds(40.0f, kFrame);
    EXPECT_TRUE(w->arrived());
    EXPECT_LT(Dist2D(Pos(w), {22, 0, -9}), 0.05f);
}

TEST_F(WalkingCharacterTest, StandsWhenTheTargetIsClearedOrDestroyed) {
    struct Case {
        const char* name;
        bool destroy;
    };
    for (const Case c : {Case{"cleared", false}, Case{"destroyed", true}}) {
        SCOPED_TRACE(c.name);
        WalkingCharacter* w = Figure({-20, 0, 9});
        GameObject* stop = Marker({20, 0, 9});
        w->target = stop;
        // Two seconds cover about 3 m of the 40 m, so the target is lost in mid-walk.
        Engine::RunSeconds(2.0f, kFrame);
        ASSERT_TRUE(w->walking());

        if (c.destroy)
            platform::Destroy(stop);
        else
            w->target = nullptr;
        // The loss is noticed during a tick, so the figure gets two of them before its resting
        // place is sampled.
        Engine::Tick(kFrame);
        Engine::Tick(kFrame);
        const Vector3 stood = Pos(w);
        Engine::RunSeconds(2.0f, kFrame);
        EXPECT_EQ(Pos(w), stood);
        EXPECT_FALSE(w->walking());
        EXPECT_FALSE(w->arrived());
        EXPECT_FALSE(w->agent()->hasPath());
        // Removes this case's objects before the next case builds its own. In the destroyed case
        // the marker has already gone, hence the condition below.
        platform::Destroy(w->gameObject());
        if (!c.destroy) platform::Destroy(stop);
        Engine::Tick(kFrame);
    }
}

TEST_F(WalkingCharacterTest, SpeedZeroStandsWithATarget) {
    // How riders who reached the kerb are parked: their agent's speed drops to 0.
    WalkingCharacter* w = Figure({-20, 0, 9});
    w->target = Marker({0, 0, 9});
    Engine::RunSeconds(1.0f, kFrame);
    w->agent()->speed = 0.0f;
    // Gives the figure time to come to rest before sampling. The target is still set and far off,
    // so walking() has to follow the actual motion and not the mere presence of a target.
    Engine::RunSeconds(2.0f, kFrame);
    const Vector3 stood = Pos(w);
    Engine::RunSeconds(1.0f, kFrame);
    EXPECT_EQ(Pos(w), stood);
    EXPECT_FALSE(w->walking());
}

using RouteFollowerTest = NavGroundTest;

TEST_F(RouteFollowerTest, CyclesItsWaypointsInOrder) {
    // The car starts on waypoint 3 but heads for index 0, so the first change recorded is to 1.
    RouteFollower* car = Car({-25, 0, 3.5f});
    std::vector<int> visits;
    // Smallest distance seen to a waypoint while it was the current goal.
    float closest[4] = {1e9f, 1e9f, 1e9f, 1e9f};
    // Nine advances are 278 m of route, about 35 s at 8 m/s; the 60 s limit ends the loop if the
    // car gets stuck.
    for (int i = 0; i < 60 * 50 && visits.size() < 9; ++i) {
        // Read before the tick, since the tick may advance the index; the new position is then
        // measured against the waypoint the car was heading for.
        const int before = car->currentIndex();
        Engine::Tick(kFrame);
        closest[before] = std::min(closest[before], Dist2D(Pos(car), car->points[before]));
        if (car->currentIndex() != before) visits.push_back(car->currentIndex());
    }
    EXPECT_EQ(visits, (std::vector<int>{1, 2, 3, 0, 1, 2, 3, 0, 1}));
    EXPECT_EQ(car->reachedCount(), 9);
    for (float d : closest) EXPECT_LT(d, car->reachDistance + 0.5f);
    // Through the waypoints without braking for them.
    EXPECT_GT(car->GetComponent<NavMeshAgent>()->velocity().magnitude(), 4.0f);
}

TEST_F(RouteFollowerTest, HaltsThroughItsAgentAndDrivesOnToTheSameWaypoint) {
    RouteFollower* car = Car({-25, 0, 3.5f});
    auto* agent = car->GetComponent<NavMeshAgent>();
    // At most 16 m of the 50 m to waypoint 0, so the halt comes well before the first advance.
    Engine::RunSeconds(2.0f, kFrame);
    ASSERT_EQ(car->currentIndex(), 0);

    agent->isStopped = true;
    // One tick lets the stop take effect before the position is sampled.
    Engine::Tick(kFrame);
    const Vector3 halted = Pos(car);
    Engine::RunSeconds(5.0f, kFrame);
    EXPECT_EQ(Pos(car), halted);
    EXPECT_EQ(car->currentIndex(), 0);

    agent->isStopped = false;
    for (int i = 0; i < 10 * 50 && car->currentIndex() == 0; ++i) Engine::Tick(kFrame);
    EXPECT_EQ(car->currentIndex(), 1);
    EXPECT_EQ(car->reachedCount(), 1);
    EXPECT_LT(Dist2D(Pos(car), car->points[0]), car->reachDistance + 0.5f);
}

TEST_F(RouteFollowerTest, WaypointObjectsAndSkippingOnesThatAreGone) {
    RouteFollower* car = Car({-25, 0, 3.5f});
    car->points.clear();
    GameObject* far = Marker({25, 0, 3.5f});
    GameObject* gone = Marker({25, 0, -3.5f});
    GameObject* back = Marker({-25, 0, -3.5f});
    car->waypoints = {far, gone, back};
    // The destroyed marker keeps its slot in the list, so back stays at index 2.
    platform::Destroy(gone);
    std::vector<int> visits;
    // The three legs are about 151 m, near 19 s at 8 m/s.
    for (int i = 0; i < 30 * 50 && visits.size() < 3; ++i) {
        const int before = car->currentIndex();
        Engine::Tick(kFrame);
        if (car->currentIndex() != before) visits.push_back(car->currentIndex());
    }
    // Index 1 is skipped at once on the way from 0 to 2.
    EXPECT_EQ(visits, (std::vector<int>{2, 0, 2}));
}

// Everything the crowd does depends only on the inputs: two runs give bit-identical positions.
TEST(NavCrowdTest, SameRunTwiceGivesTheSameState) {
    const auto run = [] {
        platform::ProcessState::ResetAll();
        EXPECT_TRUE(NavMesh::Bake(GroundSources()));
        std::vector<const platform::Component*> movers;
        for (int i = 0; i < 6; ++i) {
            // Starts and targets lie on opposite pavements, so the figures have to cross the
            // street. For i = 1 the walk goes from (-16, 9) to (13, -9).
            WalkingCharacter* w = Figure({-25.0f + i * 9.0f, 0, i % 2 ? 9.0f : -9.0f});
            w->target = Marker({20.0f - i * 7.0f, 0, i % 2 ? -9.0f : 9.0f});
            movers.push_back(w);
        }
        movers.push_back(Car({-25, 0, 3.5f}));
        movers.push_back(Car({25, 0, -3.5f}));
        Engine::RunSeconds(12.0f, kFrame);
        std::vector<float> state;
        for (const platform::Component* m : movers) {
            const Vector3 p = m->transform().position();
            state.insert(state.end(), {p.x, p.y, p.z});
        }
        return state;
    };
    const std::vector<float> first = run();
    const std::vector<float> second = run();
    ASSERT_EQ(first.size(), second.size());
    // Comparing bytes catches even a last-bit rounding difference, which a tolerance would hide.
    // The size check above keeps memcmp within both buffers.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
    // There is no fixture here to clear the state for later tests.
    platform::ProcessState::ResetAll();
}

}  // namespace
}  // namespace navtest
