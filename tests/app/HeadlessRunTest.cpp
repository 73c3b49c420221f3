// Whole scripted runs on the test level, through the same runner and report the program uses: the bus
// drives and the clock runs, the clock runs out into the offer panel, a run repeats exactly, and a
// script that presses a missing widget stops with its line.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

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
        line.testLevel = !fromStartUp;
        line.maxSpeed = true;
        line.script = scriptFile;
        line.report = reportFile;
        line.content = content;
        line.adsReady = adsReady;
        line.adVideoSeconds = adVideoSeconds;
        std::ostringstream out, err;
        const int code = HeadlessRun::Run(line, out, err);
        if (errors) *errors = err.str();
        report = JsonField::ParseFile(reportFile);
        return code;
    }
    // The advert SDK is up from the start of the run (with zero delays: a clip ends at its first frame).
    bool adsReady = false;
    std::optional<double> adVideoSeconds;
    // The run begins at the start-up scene instead of the test level.
    bool fromStartUp = false;

    // A copy of the shipped content whose test level gives the clock `seconds`.
    std::string ContentWithTimeLimit(int seconds) { return ContentWithTestLevel("time_limit", seconds); }
    // A copy of the shipped content with one field of the test level changed.
    std::string ContentWithTestLevel(const std::string& field, const json& value) {
        const std::filesystem::path dir = TempDir() / "content";
        std::filesystem::create_directories(dir);
        const std::string from = std::string(GAME_SOURCE_DIR) + "/content/";
        for (const char* f : {"city.json", "vehicles.json"})
            std::filesystem::copy_file(from + f, dir / f, std::filesystem::copy_options::overwrite_existing);
        json levels = JsonField::ParseFile(from + "levels.json");
        levels["test"][field] = value;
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
    std::vector<json> progression;
    for (const json& e : r["analytics"])
        if (e["kind"] == "progression") progression.push_back(e);
    ASSERT_EQ(progression.size(), 3u);
    EXPECT_EQ(progression[2]["part1"], "CareerLevel:");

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

int Count(const json& report, const std::string& event) {
    int n = 0;
    for (const json& e : report["analytics"]) n += e.value("name", "") == event;
    return n;
}

TEST_F(HeadlessRunTest, TimeUpOfferWatchedPutsTwoMinutesOnTheRunningClock) {
    adsReady = true;
    json r;
    ASSERT_EQ(Run("tap Engine\nwait 21\ntap WatchVideo\nwait 2\n", r, nullptr, ContentWithTimeLimit(20)), 0);
    EXPECT_FALSE(r["dialogues"][1]["active"].get<bool>());
    EXPECT_TRUE(r["clock"]["running"].get<bool>());
    EXPECT_NEAR(r["clock"]["time"].get<double>(), 118.0, 0.1);
    EXPECT_NEAR(r["clock"]["total_time"].get<double>(), 140.0, 0.01);
    EXPECT_EQ(Count(r, "Ad_Experiment:Level_Timeout_Screen:AdType_RewardedVideo:Ad_Shown"), 1);
    EXPECT_EQ(Count(r, "RewardedVideo:Gameplay_Screen:Time_VideoCompleted"), 1);
    EXPECT_EQ(r["ads"]["notices"]["video_completed"], 1);
    EXPECT_EQ(r["ads"]["showing"]["what"], "none");
}

TEST_F(HeadlessRunTest, FuelOutOfferWatchedFillsTheTank) {
    adsReady = true;
    // 110 m of fuel: out in the reverse after the first straight.
    const std::string content = ContentWithTestLevel("fuel_km", 0.11);
    json r;
    ASSERT_EQ(Run("tap Engine\nwait 0.5\npress Accelerator\nwait 20\nrelease Accelerator\nwait 1\n"
                  "press Brake\nwait 20\nrelease Brake\nwait 1\nmark empty\ntap WatchVideo\nwait 1\n",
                  r, nullptr, content),
              0);
    EXPECT_TRUE(r["marks"]["empty"]["bus"]["distance_m"].get<double>() > 110.0);
    EXPECT_FALSE(r["dialogues"][1]["active"].get<bool>());
    EXPECT_FALSE(r["fuel"]["empty"].get<bool>());
    EXPECT_NEAR(r["fuel"]["remaining_km"].get<double>(), 0.11, 0.001);
    EXPECT_FALSE(r["widgets"]["GetMoreFuel"].get<bool>());
    // The fuel reward leaves the clock stopped until the engine is next started.
    EXPECT_FALSE(r["clock"]["running"].get<bool>());
    EXPECT_EQ(Count(r, "RewardedVideo:Gameplay_Screen:Fuel_VideoCompleted"), 1);
}

TEST_F(HeadlessRunTest, ClosingTheClipEarlyGrantsNothing) {
    adsReady = true;
    // A real clip length for once; the close button shows at once with zero delays.
    adVideoSeconds = 3.0;
    json r;
    ASSERT_EQ(Run("tap Engine\nwait 21\ntap WatchVideo\nwait 1\nmark playing\ntap AdClose\nwait 5\n", r,
                  nullptr, ContentWithTimeLimit(20)),
              0);
    EXPECT_TRUE(r["marks"].contains("playing"));
    EXPECT_TRUE(r["dialogues"][1]["active"].get<bool>());
    EXPECT_FALSE(r["clock"]["running"].get<bool>());
    EXPECT_EQ(r["ads"]["videos_closed_early"], 1);
    EXPECT_EQ(r["ads"]["notices"]["video_completed"], 0);
    EXPECT_EQ(Count(r, "RewardedVideo:Gameplay_Screen:Time_VideoCompleted"), 0);
}

TEST_F(HeadlessRunTest, GameplayScreensAndButtonsReportThemselves) {
    adsReady = true;
    json r;
    ASSERT_EQ(Run("tap Engine\nwait 0.5\ntap Pause\nwait 0.1\ntap Resume\nwait 21\ntap CancelVideo\nwait 0.5\n"
                  "tap AdClose\nwait 0.2\n",
                  r, nullptr, ContentWithTimeLimit(20)),
              0);
    for (const char* event :
         {"UI_Navigation:Gameplay_Screen:Screen_Opened", "UI_Navigation:Gameplay_Screen:Pause_BtnClick",
          "UI_Navigation:Pause_Panel:Screen_Opened", "UI_Navigation:Pause_Panel:Continue_BtnClick",
          "UI_Navigation:Pause_Panel:Screen_Closed", "UI_Navigation:RewardedVideoPanel:Screen_Opened",
          "UI_Navigation:RewardedVideoPanel:No_BtnClick", "UI_Navigation:LevelFail:Screen_Opened",
          "Ad_Experiment:LevelFail:AdType_Interstitial:Ad_Shown"})
        EXPECT_EQ(Count(r, event), 1) << event;
    int failed = 0;
    for (const json& e : r["analytics"]) failed += e["kind"] == "progression" && e["status"] == "Fail";
    EXPECT_EQ(failed, 3);
    // The failure's house card was shown and closed.
    EXPECT_EQ(r["ads"]["cards_shown"], 1);
    EXPECT_EQ(r["ads"]["showing"]["what"], "none");
}

TEST_F(HeadlessRunTest, TheWayInSendsEveryMenuEventAndGrantsEachVideoOnce) {
    fromStartUp = true;
    json r;
    std::string errors;
    ASSERT_EQ(Run("wait 0.5\ntap Ok\nwait 6\ntap EarnCash\nwait 0.5\ntap Play\nwait 3\ntap Career\nwait 3\n"
                  "tap AdClose\nwait 2.5\ntap EarnCash\nwait 0.5\ntap Play\nwait 3\n"
                  "tap Level2\nwait 1\ntap Lock\nwait 0.5\ntap Watch\nwait 1\ntap Select\nwait 8\n",
                  r, &errors),
              0)
        << errors;
    EXPECT_EQ(r["scene"]["index"], 6);
    // One video on the main menu, one in the showroom: 1000 each, once; one unlocks career level 1, which
    // is then played.
    EXPECT_EQ(r["store"]["Cash"], 2000);
    EXPECT_EQ(r["store"]["Level"], 1);
    EXPECT_EQ(r["ads"]["notices"]["video_completed"], 3);
    struct Expected {
        const char* name;
        double value;
    };
    const Expected expected[] = {
        {"UI_Navigation:UserConsent_Panel:UserConsent_Yes_BtnClick", 0},
        {"UI_Navigation:Main_Menu_Screen:Screen_Opened", 0},
        {"Ad_Experiment:Main_Menu_Screen:AdType_Interstitial:Ad_Shown", 0},
        {"Ad_Experiment:Free_Cash:AdType_RewardedVideo:Ad_Shown", 1000},
        {"UI_Navigation:Main_Menu_Screen:EarnCash_BtnClick", 0},
        {"UI_Navigation:Main_Menu_Screen:Play_BtnClick", 0},
        {"UI_Navigation:Mode_Selection_Screen:Mode_0_BtnClick", 0},
        {"Ad_Experiment:Vehicle_Selection_Screen:AdType_Interstitial:Ad_Shown", 0},
        {"RewardedVideo:VehicleSelection:Cash_VideoCompleted", 0},
        {"UI_Navigation:Vehicle_Selection_Screen:Vehicle_0_BtnClick", 0},
        {"Ad_Experiment:Unlock_Next_Level:AdType_RewardedVideo:Ad_Shown", 1},
        {"UI_Navigation:RewardedVideoPanel:VideoShow_BtnClick", 0},
        {"RewardedVideo:Level_Selection_Screen:LevelUnlocked_VideoCompleted", 0},
        {"UI_Navigation:Level_Selection_Screen:Level_1_BtnClick", 0},
        {"UI_Navigation:Level_Selection_Screen:BonusLevel_-1_BtnClick", 0},
        {"Ad_Experiment:Loading_Screen:AdType_Interstitial:Ad_Shown", 0},
        {"UI_Navigation:Gameplay_Screen:Screen_Opened", 0},
    };
    // In this order, each with its value.
    std::size_t at = 0;
    const json& sent = r["analytics"];
    for (const Expected& e : expected) {
        while (at < sent.size() && sent[at].value("name", "") != e.name) ++at;
        ASSERT_LT(at, sent.size()) << e.name << " missing or out of order";
        EXPECT_EQ(sent[at]["value"].get<double>(), e.value) << e.name;
    }
    EXPECT_EQ(Count(r, "Ad_Experiment:Free_Cash:AdType_RewardedVideo:Ad_Shown"), 2);
    // The banner went up on the main menu and came down on the loading screen (career mode).
    EXPECT_FALSE(r["ads"]["banner"]["visible"].get<bool>());
    EXPECT_EQ(r["ads"]["banner"]["placement"], 0);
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

// A report that could not be written at the end stops the run before it starts, naming the file, so a
// long run is not played for nothing; no folder or file is made.
TEST_F(HeadlessRunTest, AReportThatCannotBeWrittenStopsTheRunBeforeItStarts) {
    const std::string missingFolder = (TempDir() / "no-such-folder" / "end.json").string();
    const std::pair<std::string, std::string> cases[] = {
        {TempDir().string(), TempDir().string() + ": is a folder, not a file"},
        {missingFolder, missingFolder + ": cannot be written (there is no folder " +
                            (TempDir() / "no-such-folder").string() + ")"},
    };
    for (const auto& [file, message] : cases) {
        CommandLine line;
        line.headless = true;
        line.testLevel = true;
        line.maxSpeed = true;
        line.seconds = 5.0;
        line.report = file;
        std::ostringstream out, err;
        EXPECT_EQ(HeadlessRun::Run(line, out, err), 1) << file;
        EXPECT_NE(err.str().find(message), std::string::npos) << err.str();
        EXPECT_EQ(out.str().find("ran "), std::string::npos) << out.str();
    }
    EXPECT_FALSE(std::filesystem::exists(TempDir() / "no-such-folder"));
}

}  // namespace
}  // namespace game
