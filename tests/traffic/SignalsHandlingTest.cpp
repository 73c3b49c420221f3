#include <gtest/gtest.h>

#include "TrafficTestScene.h"
#include "traffic/TrafficRules.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Vector3;

using SignalsHandlingTest = TrafficSceneTest;

enum class Phase { Amber, Green };

struct Moment {
    float t;      // seconds after scene start
    Phase phase;  // Green: pole `to` has right of way; Amber: `from` hands over to `to`
    int from;
    int to;
};

TEST_F(SignalsHandlingTest, ThreePolesHandOverRightOfWayInTurn) {
    BuildEventHandling();
    SignalsHandling* signals = BuildGroup(3);
    Begin();
    ASSERT_EQ(signals->m_poles.size(), 3u);

    const Moment timeline[] = {
        {0.5f, Phase::Amber, 0, 1},   {1.5f, Phase::Green, -1, 1},  {5.8f, Phase::Green, -1, 1},
        {6.5f, Phase::Amber, 1, 2},   {7.5f, Phase::Green, -1, 2},  {11.8f, Phase::Green, -1, 2},
        {12.5f, Phase::Amber, 2, 0},  {13.5f, Phase::Green, -1, 0}, {18.5f, Phase::Amber, 0, 1},
        {19.5f, Phase::Green, -1, 1}, {24.5f, Phase::Amber, 1, 2},
    };
    // Which lines were tagged "Green" by the last green phase (level data before the first).
    int lastGreen = 0;
    // A pole's go lamps keep the level data's material until it first loses right of way.
    bool hadRightOfWay[3] = {true, false, false};

    for (const Moment& m : timeline) {
        RunTo(m.t);
        SCOPED_TRACE("t = " + std::to_string(m.t));
        EXPECT_EQ(signals->green_index, m.to);
        EXPECT_EQ(signals->check, m.phase == Phase::Green);
        for (int p = 0; p < 3; ++p) {
            SCOPED_TRACE("pole " + std::to_string(p));
            const Vector3 rest = poles[p].rest->transform().position();
            const Vector3 blocker = poles[p].blocker->transform().position();
            if (m.phase == Phase::Green) {
                EXPECT_EQ(poles[p].line->tag(), p == m.to ? "Green" : "Red");
                EXPECT_EQ(LampMaterial(p, 2), "AmberDark");
                if (p == m.to) {
                    EXPECT_EQ(LampMaterial(p, 0), "GoLit");
                    EXPECT_EQ(LampMaterial(p, 1), "StopDark");
                    // Out of the lane within the first green frame, and still rising.
                    EXPECT_GT(blocker.y, rest.y + 100.0f);
                } else {
                    EXPECT_EQ(LampMaterial(p, 0), hadRightOfWay[p] ? "GoDark" : "Data");
                    EXPECT_EQ(LampMaterial(p, 1), "StopLit");
                    EXPECT_EQ(blocker, rest);
                }
            } else {
                EXPECT_EQ(poles[p].line->tag(), p == lastGreen ? "Green" : "Red");
                EXPECT_EQ(blocker, rest);
                if (p == m.from) {
                    EXPECT_EQ(LampMaterial(p, 0), "GoDark");
                    EXPECT_EQ(LampMaterial(p, 2), "AmberLit");
                } else if (p == m.to) {
                    EXPECT_EQ(LampMaterial(p, 1), "StopDark");
                    EXPECT_EQ(LampMaterial(p, 2), "AmberLit");
                } else {
                    EXPECT_NE(LampMaterial(p, 2), "AmberLit");
                }
            }
        }
        if (m.phase == Phase::Green) {
            lastGreen = m.to;
        } else {
            hadRightOfWay[m.from] = true;
        }
        for (const auto& lamp : poles[m.to].lamps[2])
            EXPECT_EQ(lamp->sharedMaterial()->name(), LampMaterial(m.to, 2));
    }
}

TEST_F(SignalsHandlingTest, GroupOfOnePoleTurnsItselfGreenAgain) {
    BuildEventHandling();
    SignalsHandling* signals = BuildGroup(1);
    Begin();
    for (float t : {1.5f, 6.5f, 7.5f, 12.5f, 13.5f}) {
        RunTo(t);
        SCOPED_TRACE("t = " + std::to_string(t));
        const bool amber = t == 6.5f || t == 12.5f;
        EXPECT_EQ(signals->green_index, 0);
        EXPECT_EQ(signals->check, !amber);
        EXPECT_EQ(poles[0].line->tag(), "Green");
        EXPECT_EQ(LampMaterial(0, 0), amber ? "GoDark" : "GoLit");
        EXPECT_EQ(LampMaterial(0, 2), amber ? "AmberLit" : "AmberDark");
        if (amber) {
            EXPECT_EQ(poles[0].blocker->transform().position(), poles[0].rest->transform().position());
        }
    }
}

// Leaving stop lines during the amber second: the outgoing pole's line still reads green, the incoming
// pole's still red.
TEST_F(SignalsHandlingTest, LinesLeftDuringAmberCountAsTheGreenPhaseBefore) {
    BuildEventHandling();
    BuildGroup(3);
    // Covers the lines of poles 1 and 2 only.
    GameObject* bus = BuildProbe<TrafficRules>({15, 0.5f, 3}, {12, 1, 2});
    Begin();
    RunTo(6.5f);
    ASSERT_EQ(poles[1].line->tag(), "Green");
    ASSERT_EQ(poles[2].line->tag(), "Red");
    bus->transform().setPosition({15, 50, 3});
    Run(0.1f);
    EXPECT_EQ(XPGained(), 40 - 20);
}

}  // namespace
}  // namespace game
