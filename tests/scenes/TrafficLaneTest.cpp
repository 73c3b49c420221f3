// The city's traffic keeps to its lane: round the loops of a career level for a minute, every car on the
// middle of a block's stretch drives in the inner lane of its heading, also just after a turn.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "TestSupport.h"
#include "city/StreetPlan.h"
#include "data/DataStorage.h"
#include "loaders/GameContent.h"
#include "platform/core/Core.h"
#include "platform/navigation/NavMeshAgent.h"
#include "scenes/GameplayScene.h"
#include "traffic/TrafficStop.h"

using namespace platform;

namespace game {
namespace {

class TrafficLaneTest : public GameTest {};

TEST_F(TrafficLaneTest, CarsKeepTheirLaneOnEveryStretchAfterTheirTurns) {
    // Level 5: the city's loops and three of its own, turning left and right round the school's blocks.
    DataStorage::current_mode = 0;
    DataStorage::current_level = 5;
    DataStorage::bonus_level = -1;
    GameplayScene::Build(ShippedContent());
    const StreetPlan plan(ShippedContent().city);
    const float pitch = plan.city().pitch(), lane = plan.innerLane();
    // The middle of a stretch: this far from both junctions' centres (a turn is over well before).
    const float clear = plan.halfWidth() + 12.0f;

    std::vector<NavMeshAgent*> cars;
    for (NavMeshAgent* a : FindObjectsOfType<NavMeshAgent>())
        if (a->GetComponentInChildren<TrafficStop>()) cars.push_back(a);
    ASSERT_GE(cars.size(), 8u);

    float worst = 0.0f;
    std::string where;
    int samples = 0;
    for (int frame = 0; frame < 60 * 60; ++frame) {
        Engine::Tick(1.0f / 60.0f);
        for (NavMeshAgent* a : cars) {
            const Vector3 p = a->transform().position();
            const int heading = StreetPlan::Snap(a->transform().eulerAngles().y);
            const bool alongZ = heading == 0 || heading == 180;
            const float along = alongZ ? p.z : p.x, across = alongZ ? p.x : p.z;
            if (std::fabs(along - std::round(along / pitch) * pitch) < clear) continue;
            // Right of the centre line: +x heading north, -z heading east, and so on.
            const float line = std::round(across / pitch) * pitch;
            const float right = (heading == 0 || heading == 270 ? 1.0f : -1.0f) * (across - line);
            ++samples;
            if (std::fabs(right - lane) > worst) {
                worst = std::fabs(right - lane);
                where = a->gameObject()->name() + " heading " + std::to_string(heading) + " at (" +
                        std::to_string(p.x) + ", " + std::to_string(p.z) + ")";
            }
        }
    }
    EXPECT_GT(samples, 1000);
    EXPECT_LT(worst, 0.4f) << where;
}

}  // namespace
}  // namespace game
