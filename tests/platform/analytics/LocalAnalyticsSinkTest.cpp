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
    Analytics::DesignEvent("UI_Navigation:Pause_Panel:Screen_Opened", 0.0f);
    Analytics::DesignEvent("Ad_Experiment:Unlock_Map:AdType_RewardedVideo:Ad_Shown");
    Analytics::ProgressionEvent(ProgressionStatus::Fail, "CareerLevel:", "-1");

    ASSERT_EQ(Analytics::Events().size(), 3u);
    EXPECT_EQ(Analytics::Events()[0].value, 0.0f);
    EXPECT_FALSE(Analytics::Events()[1].value.has_value());

    std::ifstream in(path);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["type"], "design");
    EXPECT_EQ(lines[0]["value"], 0.0);
    EXPECT_FALSE(lines[1].contains("value"));
    EXPECT_EQ(lines[2]["type"], "progression");
    EXPECT_EQ(lines[2]["status"], "Fail");
    EXPECT_EQ(lines[2]["part1"], "CareerLevel:");
    EXPECT_EQ(lines[2]["part2"], "-1");
}

TEST_F(LocalAnalyticsSinkTest, UnwritableLogIsReportedAndEventsStillKept) {
    Analytics::Local()->SetLogPath(TempDir() / "missing" / "events.jsonl");
    Analytics::DesignEvent("Anything");
    EXPECT_EQ(Analytics::Events().size(), 1u);
    bool reported = false;
    for (const auto& l : Debug::Lines())
        reported |= l.text.find("cannot open the event log") != std::string::npos;
    EXPECT_TRUE(reported);
}

TEST_F(LocalAnalyticsSinkTest, FreshLaunchStartsWithNoEvents) {
    Analytics::DesignEvent("Before");
    ResetProcessState();
    EXPECT_TRUE(Analytics::Events().empty());
}

}  // namespace
}  // namespace game
