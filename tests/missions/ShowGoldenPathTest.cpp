// The golden route ribbon: lane areas allowed per heading, the first line from its own object, refreshes
// only while the bus is on a road, a target set in the level data, and over a city's streets the lanes in
// their direction of travel.
#include "missions/ShowGoldenPath.h"

#include <memory>

#include "RouteLineFixture.h"
#include "city/CityPlan.h"
#include "city/StreetPlan.h"

namespace game {
namespace {

using namespace platform;

using ShowGoldenPathTest = RouteLineFixture;

TEST_F(ShowGoldenPathTest, EachHeadingAllowsItsTwoLaneAreas) {
    GameObject* pad = GameObject::Create("PadPoint");
    pad->transform().setPosition({0, 0, -10});
    // Lanes by area 4, 5, 6, 7.
    const bool allowed[4][4] = {{true, false, false, true},   // heading 0: mask 159
                                {true, true, false, false},   // heading 1: mask 63
                                {false, true, true, false},   // heading 2: mask 111
                                {false, false, true, true}};  // heading 3: mask 207
    for (int heading = 0; heading < 4; ++heading) {
        for (int lane = 0; lane < 4; ++lane) {
            SCOPED_TRACE(testing::Message() << "heading " << heading << ", area " << 4 + lane);
            manager_->currentObstacle = heading;
            auto* route = Route<ShowGoldenPath>(lane);
            route->startTransform = pad;
            route->gameObject()->SetActive(true);
            EXPECT_EQ(route->areaMask, (std::vector<int>{159, 63, 111, 207}));
            EXPECT_EQ(route->currentObstacle(), heading);
            Engine::Tick(kFrame);

            LineRenderer* ribbon = route->_lineRenderer.get();
            const bool reached = ribbon->positionCount() > 0 &&
                                 FlatDistance(Last(*ribbon), objective_[lane]->transform().position()) < 0.5f;
            EXPECT_EQ(reached, allowed[heading][lane]);
            Destroy(route->gameObject());
            Engine::Tick(kFrame);
        }
    }
    EXPECT_TRUE(Ribbons().empty());
}

TEST_F(ShowGoldenPathTest, FirstLineStartsAtItsOwnObjectAndOffTheRoadTheLastLineStays) {
    manager_->currentObstacle = 1;
    auto* route = Route<ShowGoldenPath>(1, {0, 0, -20});
    route->gameObject()->SetActive(true);
    EXPECT_EQ(route->m_indicatorHandling.get(), sensor_);
    Engine::Tick(kFrame);
    LineRenderer* ribbon = route->_lineRenderer.get();
    ASSERT_GT(ribbon->positionCount(), 0);
    EXPECT_LT(FlatDistance(First(*ribbon), {kLaneX[1], 0, kLaneEndZ - 20}), 0.5f);
    EXPECT_EQ(route->startTransform.get(), bus_);

    // Off the road nothing is asked, however long.
    Engine::RunSeconds(3.0f, kFrame);
    EXPECT_LT(FlatDistance(First(*ribbon), {kLaneX[1], 0, kLaneEndZ - 20}), 0.5f);

    // On the road: at once from the bus, then every 1.5 s.
    sensor_->isOnTheRoad = true;
    Engine::Tick(kFrame);
    EXPECT_LT(FlatDistance(First(*ribbon), bus_->transform().position()), 0.5f);
    bus_->transform().setPosition({15, 0, -12});
    Engine::RunSeconds(1.4f, kFrame);
    EXPECT_GT(FlatDistance(First(*ribbon), {15, 0, -12}), 5.0f) << "no query inside the interval";
    Engine::RunSeconds(0.2f, kFrame);
    EXPECT_LT(FlatDistance(First(*ribbon), {15, 0, -12}), 0.5f);

    // Off the road again: the bus moves on, the line stays as it was.
    sensor_->isOnTheRoad = false;
    Engine::RunSeconds(1.6f, kFrame);
    bus_->transform().setPosition({-25, 0, -5});
    Engine::RunSeconds(3.0f, kFrame);
    EXPECT_LT(FlatDistance(First(*ribbon), {15, 0, -12}), 0.5f);
}

TEST_F(ShowGoldenPathTest, TargetFromTheLevelDataWinsOverTheParent) {
    manager_->currentObstacle = 3;
    GameObject* pad = GameObject::Create("PadPoint");
    pad->transform().setPosition({0, 0, -10});
    auto* route = Route<ShowGoldenPath>(0);
    route->startTransform = pad;
    route->target = objective_[3];
    route->gameObject()->SetActive(true);
    Engine::Tick(kFrame);
    LineRenderer* ribbon = route->_lineRenderer.get();
    ASSERT_GT(ribbon->positionCount(), 0);
    EXPECT_LT(FlatDistance(Last(*ribbon), objective_[3]->transform().position()), 0.5f);
    EXPECT_EQ(route->endTransform.get(), objective_[0]);

    route->ResetTarget();
    EXPECT_EQ(route->target.get(), objective_[0]);
}

TEST_F(ShowGoldenPathTest, OverTheStreetsTheLineKeepsToTheLanesAndGoesRoundTheBlock) {
    // A city whose street x = 0 runs north; the bus northbound in its kerb lane, the stop 30 m behind it
    // in the same lane: the line must not turn on the spot or run back down the lane.
    const auto plan = std::make_shared<const StreetPlan>(CityMap{});
    GameObject::Create("City")->AddComponent<CityPlan>()->plan = plan;
    const float lane = plan->kerbLane();
    bus_->transform().setPosition({lane, 0, 60});
    objective_[0]->transform().setPosition({lane, 0, 30});
    sensor_->isOnTheRoad = true;
    auto* route = Route<ShowGoldenPath>(0);
    route->gameObject()->SetActive(true);
    Engine::RunSeconds(0.1f, kFrame);
    const LineRenderer* ribbon = route->_lineRenderer.get();
    ASSERT_GT(ribbon->positionCount(), 3);
    EXPECT_LT(FlatDistance(First(*ribbon), bus_->transform().position()), 0.5f);
    EXPECT_GT(ribbon->GetPosition(1).z, 60.0f) << "sets off ahead of the bus";
    EXPECT_LT(FlatDistance(Last(*ribbon), objective_[0]->transform().position()), 0.5f);
    float length = 0.0f;
    for (int k = 1; k < ribbon->positionCount(); ++k)
        length += FlatDistance(ribbon->GetPosition(k), ribbon->GetPosition(k - 1));
    EXPECT_GT(length, 3.0f * plan->city().pitch());
    for (Vector3 p : ribbon->GetPositions()) EXPECT_FLOAT_EQ(p.y, 2.0f);
}

}  // namespace
}  // namespace game
