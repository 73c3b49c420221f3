#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TrafficTestScene.h"
#include "traffic/TrafficRules.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Vector3;

using TrafficRulesTest = TrafficSceneTest;

struct Pass {
    std::string line;  // "A", "B" (tagged as given) or "X" (untagged)
    std::string tag;   // the line's tag while the bus leaves it
};

struct RulesCase {
    const char* name;
    std::vector<Pass> passes;
    int xp;
    const char* chowk;
};

// The bus drives through each line in turn: in, then out again.
TEST_F(TrafficRulesTest, EachStopLineLeftIsJudgedOnceInARow) {
    const RulesCase cases[] = {
        {"same green line twice", {{"A", "Green"}, {"A", "Green"}}, 40, "A"},
        {"A, B, A all judged", {{"A", "Green"}, {"B", "Green"}, {"A", "Green"}}, 120, "A"},
        {"red light", {{"A", "Red"}}, -20, "A"},
        {"red then green elsewhere", {{"A", "Red"}, {"B", "Green"}}, 20, "B"},
        {"same line again after it turned red", {{"A", "Green"}, {"A", "Red"}}, 40, "A"},
        {"untagged volume changes nothing", {{"A", "Green"}, {"X", "Untagged"}, {"A", "Green"}}, 40, "A"},
        {"nothing judged", {{"X", "Untagged"}}, 0, "Null"},
    };
    for (const RulesCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        BuildEventHandling();
        GameObject* lines[] = {Volume("A", "Green", {0, 0.25f, 0}, {4, 0.5f, 0.5f}),
                               Volume("B", "Green", {20, 0.25f, 0}, {4, 0.5f, 0.5f}),
                               Volume("X", "Untagged", {40, 0.25f, 0}, {4, 0.5f, 0.5f})};
        GameObject* bus = BuildProbe<TrafficRules>({0, 0.5f, 20}, {2, 1, 2});
        auto* rules = bus->GetComponent<TrafficRules>();
        Begin();
        EXPECT_EQ(rules->chowk, "Null");
        for (const Pass& p : c.passes) {
            GameObject* line = lines[p.line == "A" ? 0 : p.line == "B" ? 1 : 2];
            line->setTag(p.tag);
            bus->transform().setPosition(line->transform().position());
            Run(0.1f);
            bus->transform().setPosition({0, 0.5f, 20});
            Run(0.1f);
        }
        // Pop-ups of one kind show one at a time: let the queue drain.
        Run(12.0f);
        EXPECT_EQ(XPGained(), c.xp);
        EXPECT_EQ(rules->chowk, c.chowk);
        TearDown();
    }
}

}  // namespace
}  // namespace game
