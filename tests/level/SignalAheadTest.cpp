// The HUD marks the red signal of the bus's own lane within 60 m, and nothing else.

#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "level/GameManager.h"
#include "level/SignalAhead.h"
#include "loaders/GameContent.h"
#include "platform/core/Core.h"
#include "platform/ui/UI.h"
#include "scenes/GameplayScene.h"

using namespace platform;

namespace game {
namespace {

class SignalAheadTest : public GameTest {};

// Places the bus relative to one red stop line, calls the watcher's Update() directly and reads
// the mark. No engine tick runs between placing and checking, so neither traffic lights nor
// physics can move things meanwhile.
TEST_F(SignalAheadTest, MarksTheRedLineOfTheBussLaneWithinRange) {
    GameplayScene::Build(ShippedContent(), {});
    Engine::Tick(1.0f / 60.0f);
    GameManager* gm = GameManager::instance.get();
    ASSERT_NE(gm, nullptr);
    auto* watch = FindObjectOfType<SignalAhead>();
    ASSERT_NE(watch, nullptr);
    const auto reds = GameObject::FindGameObjectsWithTag("Red");
    ASSERT_FALSE(reds.empty());
    // The line's own axes serve as the measuring frame: forward is the way its lane drives, right
    // is sideways.
    Transform& line = reds.front()->transform();
    GameObject* bus = GameObject::FindWithTag("Player");
    struct Row {
        float behind;    // metres before the line
        float sideways;  // metres off the lane's centre
        bool facing;     // heading the line's way
        bool running;    // engine on
        bool marked;
    };
    // After two marked rows, each remaining row breaks one condition: too far, facing back, 9 m
    // aside, already past the line, engine off.
    const Row rows[] = {{40, 0, true, true, true},   {59, 1, true, true, true},  {70, 0, true, true, false},
                        {40, 0, false, true, false}, {40, 9, true, true, false}, {-5, 0, true, true, false},
                        {40, 0, true, false, false}};
    for (const Row& r : rows) {
        // Subtracting forward puts the bus before the line, so -5 sets it 5 m beyond.
        const Vector3 at = line.position() - line.forward() * r.behind + line.right() * r.sideways;
        const Quaternion facing = r.facing ? line.rotation() : line.rotation() * Quaternion::Euler(0, 180, 0);
        bus->transform().SetPositionAndRotation(at, facing);
        line.gameObject()->setTag("Red");
        gm->hasEngineStarted = r.running;
        watch->Update();
        EXPECT_EQ(watch->mark->activeSelf(), r.marked) << r.behind << " m, " << r.sideways << " m aside";
        if (r.marked) EXPECT_EQ(watch->distance->text, std::to_string(static_cast<int>(r.behind)) + " m");
    }
    // Green: no mark.
    bus->transform().SetPositionAndRotation(line.position() - line.forward() * 30.0f, line.rotation());
    // At 30 m, aligned and running, a red line would be marked, so the tag alone makes the
    // difference.
    line.gameObject()->setTag("Green");
    gm->hasEngineStarted = true;
    watch->Update();
    EXPECT_FALSE(watch->mark->activeSelf());
}

}  // namespace
}  // namespace game
