// Free mode driven by the driving aid: a few simulated minutes through the city from a fresh store, headless
// at full speed, to street points picked from the run's seed. Nothing may go wrong on the way (a pedestrian
// hit or the water would open the failure panel and stop the roam with an error), the bus must cover
// ground, and the report must read as a free-mode game: no stops, no result, the clock counting up.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <string>

#include "TestSupport.h"
#include "app/CommandLine.h"
#include "app/HeadlessRun.h"
#include "loaders/JsonField.h"
#include "platform/core/Random.h"

namespace game {
namespace {

using nlohmann::json;

class FreeModeRoamTest : public GameTest {
protected:
    int Play(unsigned seed, const std::string& script, json& report, std::string& errors) {
        const std::string file = (TempDir() / "script.txt").string(), out = (TempDir() / "end.json").string();
        std::ofstream(file) << script;
        CommandLine line;
        line.headless = true;
        line.maxSpeed = true;
        line.mode = 1;
        line.script = file;
        line.report = out;
        ResetProcessState();
        platform::Random::InitState(seed);
        std::ostringstream o, e;
        const int code = HeadlessRun::Run(line, o, e);
        errors = e.str();
        report = JsonField::ParseFile(out);
        return code;
    }
};

TEST_F(FreeModeRoamTest, TheDrivingAidRoamsTheCityWithoutAFault) {
    const json levels = JsonField::ParseFile(std::string(GAME_SOURCE_DIR) + "/content/levels.json");
    const std::string script = "mark start\ntap Engine\nwait 0.5\nroam 180\nwait 1\n";
    std::set<std::string> starts;
    json first;
    for (unsigned seed : {1u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        json r;
        std::string errors;
        ASSERT_EQ(Play(seed, script, r, errors), 0) << errors;
        if (seed == 1u) first = r;
        ASSERT_FALSE(r.contains("error")) << r["error"];

        // No result of any kind: free mode has no end, and nothing failed it.
        for (const json& p : r["dialogues"]) EXPECT_FALSE(p["active"].get<bool>()) << p["name"];
        EXPECT_EQ(r["run_state"]["mode"], 1);
        EXPECT_EQ(r["run_state"]["bonus_level"], -1);
        EXPECT_EQ(r["run_state"]["count_stop"], 0);
        EXPECT_FALSE(r["run_state"]["level_complete"].get<bool>());
        EXPECT_EQ(r["run_state"]["current_level_cash"], 0);
        // The clock counts up the time played, shown as minutes and seconds.
        const double played = r["clock"]["time"].get<double>(), ran = r["simulated_seconds"].get<double>();
        EXPECT_TRUE(r["clock"]["running"].get<bool>());
        EXPECT_GT(played, 180.0);
        EXPECT_LE(played, ran + 0.1);
        const int whole = static_cast<int>(played);
        char text[16];
        std::snprintf(text, sizeof text, "%02d:%02d", whole / 60, whole % 60);
        EXPECT_EQ(r["clock"]["text"], text);
        EXPECT_FALSE(r["fuel"]["empty"].get<bool>());
        EXPECT_EQ(r["xp"]["text"], std::to_string(r["xp"]["stored"].get<int>()));
        EXPECT_GE(r["xp"]["stored"].get<int>(), 0);

        // Not stuck: the bus went a good way round the city, and stands at the end.
        EXPECT_GT(r["bus"]["distance_m"].get<double>(), 600.0);
        EXPECT_LT(std::fabs(r["bus"]["speed"].get<double>()), 0.5);

        // It started at one of free mode's start points.
        const json& at = r["marks"]["start"]["bus"]["position"];
        bool known = false;
        for (const json& s : levels["free"]["starts"])
            known = known || (std::fabs(at[0].get<double>() - s["position"][0].get<double>()) < 0.5 &&
                              std::fabs(at[2].get<double>() - s["position"][2].get<double>()) < 0.5);
        EXPECT_TRUE(known) << at;
        starts.insert(at.dump());
    }
    // Another seed, another start; the same seed, the same drive to the last digit.
    EXPECT_EQ(starts.size(), 2u);
    json again;
    std::string errors;
    ASSERT_EQ(Play(1u, script, again, errors), 0) << errors;
    EXPECT_EQ(again.dump(), first.dump());
}

TEST_F(FreeModeRoamTest, ARoamThatCannotDriveStopsTheRunWithWhy) {
    json r;
    std::string errors;
    EXPECT_NE(Play(1, "wait 0.5\nroam 30\n", r, errors), 0);
    ASSERT_TRUE(r.contains("error"));
    EXPECT_NE(r["error"].get<std::string>().find("script.txt:2: roam: the engine is off (tap Engine first)"),
              std::string::npos)
        << r["error"];
}

}  // namespace
}  // namespace game
