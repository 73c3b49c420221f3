/*
 * Splits the command line in two: flags for the window go into a FrontEndOptions, and everything
 * else is collected, in its original order, for the parser that runs next. Extract makes one pass
 * over argv with a FlagReader per argument and hands numbers to two range-checking helpers. A bad
 * value throws CommandLineError at once, so the caller's rest vector is filled only when the whole
 * line was accepted.
 */
#include "app/FrontEndOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "app/CommandLine.h"
#include "app/Script.h"
#include "loaders/SafeText.h"

namespace game {

namespace {

// The end pointer refuses trailing text such as "5s", errno refuses overflow, and isfinite refuses
// "inf" and "nan", which strtod accepts. An empty string needs its own test because end then
// already points at the terminator.
double Seconds(const std::string& flag, const std::string& v, bool allowZero) {
    char* end = nullptr;
    errno = 0;
    const double s = std::strtod(v.c_str(), &end);
    if (v.empty() || *end != '\0' || errno != 0 || !std::isfinite(s) || s < 0.0 || (!allowZero && s == 0.0) ||
        s > Script::kMaxSeconds)
        throw CommandLineError(flag + " needs a number of seconds" + (allowZero ? " from 0" : " above 0") +
                               " to " + std::to_string(static_cast<long>(Script::kMaxSeconds)) + ", got " +
                               Quote(v));
    return s;
}

// Both bounds are inclusive and are compared as long, so the cast to int can't change the value.
int Whole(const std::string& flag, const std::string& v, int lo, int hi) {
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(v.c_str(), &end, 10);
    if (v.empty() || *end != '\0' || errno != 0 || n < lo || n > hi)
        throw CommandLineError(flag + " needs a whole number from " + std::to_string(lo) + " to " +
                               std::to_string(hi) + ", got " + Quote(v));
    return static_cast<int>(n);
}

}  // namespace

const char* FrontEndOptions::Usage() {
    return "window: [--fullscreen] [--window WxH] [--vsync on|off] [--fps-cap N] [--fixed-step]\n"
           "        [--screenshot FILE.png [--at SECONDS]] [--benchmark[=SECONDS]]\n"
           "        [--quality low|high]\n";
}

FrontEndOptions FrontEndOptions::Extract(int argc, const char* const* argv, std::vector<std::string>* rest) {
    FrontEndOptions o;
    std::vector<std::string> others;
    if (argc > 0) others.emplace_back(argv[0]);
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        FlagReader reader(argc, argv, i);
        const std::string flag = reader.flag;
        const auto takeValue = [&] { return reader.TakeValue(); };
        const auto noValue = [&] { reader.NoValue(); };
        if (flag == "--fullscreen") {
            noValue();
            o.fullscreen = true;
        } else if (flag == "--window") {
            const std::string v = takeValue();
            // Splits at the first x: "800x600" gives 800 and 600, while "800x600x2" leaves "600x2"
            // for the height, which Whole refuses.
            const auto x = v.find('x');
            if (x == std::string::npos)
                throw CommandLineError("--window needs WIDTHxHEIGHT, got " + Quote(v));
            o.width = Whole("--window width", v.substr(0, x), 320, 16384);
            o.height = Whole("--window height", v.substr(x + 1), 200, 16384);
        } else if (flag == "--vsync") {
            const std::string v = takeValue();
            if (v == "on")
                o.vsync = true;
            else if (v == "off")
                o.vsync = false;
            else
                throw CommandLineError("--vsync needs on or off, got " + Quote(v));
        } else if (flag == "--fps-cap") {
            o.fpsCap = Whole(flag, takeValue(), 0, 1000);
        } else if (flag == "--quality") {
            const std::string v = takeValue();
            if (!platform::RenderQuality::Parse(v, &o.quality))
                throw CommandLineError("--quality needs low or high, got \"" + v + "\"");
            // Kept apart from the value because FrameLoop applies a stored quality only when no
            // flag was given.
            o.qualityGiven = true;
        } else if (flag == "--fixed-step") {
            noValue();
            o.fixedStep = true;
        } else if (flag == "--screenshot") {
            o.screenshot = reader.TakeValue("--screenshot needs a file name");
            // An empty name would count as no screenshot, since UsesFixedStep and Offscreen test
            // this string for emptiness.
            if (o.screenshot.empty()) throw CommandLineError("--screenshot needs a file name");
        } else if (flag == "--at") {
            o.at = Seconds(flag, takeValue(), true);
            o.atGiven = true;
        } else if (flag == "--benchmark") {
            // The length is optional, so the next argument is consumed only if it doesn't start
            // with a dash: "--benchmark 5" runs 5 seconds, "--benchmark --fullscreen" keeps the
            // default 10.
            o.benchmark = true;
            if (reader.HasValue())
                o.benchmarkSeconds = Seconds(flag, reader.TakeValue(), false);
            else if (i + 1 < argc && argv[i + 1][0] != '-')
                o.benchmarkSeconds = Seconds(flag, argv[++i], false);
        } else {
            others.push_back(arg);
        }
    }
    // Tested after the loop so that --at may come before or after --screenshot.
    if (o.atGiven && o.screenshot.empty())
        throw CommandLineError("--at gives the time of a --screenshot: add one");
    if (rest) *rest = std::move(others);
    return o;
}

}  // namespace game
