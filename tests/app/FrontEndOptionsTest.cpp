// The window's flags come out of the command line and leave the game's flags in their order; a wrong value
// names its flag.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/FrontEndOptions.h"

namespace game {
namespace {

// Puts a program name in front of the flags, where argv[0] would be, so a case lists only what a
// user types. The vector is a copy, so the caller's list stays as it was; rest, when given,
// receives the words the window does not take, the program name first.
FrontEndOptions Extract(std::vector<const char*> args, std::vector<std::string>* rest = nullptr) {
    args.insert(args.begin(), "citybus");
    return FrontEndOptions::Extract(static_cast<int>(args.size()), args.data(), rest);
}

TEST(FrontEndOptions, TakesItsOwnFlagsAndLeavesTheRest) {
    std::vector<std::string> rest;
    // Window and game flags are interleaved on purpose: "3" and "s.txt" must stay right behind
    // their own flags in rest. Both spellings of a value are covered, "--at=2.5" and "--screenshot
    // a.png".
    const FrontEndOptions o =
        Extract({"--level", "3", "--screenshot", "a.png", "--at=2.5", "--fullscreen", "--script", "s.txt",
                 "--window", "800x600", "--vsync", "off", "--fps-cap", "0"},
                &rest);
    EXPECT_EQ(rest, (std::vector<std::string>{"citybus", "--level", "3", "--script", "s.txt"}));
    EXPECT_EQ(o.screenshot, "a.png");
    EXPECT_DOUBLE_EQ(o.at, 2.5);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_EQ(o.width, 800);
    EXPECT_EQ(o.height, 600);
    EXPECT_FALSE(o.vsync);
    EXPECT_EQ(o.fpsCap, 0);
    // No --fixed-step was passed, so the other flags alone must bring this about; with no flags at
    // all it is false.
    EXPECT_TRUE(o.UsesFixedStep());
    EXPECT_TRUE(o.Offscreen());

    // The seconds are optional: the next word is another flag, so it is left for the game and the
    // default of 10 stands. The same rest is reused, so it must be refilled, not appended to.
    const FrontEndOptions b = Extract({"--benchmark", "--level", "1"}, &rest);
    EXPECT_TRUE(b.benchmark);
    EXPECT_DOUBLE_EQ(b.benchmarkSeconds, 10.0);
    EXPECT_EQ(rest, (std::vector<std::string>{"citybus", "--level", "1"}));
    EXPECT_DOUBLE_EQ(Extract({"--benchmark", "20"}).benchmarkSeconds, 20.0);
    EXPECT_DOUBLE_EQ(Extract({"--benchmark=5"}).benchmarkSeconds, 5.0);
    EXPECT_FALSE(Extract({}).UsesFixedStep());
    EXPECT_TRUE(Extract({"--fixed-step"}).UsesFixedStep());
    const FrontEndOptions q = Extract({"--quality", "low"});
    EXPECT_TRUE(q.qualityGiven);
    EXPECT_EQ(q.quality, platform::QualityPreset::Low);
    EXPECT_FALSE(Extract({}).qualityGiven);
}

TEST(FrontEndOptions, AWrongValueNamesItsFlag) {
    // names is the part of the message to look for, not the whole of it.
    const struct {
        std::vector<const char*> args;
        const char* names;
    } cases[] = {
        {{"--screenshot"}, "--screenshot needs a file name"},
        {{"--screenshot", "--level", "3"}, "--screenshot needs a file name"},
        {{"--screenshot="}, "--screenshot needs a file name"},
        {{"--at", "1"}, "--at gives the time of a --screenshot"},
        {{"--screenshot", "a.png", "--at", "-1"}, "--at needs a number of seconds"},
        {{"--window", "big"}, "--window needs WIDTHxHEIGHT"},
        {{"--window", "100x100"}, "--window width needs a whole number from 320"},
        {{"--vsync", "maybe"}, "--vsync needs on or off"},
        {{"--fps-cap", "fast"}, "--fps-cap needs a whole number"},
        {{"--quality", "ultra"}, "--quality needs low or high, got \"ultra\""},
        {{"--benchmark=0"}, "--benchmark needs a number of seconds above 0"},
        {{"--fullscreen=yes"}, "--fullscreen takes no value"},
    };
    for (const auto& c : cases) {
        try {
            Extract(c.args);
            // Reached only when nothing was thrown; the failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << "accepted: " << c.names;
        } catch (const CommandLineError& e) {
            EXPECT_NE(std::string(e.what()).find(c.names), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace game
