/*
 * Turns the program's arguments into a CommandLine or throws a CommandLineError. Parse walks the
 * arguments, making one FlagReader for each, which splits off an inline value or takes the next
 * argument and moves the shared index past it. Values are checked as they are read; conflicts
 * between flags are checked after the loop, so the order of the flags does not matter. StartScene
 * and PlaysLevel then interpret the finished result.
 */
#include "app/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "app/Script.h"
#include "loaders/SafeText.h"
#include "platform/settings/KeyValueStore.h"
#include "services/CrossPromotionSettings.h"

namespace game {

namespace {

// Accepts v only if the entire text is a number in lo to hi, both included; "3x" is refused
// because parsing stops at the x.
int WholeNumber(const std::string& flag, const std::string& v, int lo, int hi) {
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so a stale value would make
    // a good number look bad.
    errno = 0;
    const long n = std::strtol(v.c_str(), &end, 10);
    // The test for empty text is needed: strtol turns "" into 0 with end at the terminator, which
    // would pass wherever 0 is allowed.
    if (v.empty() || *end != '\0' || errno != 0 || n < lo || n > hi)
        throw CommandLineError(flag + " needs a whole number from " + std::to_string(lo) + " to " +
                               std::to_string(hi) + ", got " + Quote(v));
    return static_cast<int>(n);
}

}  // namespace

CommandLineError::CommandLineError(const std::string& message) : std::runtime_error(Clip(message, 600)) {}

bool CommandLine::PlaysLevel() const {
    // Tests whether each choice was given, not its value, so career mode (0), level 0 and vehicle
    // 0 count too.
    return mode || level || testLevel || bonus || vehicle;
}

// "--vehicle 2" alone gives 6 and "--scene 3" alone gives 3. Parse has already refused a different
// scene given together with a level choice.
int CommandLine::StartScene() const {
    if (PlaysLevel()) return 6;
    return scene.value_or(0);
}

const char* CommandLine::Usage() {
    return "usage: citybus [--headless] [--scene N | --mode career|free --level N|test --bonus N --vehicle "
           "N]\n"
           "               [--script FILE] [--report FILE] [--speed max|real] [--seconds S]\n"
           "               [--settings FILE] [--content DIR] [--content-host URL]\n"
           "               [--ads ready] [--ad-times real|zero] [--ad-video S] [--seed N]\n";
}

// Keeps a reference to the caller's index, which must outlive the reader.
FlagReader::FlagReader(int argc, const char* const* argv, int& i) : flag(argv[i]), argc_(argc), argv_(argv), i_(i) {
    // Splits at the first equals sign only: "--report=a=b" gives the flag "--report" and the value
    // "a=b". "--report=" counts as having a value, an empty one, so it is up to Parse to refuse
    // it.
    if (const auto eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos) {
        value_ = flag.substr(eq + 1);
        flag = flag.substr(0, eq);
        hasValue_ = true;
    }
}

// Call it once per flag: with a separate value, each call moves the index on and would consume
// another argument.
std::string FlagReader::TakeValue(const std::string& missing) {
    // An inline value is returned as it stands, even if it begins with two dashes, so
    // "--report=--x" is a way to give such a name.
    if (hasValue_) return value_;
    // "--screenshot --level 3" is a forgotten value, not a file called "--level".
    if (i_ + 1 >= argc_ || std::string_view(argv_[i_ + 1]).starts_with("--"))
        throw CommandLineError(missing.empty() ? flag + " needs a value" : missing);
    return argv_[++i_];
}

void FlagReader::NoValue() const {
    if (hasValue_) throw CommandLineError(flag + " takes no value");
}

CommandLine CommandLine::Parse(int argc, const char* const* argv) {
    CommandLine c;
    // Starts at 1 to skip the program's name. TakeValue may also advance i, so a separate value is
    // not read again as a flag.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.rfind("--", 0) != 0)
            throw CommandLineError("unexpected argument " + Quote(arg) + " (flags start with --)");
        FlagReader reader(argc, argv, i);
        const std::string& flag = reader.flag;
        const auto takeValue = [&] { return reader.TakeValue(); };
        const auto noValue = [&] { reader.NoValue(); };
        if (flag == "--headless") {
            // Refuses "--headless=1". In "--headless 1" the 1 stays in the list and is refused as
            // an unexpected argument on the next turn.
            noValue();
            c.headless = true;
        } else if (flag == "--help" || flag == "-h") {
            noValue();
            // Parsing goes on after this flag, so a mistake later on the line still throws.
            c.help = true;
        } else if (flag == "--scene") {
            c.scene = WholeNumber(flag, takeValue(), 0, 6);
        } else if (flag == "--mode") {
            const std::string v = takeValue();
            if (v == "career")
                c.mode = 0;
            else if (v == "free")
                c.mode = 1;
            else
                throw CommandLineError("--mode needs career or free, got " + Quote(v));
        } else if (flag == "--level") {
            const std::string v = takeValue();
            if (v == "test")
                c.testLevel = true;
            else {
                // WholeNumber's own message would name only the range; it is replaced by one that
                // also mentions "test".
                try {
                    c.level = WholeNumber(flag, v, 0, 9);
                } catch (const CommandLineError&) {
                    throw CommandLineError("--level needs a career level from 0 to 9 or \"test\", got " +
                                           Quote(v));
                }
            }
        } else if (flag == "--bonus") {
            c.bonus = WholeNumber(flag, takeValue(), 0, 2);
        } else if (flag == "--vehicle") {
            c.vehicle = WholeNumber(flag, takeValue(), 0, 6);
        } else if (flag == "--script") {
            c.script = takeValue();
            if (c.script.empty()) throw CommandLineError("--script needs a file name");
        } else if (flag == "--report") {
            c.report = takeValue();
            if (c.report.empty()) throw CommandLineError("--report needs a file name");
        } else if (flag == "--speed") {
            const std::string v = takeValue();
            if (v == "max")
                c.maxSpeed = true;
            else if (v == "real")
                c.maxSpeed = false;
            else
                throw CommandLineError("--speed needs max or real, got " + Quote(v));
        } else if (flag == "--seconds") {
            const std::string v = takeValue();
            char* end = nullptr;
            const double s = std::strtod(v.c_str(), &end);
            // strtod also reads "nan" and "inf", and turns "1e999" into infinity. NaN passes both
            // comparisons, since each is false for it, so the finite test is what stops it. Zero
            // is refused.
            if (v.empty() || *end != '\0' || !std::isfinite(s) || s <= 0.0 || s > Script::kMaxSeconds)
                throw CommandLineError("--seconds needs a number of seconds above 0 and at most " +
                                       std::to_string(static_cast<long>(Script::kMaxSeconds)) + ", got " +
                                       Quote(v));
            c.seconds = s;
        } else if (flag == "--settings") {
            // One message serves both a value left out and an empty one.
            const std::string missing = "--settings needs a file name: --settings FILE";
            c.settings = reader.TakeValue(missing);
            if (c.settings.empty()) throw CommandLineError(missing);
            // An empty answer from FileNameProblem means the name is accepted; otherwise its text
            // goes into the error.
            if (const std::string problem = platform::KeyValueStore::FileNameProblem(c.settings); !problem.empty())
                throw CommandLineError("--settings needs a settings file, got " + Quote(c.settings) + " (" +
                                       problem + "): --settings FILE");
        } else if (flag == "--content") {
            c.content = takeValue();
            if (c.content.empty()) throw CommandLineError("--content needs a folder");
        } else if (flag == "--ads") {
            const std::string v = takeValue();
            if (v != "ready") throw CommandLineError("--ads needs ready, got \"" + v + "\"");
            c.adsReady = true;
        } else if (flag == "--ad-times") {
            const std::string v = takeValue();
            if (v != "real" && v != "zero")
                throw CommandLineError("--ad-times needs real or zero, got \"" + v + "\"");
            // Left unset without the flag, which lets AdvertSetup choose by whether the run is
            // headless.
            c.adTimesReal = v == "real";
        } else if (flag == "--ad-video") {
            const std::string v = takeValue();
            char* end = nullptr;
            const double s = std::strtod(v.c_str(), &end);
            // Unlike --seconds this allows 0, a clip without length.
            if (v.empty() || *end != '\0' || !std::isfinite(s) || s < 0.0 || s > 600.0)
                throw CommandLineError("--ad-video needs a clip length from 0 to 600 seconds, got \"" + v + "\"");
            // AdvertSetup uses this length in place of the one that --ad-times would give.
            c.adVideoSeconds = s;
        } else if (flag == "--seed") {
            // The upper limit is the largest 32-bit int, so the result fits the field; negative
            // seeds are refused.
            c.seed = WholeNumber(flag, takeValue(), 0, 2147483647);
        } else if (flag == "--content-host") {
            // The optional keeps an empty address, which means no downloads, apart from a flag
            // that was not given.
            c.contentHost = takeValue();
            if (!CrossPromotionSettings::IsHostAddress(*c.contentHost))
                throw CommandLineError("--content-host needs an http:// or https:// address (or \"\" for none), got \"" +
                                       Clip(*c.contentHost) + "\"");
        } else {
            throw CommandLineError("unknown flag " + Clip(flag) + " (see --help)");
        }
    }
    // An unset mode does not equal 1, so this applies only when free mode was asked for. A vehicle
    // may be combined with it.
    if (c.mode == 1 && (c.level || c.testLevel || c.bonus))
        throw CommandLineError("--mode free plays no level: drop --level and --bonus");
    if (c.bonus && (c.level || c.testLevel))
        throw CommandLineError("--bonus and --level choose two levels: give one");
    // "--scene 6 --level 3" agrees with itself and passes; "--scene 2 --vehicle 1" throws.
    if (c.scene && c.PlaysLevel() && *c.scene != 6)
        throw CommandLineError("--scene " + std::to_string(*c.scene) +
                               " contradicts the level choice, which plays the gameplay scene 6");
    return c;
}

}  // namespace game
