/*
 * Walks agents over the small street that NavTestGround sets up and checks where they end. A test
 * puts an agent on the ground through Walker, gives it a destination, runs the engine in fixed
 * frames and then reads the object's transform, which the agent moves. The agents share one crowd
 * and one baked mesh, so the tests also cover joining and leaving the crowd and a mesh that is
 * cleared or baked anew under them. A destination is accepted only from an agent that is enabled
 * and on the mesh.
 */
#include "platform/navigation/NavMeshAgent.h"

#include <gtest/gtest.h>

#include "NavTestGround.h"

namespace navtest {
namespace {

using platform::Engine;
using platform::GameObject;
using platform::NavMeshAgent;
using platform::NavMeshPathStatus;

// Seconds per tick, so 50 ticks make one simulated second.
constexpr float kFrame = 0.02f;

class NavMeshAgentTest : public NavGroundTest {
protected:
    // The position is set before the component is added, so the agent joins the mesh at this spot
    // and not at the origin. The game object owns the agent; the pointer is good until that object
    // is destroyed.
    NavMeshAgent* Walker(Vector3 at, const char* name = "Walker") {
        GameObject* g = GameObject::Create(name);
        g->transform().setPosition(at);
        return g->AddComponent<NavMeshAgent>();
    }
    static Vector3 Pos(const NavMeshAgent* a) { return a->transform().position(); }
};

// The route is ready as soon as SetDestination returns, with nothing pending, so path and distance
// can be read before the first tick.
TEST_F(NavMeshAgentTest, WalksToItsDestinationFacingTheWayItGoes) {
    NavMeshAgent* a = Walker({-20, 0, 9});
    ASSERT_TRUE(a->isOnNavMesh());
    ASSERT_TRUE(a->SetDestination({10, 0, 9}));
    EXPECT_TRUE(a->hasPath());
    EXPECT_FALSE(a->pathPending());
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathComplete);
    EXPECT_NEAR(a->remainingDistance(), 30.0f, 0.3f);

    Engine::RunSeconds(1.0f, kFrame);
    EXPECT_GT(Pos(a).x, -19.0f);
    EXPECT_NEAR(a->velocity().magnitude(), a->speed, 0.2f);
    EXPECT_GT(a->transform().forward().x, 0.95f);
    EXPECT_NEAR(Pos(a).y, kKerb, 0.06f);

