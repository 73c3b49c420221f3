/*
 * Checks where analytics events end up: in a list in memory and, once a log path is set, as one
 * JSON object per line in a file. The list must keep each event even when the file cannot be
 * written, and the file must not grow past its limit. The list, the sink and the debug log are
 * shared by the whole process, so tests that need a fresh start reset that state first.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/analytics/Analytics.h"
#include "platform/core/Debug.h"

using namespace platform;

namespace game {
namespace {

class LocalAnalyticsSinkTest : public GameTest {};

TEST_F(LocalAnalyticsSinkTest, EventsGoToTheListAndOneJsonLineEach) {
    const auto path = TempDir() / "events.jsonl";
    Analytics::Local()->SetLogPath(path);
    // A value of zero and no value at all must stay distinct: the first is written as 0.0, the
    // second leaves the key out.
    Analytics::DesignEvent("UI_Navigation:Pause_Panel:Screen_Opened", 0.0f);
    Analytics::DesignEvent("Ad_Experiment:Unlock_Map:AdType_RewardedVideo:Ad_Shown");
    Analytics::ProgressionEvent(ProgressionStatus::Fail, "CareerLevel:", "-1");

    ASSERT_EQ(Analytics::Events().size(), 3u);
    EXPECT_EQ(Analytics::Events()[0].value, 0.0f);
    EXPECT_FALSE(Analytics::Events()[1].value.has_value());

    std::ifstream in(path);
    std::vector<nlohmann::json> lines;
    // The parser throws on anything but one whole JSON value, so this also proves that no line is
    // split or joined.
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["kind"], "design");
    EXPECT_EQ(lines[0]["name"], "UI_Navigation:Pause_Panel:Screen_Opened");
    EXPECT_EQ(lines[0]["value"], 0.0);
    EXPECT_TRUE(lines[0]["time"].is_string());
    EXPECT_TRUE(lines[0]["run_seconds"].is_number());
    EXPECT_FALSE(lines[1].contains("value"));
    EXPECT_EQ(lines[2]["kind"], "progression");
    EXPECT_EQ(lines[2]["status"], "Fail");
    EXPECT_EQ(lines[2]["texts"], nlohmann::json::array({"CareerLevel:", "-1"}));
}

TEST_F(LocalAnalyticsSinkTest, UnwritableLogCostsOneLogLineAndEventsStillKept) {
    // A folder that does not exist, and a full disk (Linux's /dev/full takes the open, fails the write).
    for (const std::filesystem::path& path : {TempDir() / "missing" / "events.jsonl",
                                              std::filesystem::path("/dev/full")}) {
        // Clears the events, failure count and warnings of the previous path, and has to come
        // before SetLogPath so that the new path is not lost with them.
        ResetProcessState();
        Analytics::Local()->SetLogPath(path);
        for (int i = 0; i < 3; ++i) Analytics::DesignEvent("Anything");
        EXPECT_EQ(Analytics::Events().size(), 3u);
        // Each of the three events counts as a failure, though the log is warned only once.
        EXPECT_EQ(Analytics::Local()->writeFailures(), 3) << path;
        int warnings = 0;
        for (const auto& l : Debug::Lines())
            warnings += l.text.find("cannot write the event log") != std::string::npos;
        EXPECT_EQ(warnings, 1) << path;
    }
}

TEST_F(LocalAnalyticsSinkTest, FileIsRotatedAtItsSizeLimit) {
    const auto path = TempDir() / "events.jsonl";
    LocalAnalyticsSink& sink = *Analytics::Local();
    // A line carries a kind, name, value, time and run time, well over 34 bytes, so 12 lines
    // cannot fit in 400 and a rotation is certain.
    sink.maxLogBytes = 400;
    sink.SetLogPath(path);
    for (int i = 0; i < 12; ++i) Analytics::DesignEvent("Event_" + std::to_string(i), 0.0f);
    ASSERT_TRUE(std::filesystem::exists(LocalAnalyticsSink::RotatedPath(path)));
    EXPECT_LE(std::filesystem::file_size(path), 400u);
    // The newest events are in the current file, and none is cut in half.
    std::ifstream in(path);
    // A line cut in half would make the parser throw, and the last name read is the newest event.
    std::string line, last;
    while (std::getline(in, line)) last = nlohmann::json::parse(line)["name"];
    EXPECT_EQ(last, "Event_11");
    // The count runs on across rotations.
    EXPECT_EQ(sink.linesWritten(), 12);
}

TEST_F(LocalAnalyticsSinkTest, FreshLaunchStartsWithNoEvents) {
    Analytics::DesignEvent("Before");
    ResetProcessState();
    EXPECT_TRUE(Analytics::Events().empty());
}

}  // namespace
}  // namespace game
