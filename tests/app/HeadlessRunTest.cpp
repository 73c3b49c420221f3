// Whole scripted runs on the test level, through the same runner and report the program uses: the bus
// drives and the clock runs, the clock runs out into the offer panel, a run repeats exactly, and a
// script that presses a missing widget stops with its line.

#include <gtest/gtest.h>

#include <filesystem>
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

class HeadlessRunTest : public GameTest {
protected:
    // Runs the test level with script at full speed; returns the exit code and fills report. With a
    // content folder, the level comes from there.
    int Run(const std::string& script, json& report, std::string* errors = nullptr,
            const std::string& content = "") {
        const std::string scriptFile = (TempDir() / "script.txt").string();
        const std::string reportFile = (TempDir() / "report.json").string();
        std::ofstream(scriptFile) << script;
        CommandLine line;
        line.headless = true;
        line.testLevel = true;
        line.maxSpeed = true;
        line.script = scriptFile;
        line.report = reportFile;
        line.content = content;
        std::ostringstream out, err;
        const int code = HeadlessRun::Run(line, out, err);
        if (errors) *errors = err.str();
        report = JsonField::ParseFile(reportFile);
        return code;
    }
    // A copy of the shipped content whose test level gives the clock `seconds`.
    std::string ContentWithTimeLimit(int seconds) {
        const std::filesystem::path dir = TempDir() / "content";
        std::filesystem::create_directories(dir);
        const std::string from = std::string(GAME_SOURCE_DIR) + "/content/";
        for (const char* f : {"city.json", "vehicles.json"})
            std::filesystem::copy_file(from + f, dir / f, std::filesystem::copy_options::overwrite_existing);
        json levels = JsonField::ParseFile(from + "levels.json");
        levels["test"]["time_limit"] = seconds;
        std::ofstream(dir / "levels.json") << levels.dump();
        return dir.string();
    }
};

constexpr const char* kDrive =
    "wait 0.5\n"
    "tap Engine\n"
    "wait 0.5\n"
    "press Accelerator\n"
    "wait 6\n"
    "release Accelerator\n"
    "wait 0.5\n";

TEST_F(HeadlessRunTest, TheBusDrivesAndTheClockRuns) {
    json r;
    ASSERT_EQ(Run(kDrive, r), 0);
    EXPECT_NEAR(r["simulated_seconds"].get<double>(), 7.5, 0.05);
    EXPECT_EQ(r["scene"]["index"], 6);
    EXPECT_TRUE(r["engine_started"].get<bool>());
    EXPECT_GT(r["bus"]["distance_m"].get<double>(), 5.0);
    const double startZ = JsonField::ParseFile(std::string(GAME_SOURCE_DIR) +
                                               "/content/levels.json")["test"]["start"]["position"][2]
                              .get<double>();
    EXPECT_GT(r["bus"]["position"][2].get<double>(), startZ + 5.0);
    // The clock counts down from the level's 90 s once the engine runs: 7 s of running leave 83.
    EXPECT_NEAR(r["clock"]["time"].get<double>(), 83.0, 0.1);
    EXPECT_EQ(r["clock"]["text"], "01:22");
    EXPECT_TRUE(r["clock"]["running"].get<bool>());
    EXPECT_LT(r["fuel"]["remaining_km"].get<double>(), 0.35);
    // The engine button hides while the bus rolls; the pedals show with the engine on.
    EXPECT_TRUE(r["widgets"]["Accelerator"].get<bool>());
    for (const json& p : r["dialogues"]) EXPECT_FALSE(p["active"].get<bool>()) << p["name"];
    EXPECT_EQ(r["analytics"].size(), 3u);
    EXPECT_EQ(r["analytics"][2]["part1"], "CareerLevel:");

    // The same flags and script again, as a fresh launch: the very same run.
    ResetProcessState();
    json again;
    ASSERT_EQ(Run(kDrive, again), 0);
    EXPECT_EQ(again["bus"], r["bus"]);
    EXPECT_EQ(again["clock"], r["clock"]);
}

TEST_F(HeadlessRunTest, TheClockRunsOutIntoTheOffer) {
    // A 20 s clock keeps the run short.
    const std::string content = ContentWithTimeLimit(20);
    json r;
    ASSERT_EQ(Run("tap Engine\nwait 21\n", r, nullptr, content), 0);
    const json& offer = r["dialogues"][1];
    EXPECT_TRUE(offer["active"].get<bool>());
    EXPECT_TRUE(offer["children"][0]["active"].get<bool>());
    EXPECT_FALSE(offer["children"][1]["active"].get<bool>());
    EXPECT_FALSE(r["clock"]["running"].get<bool>());
    EXPECT_LE(r["clock"]["time"].get<double>(), 0.0);
    EXPECT_TRUE(r["widgets"]["GetMoreTime"].get<bool>());
    EXPECT_TRUE(r["widgets"]["WatchVideo"].get<bool>());
    // Declining the offer fails the level.
    ResetProcessState();
    ASSERT_EQ(Run("tap Engine\nwait 21\ntap CancelVideo\nwait 0.5\n", r, nullptr, content), 0);
    EXPECT_FALSE(r["dialogues"][1]["active"].get<bool>());
    EXPECT_TRUE(r["dialogues"][2]["active"].get<bool>());
}

TEST_F(HeadlessRunTest, AMissingWidgetStopsTheRunAtItsLine) {
    json r;
    std::string errors;
    EXPECT_EQ(Run("wait 0.2\n\npress Throttle\nwait 5\n", r, &errors), 1);
    const std::string expected =
        (TempDir() / "script.txt").string() + ":3: press Throttle: no active widget by that name";
    EXPECT_EQ(r["error"], expected);
    EXPECT_NE(errors.find(expected), std::string::npos);
    EXPECT_NEAR(r["simulated_seconds"].get<double>(), 0.2, 0.02);
}

}  // namespace
}  // namespace game
