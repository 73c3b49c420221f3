// The route ribbon to an objective: its copy of the template, its points, its refresh and its lifetime.
#include "missions/ShowPath.h"

#include "RouteLineFixture.h"

namespace game {
namespace {

using namespace platform;

using ShowPathTest = RouteLineFixture;

TEST_F(ShowPathTest, EnablingMakesOneFlatRibbonCopyThatDisablingRemoves) {
    auto* route = Route<ShowPath>(1);
    route->gameObject()->SetActive(true);
    std::vector<LineRenderer*> ribbons = Ribbons();
    ASSERT_EQ(ribbons.size(), 1u);
    LineRenderer* ribbon = ribbons[0];
    EXPECT_EQ(route->_lineRenderer.get(), ribbon);
    EXPECT_NEAR(Quaternion::Angle(ribbon->transform().localRotation(), Quaternion::Euler(90, 0, 0)), 0.0f,
                0.01f);
    EXPECT_FLOAT_EQ(ribbon->widthMultiplier, 10.0f);
    EXPECT_EQ(ribbon->material()->mainTextureScale(), (Vector2{0.08f, 1.0f}));
    EXPECT_EQ(template_->GetComponent<LineRenderer>()->sharedMaterial()->mainTextureScale(), (Vector2{1, 1}))
        << "the template's material is left alone";
    EXPECT_EQ(route->player.get(), bus_);
    EXPECT_EQ(route->startTransform.get(), bus_);
    EXPECT_EQ(route->endTransform.get(), objective_[1]);

    route->setEnabled(false);
    Engine::Tick(kFrame);
    EXPECT_TRUE(Ribbons().empty());

    // Each enabling makes a new copy; the routine of the one before ends at its next check.
    route->setEnabled(true);
    Engine::RunSeconds(0.1f, kFrame);
    const auto first = route->_lineRenderer->GetInstanceID();
    route->setEnabled(false);
    route->setEnabled(true);
    Engine::RunSeconds(0.1f, kFrame);
    ASSERT_EQ(Ribbons().size(), 1u);
    EXPECT_NE(route->_lineRenderer->GetInstanceID(), first);
    Engine::RunSeconds(1.5f, kFrame);
    EXPECT_EQ(route->RunningCoroutines(), 1);
}

TEST_F(ShowPathTest, LineFollowsThePathAtHeightTwoOverEveryArea) {
    auto* route = Route<ShowPath>(2);
    objective_[2]->transform().setPosition({kLaneX[2], 0.3f, kLaneEndZ});
    route->gameObject()->SetActive(true);
    Engine::Tick(kFrame);
    EXPECT_EQ(route->target.get(), objective_[2]);
    Engine::Tick(kFrame);

    LineRenderer* ribbon = route->_lineRenderer.get();
    ASSERT_GE(ribbon->positionCount(), 2);
    EXPECT_LT(FlatDistance(First(*ribbon), bus_->transform().position()), 0.5f);
    EXPECT_LT(FlatDistance(Last(*ribbon), objective_[2]->transform().position()), 0.5f);
    for (Vector3 p : ribbon->GetPositions()) EXPECT_FLOAT_EQ(p.y, 2.0f);
}

// A bonus level is played with the school bus whichever bus the showroom chose: the line starts there,
// not at the chosen bus left hidden at its place in the scene.
TEST_F(ShowPathTest, InABonusLevelTheLineStartsAtTheSchoolBus) {
    GameObject* chosen = GameObject::Create("ChosenBus");
    chosen->transform().setPosition({40, 0, -15});
    auto* vehicles = manager_->GetComponent<VehicleManager>();
    vehicles->vehicles = {chosen, chosen, chosen, chosen, chosen, chosen, bus_};
    DataStorage::current_vehicle = 0;
    DataStorage::bonus_level = 1;
    auto* route = Route<ShowPath>(1);
    route->gameObject()->SetActive(true);
    Engine::RunSeconds(0.1f, kFrame);
    EXPECT_EQ(route->player.get(), bus_);
    ASSERT_GE(route->_lineRenderer->positionCount(), 2);
    EXPECT_LT(FlatDistance(First(*route->_lineRenderer), bus_->transform().position()), 0.5f);
}

TEST_F(ShowPathTest, PathIsAskedAgainEveryOneAndAQuarterSecondsAndKeepsNoPointsWithoutAPath) {
    auto* route = Route<ShowPath>(0);
    route->gameObject()->SetActive(true);
    Engine::RunSeconds(0.1f, kFrame);
    LineRenderer* ribbon = route->_lineRenderer.get();
    ASSERT_GT(ribbon->positionCount(), 0);

    // The bus is carried off the mesh: the next query finds nothing and the line empties, not before.
    bus_->transform().setPosition({0, 0, -200});
    Engine::RunSeconds(1.0f, kFrame);
    EXPECT_GT(ribbon->positionCount(), 0) << "no query inside the interval";
    Engine::RunSeconds(0.3f, kFrame);
    EXPECT_EQ(ribbon->positionCount(), 0);

    // Back on the pad at another spot: the line comes back with the following query.
    bus_->transform().setPosition({20, 0, -15});
    Engine::RunSeconds(1.0f, kFrame);
    EXPECT_EQ(ribbon->positionCount(), 0);
    Engine::RunSeconds(0.4f, kFrame);
    ASSERT_GT(ribbon->positionCount(), 0);
    EXPECT_LT(FlatDistance(First(*ribbon), {20, 0, -15}), 0.5f);
}

}  // namespace
}  // namespace game