    // 30 m at 3.5 m/s: there in well under ten seconds, without crawling the last metre.
    Engine::RunSeconds(9.0f, kFrame);
    EXPECT_LT(Dist2D(Pos(a), {10, 0, 9}), 0.02f);
    EXPECT_LT(a->remainingDistance(), 0.02f);
    // Arriving brings the speed to exactly zero but does not drop the path, so hasPath alone
    // cannot tell whether an agent is still on its way.
    EXPECT_EQ(a->velocity().magnitude(), 0.0f);
    EXPECT_TRUE(a->hasPath());
    EXPECT_EQ(a->nextPosition().x, Pos(a).x);
}

// The walk is 20 - 2 = 18 m, a little over five seconds at 3.5 m/s, so ten seconds leave time to
// overshoot if the stopping distance were ignored.
TEST_F(NavMeshAgentTest, StoppingDistanceEndsTheWalkShortOfTheDestination) {
    NavMeshAgent* a = Walker({-20, 0, 9});
    a->stoppingDistance = 2.0f;
    ASSERT_TRUE(a->SetDestination({0, 0, 9}));
    Engine::RunSeconds(10.0f, kFrame);
    EXPECT_NEAR(Dist2D(Pos(a), {0, 0, 9}), 2.0f, 0.05f);
    EXPECT_EQ(a->velocity().magnitude(), 0.0f);
}

TEST_F(NavMeshAgentTest, IsStoppedHaltsAtOnceAndResumesToTheSameDestination) {
    NavMeshAgent* a = Walker({-20, 0, 9});
    const Vector3 goal{20, 0, 9};
    ASSERT_TRUE(a->SetDestination(goal));
    Engine::RunSeconds(2.0f, kFrame);
    const Vector3 halt = Pos(a);
    const float left = a->remainingDistance();

    // One tick later the position must equal the old one exactly: a stopped agent does not coast
    // or slow down gradually. Its path, destination and remaining distance stay as they were.
    a->isStopped = true;
    Engine::Tick(kFrame);
    EXPECT_EQ(Pos(a), halt);
    Engine::RunSeconds(3.0f, kFrame);
    EXPECT_EQ(Pos(a), halt);
    EXPECT_EQ(a->velocity().magnitude(), 0.0f);
    EXPECT_TRUE(a->hasPath());
    EXPECT_EQ(a->destination(), goal);
    EXPECT_NEAR(a->remainingDistance(), left, 0.01f);

    a->isStopped = false;
    Engine::Tick(kFrame);
    EXPECT_GT(Pos(a).x, halt.x);
    // Two seconds cover at most 7 of the 40 m, so about 33 m are left, some 9.5 s of walking.
    Engine::RunSeconds(15.0f, kFrame);
    EXPECT_LT(Dist2D(Pos(a), goal), 0.02f);
}

TEST_F(NavMeshAgentTest, WarpPlacesTheAgentWithoutARoute) {
    NavMeshAgent* a = Walker({-20, 0, 9});
    ASSERT_TRUE(a->SetDestination({20, 0, 9}));
    Engine::RunSeconds(1.0f, kFrame);

    // The point is given at height 0 and the agent ends at kerb height, so Warp puts it on the
    // surface. The second of walking time afterwards shows that the old destination no longer
    // pulls it.
    ASSERT_TRUE(a->Warp({10, 0, -9}));
    EXPECT_LT(Dist2D(Pos(a), {10, 0, -9}), 0.01f);
    EXPECT_NEAR(Pos(a).y, kKerb, 0.06f);
    EXPECT_FALSE(a->hasPath());
    Engine::RunSeconds(1.0f, kFrame);
    EXPECT_LT(Dist2D(Pos(a), {10, 0, -9}), 0.01f);

    // Nowhere near the mesh: the agent stays put.
    EXPECT_FALSE(a->Warp({0, 0, 60}));
    EXPECT_LT(Dist2D(Pos(a), {10, 0, -9}), 0.01f);
}

TEST_F(NavMeshAgentTest, MovingTheObjectMovesTheAgentAndKeepsItsRoute) {
    NavMeshAgent* a = Walker({-20, 0, 9});
    const Vector3 goal{20, 0, 9};
    ASSERT_TRUE(a->SetDestination(goal));
    Engine::RunSeconds(1.0f, kFrame);

    a->transform().setPosition({5, kKerb, 9});
    Engine::Tick(kFrame);
    // The tolerance leaves room for the step the agent takes in this same tick, about 3.5 * 0.02 =
    // 0.07 m. The 15 m still to go fit into the six seconds below.
    EXPECT_LT(Dist2D(Pos(a), {5, 0, 9}), 0.2f);
    EXPECT_EQ(a->destination(), goal);
    Engine::RunSeconds(6.0f, kFrame);
    EXPECT_LT(Dist2D(Pos(a), goal), 0.02f);

    // A halted figure put somewhere else stands there.
    a->isStopped = true;
    // This spot lies beyond the gap, where no route leads, so only the move of the transform can
    // have brought the agent here.
    a->transform().setPosition({0, kKerb, 18});
    Engine::RunSeconds(1.0f, kFrame);
    EXPECT_LT(Dist2D(Pos(a), {0, 0, 18}), 0.01f);
}

TEST_F(NavMeshAgentTest, AreaMaskKeepsTheAgentOffBarredAreas) {
    NavMeshAgent* a = Walker({-20, 0, 9});
    a->areaMask = AllBut({kLaneEast});
    ASSERT_TRUE(a->SetDestination({-20, 0, -9}));
    bool crossed = false;
    // One simulated minute. The way round by the crossing is over 80 m, at least 23 s at 3.5 m/s.
    for (int i = 0; i < 60 * 50; ++i) {
        Engine::Tick(kFrame);
        const Vector3 p = Pos(a);
        // The band stays half a metre inside the lane's edges, so a position right on a border is
        // not judged.
        if (p.z > 0.5f && p.z < 6.5f) {
            ASSERT_TRUE(p.x > 19.5f && p.x < 24.5f) << "on the east lane at " << p.ToString();
            crossed = true;
        }
    }
    // Without this, an agent that never entered the lane would pass the loop with no check made.
    EXPECT_TRUE(crossed);
    EXPECT_LT(Dist2D(Pos(a), {-20, 0, -9}), 0.02f);
}

TEST_F(NavMeshAgentTest, AgentsWalkOnlyWhileEnabledOnActiveObjects) {
    NavMeshAgent* a = Walker({-20, 0, 9}, "A");
    NavMeshAgent* b = Walker({-10, 0, 9}, "B");
    EXPECT_EQ(NavMesh::AgentCount(), 2);

    ASSERT_TRUE(a->SetDestination({0, 0, 9}));
    Engine::RunSeconds(0.5f, kFrame);
    // Disabling takes effect at once, with no tick before the count. It also forgets the route,
    // and a disabled agent refuses a new destination.
    a->setEnabled(false);
    EXPECT_EQ(NavMesh::AgentCount(), 1);
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_FALSE(a->SetDestination({0, 0, 9}));
    const Vector3 left = Pos(a);
    Engine::RunSeconds(0.5f, kFrame);
    EXPECT_EQ(Pos(a), left);

    b->gameObject()->SetActive(false);
    EXPECT_EQ(NavMesh::AgentCount(), 0);
    b->gameObject()->SetActive(true);
    a->setEnabled(true);
    EXPECT_EQ(NavMesh::AgentCount(), 2);
    // Re-enabled, an agent waits for a new destination where it was left.
    EXPECT_FALSE(a->hasPath());
    EXPECT_LT(Dist2D(Pos(a), left), 0.01f);

    platform::Destroy(b->gameObject());
    // Destroy is deferred, so the count is read after the next tick.
    Engine::Tick(kFrame);
    EXPECT_EQ(NavMesh::AgentCount(), 1);
}

TEST_F(NavMeshAgentTest, TheCrowdGrowsForABusyLevel) {
    // More agents than the crowd first makes room for; those already placed keep their places.
    std::vector<NavMeshAgent*> agents;
    // Four rows of 50, 1.18 m apart along x and 0.8 m apart along z. Agent 150 is 150 % 50 = 0
    // along and 150 / 50 = 3 down, so it starts at -29, 7.6, in the row nearest the road with
    // nobody in its way.
    for (int i = 0; i < 200; ++i)
        agents.push_back(Walker({-29.0f + (i % 50) * 1.18f, 0, 10.0f - (i / 50) * 0.8f}));
    EXPECT_EQ(NavMesh::AgentCount(), 200);
    Engine::Tick(kFrame);
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(agents[i]->isOnNavMesh()) << i;
        EXPECT_LT(Dist2D(Pos(agents[i]), {-29.0f + (i % 50) * 1.18f, 0, 10.0f - (i / 50) * 0.8f}), 0.01f)
            << i;
    }
    ASSERT_TRUE(agents[150]->SetDestination({-20, 0, -9}));
    // About 19 m to go, some five and a half seconds at 3.5 m/s.
    Engine::RunSeconds(8.0f, kFrame);
    EXPECT_LT(Dist2D(Pos(agents[150]), {-20, 0, -9}), 0.05f);
}

