// The test level played from the engine start to the level-complete panel by the shipped script, through
// the program's own runner and report: every stop served, the riders moved, XP and cash paid, progress
// advanced, with time and fuel to spare. And the driving aid's refusals name the script line and why.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "TestSupport.h"
#include "app/CommandLine.h"
#include "app/HeadlessRun.h"
#include "loaders/JsonField.h"

namespace game {
namespace {

using nlohmann::json;

const std::string kContent = std::string(GAME_SOURCE_DIR) + "/content/";

class LevelCompleteRunTest : public GameTest {
protected:
    // The advert SDK is up from the start of the run.
    bool adsReady = false;

    // Runs the test level with the script file at full speed; returns the exit code and fills report.
    int RunFile(const std::string& scriptFile, json& report, std::string* errors = nullptr) {
        const std::string reportFile = (TempDir() / "report.json").string();
        CommandLine line;
        line.headless = true;
        line.testLevel = true;
        line.maxSpeed = true;
        line.script = scriptFile;
        line.report = reportFile;
        line.adsReady = adsReady;
        std::ostringstream out, err;
        const int code = HeadlessRun::Run(line, out, err);
        if (errors) *errors = err.str();
        report = JsonField::ParseFile(reportFile);
        return code;
    }
    int Run(const std::string& script, json& report, std::string* errors = nullptr) {
        const std::string file = (TempDir() / "script.txt").string();
        std::ofstream(file) << script;
        return RunFile(file, report, errors);
    }
};

TEST_F(LevelCompleteRunTest, TheScriptedDriveCompletesTheTestLevel) {
    json r;
    std::string errors;
    ASSERT_EQ(RunFile(kContent + "scripts/test-level-complete.txt", r, &errors), 0) << errors;
    ASSERT_FALSE(r.contains("error")) << r["error"];
    const json level = JsonField::ParseFile(kContent + "levels.json")["test"];
    const int stops = static_cast<int>(level["stops"].size());
    int waiting = 0;
    for (const json& s : level["stops"]) waiting += s["waiting"].get<int>();

    // Every stop served; the two riders of the level left at the second, everyone waiting boarded.
    EXPECT_EQ(r["run_state"]["count_stop"], stops);
    EXPECT_TRUE(r["run_state"]["level_complete"].get<bool>());
    EXPECT_EQ(r["passengers"]["boarded"], waiting);
    EXPECT_EQ(r["passengers"]["alighted"], 2);

    // The level-complete panel, and nothing else.
    for (const json& p : r["dialogues"]) EXPECT_EQ(p["active"].get<bool>(), p["index"] == 3) << p["name"];

    // XP: 50 for each stop, the turn signalled and the lights kept to, never a collision or a red light
    // run (the only XP losses there could be).
    const int xp = r["xp"]["stored"].get<int>();
    EXPECT_GE(xp, 50 * stops + 20);
    EXPECT_EQ(xp % 10, 0);
    EXPECT_EQ(r["xp"]["text"], std::to_string(xp));
    // Paid: the cash picked up on the route and the completion cash, and ten times the XP.
    const int earned = 500 + level["completion_cash"].get<int>();
    EXPECT_EQ(r["run_state"]["current_level_cash"], earned);
    EXPECT_EQ(r["store"]["Cash"], earned + 10 * xp);
    EXPECT_EQ(r["store"]["XP"], xp);
    // Career progress advanced past the level played (the test level plays as level 0).
    EXPECT_EQ(r["store"]["Level"], 1);

    // A careful drive leaves a good part of the clock and of the fuel.
    const double limit = level["time_limit"].get<double>(), fuel = level["fuel_km"].get<double>();
    EXPECT_GT(r["clock"]["time"].get<double>(), 0.3 * limit);
    EXPECT_FALSE(r["fuel"]["empty"].get<bool>());
    EXPECT_GT(r["fuel"]["remaining_km"].get<double>(), 0.25 * fuel);
    for (const json& l : r["debug"]) EXPECT_NE(l["level"], "error") << l["text"];
}

TEST_F(LevelCompleteRunTest, TheDrivingAidSaysWhyItCannotDrive) {
    struct Case {
        const char* script;
        const char* message;  // after "FILE:"
    };
    const Case cases[] = {
        {"wait 0.2\ndrive-to Stop0\n", "2: drive-to Stop0: the engine is off (tap Engine first)"},
        {"tap Engine\nwait 0.2\ndrive-to Stop1\n",
         "3: drive-to Stop1: no active stop by that name with its bay"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        ResetProcessState();
        json r;
        std::string errors;
        EXPECT_EQ(Run(c.script, r, &errors), 1);
        const std::string expected = (TempDir() / "script.txt").string() + ":" + c.message;
        ASSERT_TRUE(r.contains("error"));
        EXPECT_EQ(r["error"].get<std::string>().substr(0, expected.size()), expected);
        EXPECT_NE(errors.find(expected), std::string::npos);
    }
}

TEST_F(LevelCompleteRunTest, DoubleRewardAddsTheCompletionCashOnce) {
    adsReady = true;
    std::ifstream in(kContent + "scripts/test-level-complete.txt");
    std::stringstream script;
    // The level-end house card first, then the offer under it.
    script << in.rdbuf() << "tap AdClose\ntap DoubleReward\nwait 4\n";
    json r;
    std::string errors;
    ASSERT_EQ(Run(script.str(), r, &errors), 0) << errors;
    const int completion = JsonField::ParseFile(kContent + "levels.json")["test"]["completion_cash"].get<int>();
    const int xp = r["xp"]["stored"].get<int>();
    const int paid = 500 + completion + 10 * xp;
    EXPECT_EQ(r["store"]["Cash"], paid + completion);
    EXPECT_FALSE(r["widgets"]["DoubleReward"].get<bool>());
    int doubled = 0;
    for (const json& e : r["analytics"])
        if (e.value("name", "") == "RewardedVideo:LevelComplete_Panel:DoubleYourReward_VideoCompleted") {
            ++doubled;
            EXPECT_EQ(e["value"], 2 * completion);
        }
    EXPECT_EQ(doubled, 1);
}

}  // namespace
}  // namespace game