TEST_F(NavMeshAgentTest, AgentsWaitingForAMeshArePlacedWhenItIsBaked) {
    // The mesh has to go before the agent is made, so that the agent finds none to stand on and
    // has to wait.
    NavMesh::Clear();
    NavMeshAgent* a = Walker({-20, 0, 9});
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_FALSE(a->SetDestination({0, 0, 9}));
    Engine::RunSeconds(0.5f, kFrame);

    ASSERT_TRUE(NavMesh::Bake(GroundSources()));
    // No tick comes between bake and check: the bake itself places the waiting agents.
    EXPECT_TRUE(a->isOnNavMesh());
    ASSERT_TRUE(a->SetDestination({0, 0, 9}));
    // A second bake while walking keeps the destination.
    Engine::RunSeconds(1.0f, kFrame);
    // At most 3.5 of the 20 m are walked by now, so the agent can only arrive if its route
    // survives the new mesh.
    ASSERT_TRUE(NavMesh::Bake(GroundSources()));
    Engine::RunSeconds(8.0f, kFrame);
    EXPECT_LT(Dist2D(Pos(a), {0, 0, 9}), 0.02f);
}

TEST_F(NavMeshAgentTest, CopiesStartOffTheCrowdWithTheSameSettings) {
    NavMeshAgent* a = Walker({-20, 0, 9});
    a->speed = 1.25f;
    a->areaMask = 1;
    ASSERT_TRUE(a->SetDestination({0, 0, 9}));
    // The source has a route at this moment, so a copy that took over the path as well as the
    // settings would have one too and walk away from -15.
    GameObject* copy =
        platform::Instantiate(a->gameObject(), Vector3{-15, 0, 9}, platform::Quaternion::identity());
    auto* b = copy->GetComponent<NavMeshAgent>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->speed, 1.25f);
    EXPECT_EQ(b->areaMask, 1);
    EXPECT_FALSE(b->hasPath());
    EXPECT_EQ(NavMesh::AgentCount(), 2);
    Engine::RunSeconds(1.0f, kFrame);
    EXPECT_LT(Dist2D(Pos(b), {-15, 0, 9}), 0.01f);
}

}  // namespace
}  // namespace navtest
