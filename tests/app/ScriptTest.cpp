// The script format and the command line: each line or flag becomes what it says, and every mistake is
// reported with the line or the flag at fault.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Script.h"

namespace game {
namespace {

using Kind = Script::Kind;
using platform::KeyCode;

// Feeds short texts to Script::Parse and argument lists to CommandLine::Parse, then compares the
// results with values written out by hand. Good scripts are checked action by action against ones
// built here, where an argument left out keeps its plain default: no time, empty name, zero
// vector, no key, not down. Bad input goes through tables pairing it with the exact text of the
// ScriptError or CommandLineError it must throw, so rewording a message or moving a limit means
// changing the table too. The tests share no state and can run in any order.
Script::Action Make(Kind kind, int line, double seconds = 0, std::string name = "", platform::Vector3 v = {},
                    KeyCode key = KeyCode::None, bool down = false) {
    Script::Action a;
    a.kind = kind;
    a.line = line;
    a.seconds = seconds;
    a.name = std::move(name);
    a.value = v;
    a.key = key;
    a.down = down;
    return a;
}

// Works on its own copy, so it can wrap a Make call inside the expected list. Actions not wrapped
// keep the finger that Script::Action starts with, which is what a line naming no finger must
// give.
Script::Action Finger(Script::Action a, int finger) {
    a.finger = finger;
    return a;
}

TEST(ScriptTest, EachLineBecomesItsAction) {
    const Script s = Script::Parse(
        "# a comment line\n"
        "wait 2.5\n"
        "\n"
        "press Accelerator   # held down\n"
        "release Accelerator\n"
        "tap Get More Time\n"
        "down 640 360\n"
        "drag 700.5 360\n"
        "up 700 -3\n"
        "down 2 100 50\n"
        "drag 2 SteeringWheel 0 -90.5\n"
        "tilt 0.3 0 -1\n"
        "key UpArrow down\n"
        "key E up\n"
        "roam 180\n"
        "wait 0\n",
        "drive.txt");
    // Fractions in the vectors are float literals because the parsed numbers end up as floats: 0.3
    // held as a double would not equal 0.3f.
    const std::vector<Script::Action> expected = {
        Make(Kind::Wait, 2, 2.5),
        Make(Kind::Press, 4, 0, "Accelerator"),
        Make(Kind::Release, 5, 0, "Accelerator"),
        Make(Kind::Tap, 6, 0, "Get More Time"),
        Make(Kind::Down, 7, 0, "", {640, 360, 0}),
        Make(Kind::Drag, 8, 0, "", {700.5f, 360, 0}),
        Make(Kind::Up, 9, 0, "", {700, -3, 0}),
        Finger(Make(Kind::Down, 10, 0, "", {100, 50, 0}), 2),
        Finger(Make(Kind::Drag, 11, 0, "SteeringWheel", {0, -90.5f, 0}), 2),
        Make(Kind::Tilt, 12, 0, "", {0.3f, 0, -1}),
        Make(Kind::Key, 13, 0, "UpArrow", {}, KeyCode::UpArrow, true),
        Make(Kind::Key, 14, 0, "E", {}, KeyCode::E, false),
        Make(Kind::Roam, 15, 180),
        Make(Kind::Wait, 16, 0),
    };
    // Must stop the test on a mismatch, as the loop below indexes both lists up to the expected
    // size.
    ASSERT_EQ(s.actions.size(), expected.size());
    // Compares whole actions, so a value left in a field the line does not use fails as well. The
    // index printed counts actions from 0; it is not the script line.
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(s.actions[i], expected[i]) << "action " << i;
    // Only the waits add up, 2.5 + 0; the 180 seconds of roam are left out.
    EXPECT_DOUBLE_EQ(s.Duration(), 2.5);
}

TEST(ScriptTest, MistakesNameTheFileAndLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"wait\n", "s.txt:1: wait needs a number of seconds from 0 to 1000000, got \"wait\""},
        {"\n\nwait -1\n", "s.txt:3: wait needs a number of seconds from 0 to 1000000, got \"wait -1\""},
        {"wait 1s\n", "s.txt:1: wait needs a number of seconds from 0 to 1000000, got \"wait 1s\""},
        // Beyond the limit, and beyond a double: both would end the run at once.
        {"wait 2e17\n", "s.txt:1: wait needs a number of seconds from 0 to 1000000, got \"wait 2e17\""},
        {"wait 1e309\n", "s.txt:1: wait needs a number of seconds from 0 to 1000000, got \"wait 1e309\""},
        // Control bytes reach the terminal escaped; a long value is cut.
        {"key \x1b[2J down\n", "s.txt:1: unknown key \"\\x1b[2J\" (names as \"UpArrow\", \"E\", \"Space\")"},
        {"jump\x07\n",
         "s.txt:1: unknown action \"jump\\x07\" (expected wait, press, release, tap, down, "
         "drag, up, tilt, key, mark, drive-to or roam)"},
        {"press\n", "s.txt:1: press needs a widget name"},
        {"release   # nothing\n", "s.txt:1: release needs a widget name"},
        {"down 10\n", "s.txt:1: down needs [FINGER] X Y or FINGER WIDGET DX DY, got \"down 10\""},
        {"drag 10 abc\n", "s.txt:1: drag needs [FINGER] X Y or FINGER WIDGET DX DY; \"abc\" is not a number"},
        {"up 1.5 10 10\n", "s.txt:1: up: the finger is a whole number from 0 to 9, got \"1.5\""},
        {"down 10 Wheel 0 0\n", "s.txt:1: down: the finger is a whole number from 0 to 9, got \"10\""},
        {"tilt 0 0\n", "s.txt:1: tilt needs a tilt X Y Z in g, got \"tilt 0 0\""},
        {"key Up down\n", "s.txt:1: unknown key \"Up\" (names as \"UpArrow\", \"E\", \"Space\")"},
        {"key E pressed\n", "s.txt:1: key needs a key name and down or up, got \"key E pressed\""},
        {"wait 1\njump 3\n",
         "s.txt:2: unknown action \"jump\" (expected wait, press, release, tap, down, drag, up, tilt, key, "
         "mark, drive-to or roam)"},
        {"roam 0\n", "s.txt:1: roam needs a number of seconds above 0 and up to 1000000, got \"roam 0\""},
        {"roam\n", "s.txt:1: roam needs a number of seconds above 0 and up to 1000000, got \"roam\""},
        {"mark\n", "s.txt:1: mark needs one name without spaces, got \"mark\""},
        {"mark a\nwait 1\nmark a\n", "s.txt:3: mark \"a\" is already used on line 1"},
    };
    for (const auto& [text, message] : cases) {
        try {
            Script::Parse(text, "s.txt");
            // Without this a mistake that parses would pass unnoticed. It does not end the test,
            // so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << text;
        } catch (const ScriptError& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
    // A file that cannot be opened raises the same exception type as a bad line, so a caller needs
    // one handler for both.
    EXPECT_THROW(Script::Load("/nonexistent/script.txt"), ScriptError);
}

TEST(ScriptTest, LimitsAndOddInput) {
    // A wait too short for a double is a wait of no time, not a mistake.
    EXPECT_LT(Script::Parse("wait 1e-320\n").Duration(), 1e-300);
    // Any white space is a blank line or splits words.
    EXPECT_EQ(Script::Parse("\f\t\v\nwait\f2\n").Duration(), 2.0);
    // The upper limit is itself allowed.
    EXPECT_EQ(Script::Parse("wait 1000000\n").Duration(), Script::kMaxSeconds);

    // Returns an empty string when the text is accepted, which matches none of the messages
    // expected below.
    const auto error = [](const std::string& text) -> std::string {
        try {
            Script::Parse(text, "s.txt");
        } catch (const ScriptError& e) {
            return e.what();
        }
        return "";
    };
    std::string lines;
    // The <= makes one line more than the limit, 100001 lines, and the error names that first line
    // too many.
    for (int i = 0; i <= Script::kMaxLines; ++i) lines += "wait 0\n";
    EXPECT_EQ(error(lines), "s.txt:100001: longer than 100000 lines");
    std::string marks;
    // Each mark gets its own name, m0 to m1000; a repeated one would be refused as already used
    // before the count was reached.
    for (std::size_t i = 0; i <= Script::kMaxMarks; ++i) marks += "mark m" + std::to_string(i) + "\n";
    EXPECT_EQ(error(marks), "s.txt:1001: more than 1000 marks");
    // Of the 3000 letters the message quotes the first 40, then gives the full length in bytes.
    const std::string longKey = "key " + std::string(3000, 'A') + " down\n";
    EXPECT_EQ(error(longKey), "s.txt:1: unknown key \"" + std::string(40, 'A') +
                                  "\"... (3000 bytes) (names as \"UpArrow\", \"E\", \"Space\")");

    try {
        Script::Load(GAME_SOURCE_DIR);
        ADD_FAILURE() << "a folder loaded as a script";
    } catch (const ScriptError& e) {
        // The fault lies with the path and not with a line, so no line number follows it.
        EXPECT_EQ(std::string(e.what()), std::string(GAME_SOURCE_DIR) + ": is a folder, not a script");
    }
}

// Puts a program name in front, since the parser is given arguments as main receives them, with
// the flags starting at index 1. Unlike main's argv, the array has no null pointer after the last
// entry, so the parser must stop by the count.
CommandLine Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "citybus");
    return CommandLine::Parse(static_cast<int>(args.size()), args.data());
}

TEST(CommandLineTest, ChoosesTheRun) {
    const CommandLine none = Parse({});
    EXPECT_EQ(none.StartScene(), 0);
    EXPECT_FALSE(none.headless);

    // Mixes both spellings, "--level 4" and "--vehicle=2", to show they are read alike.
    const CommandLine c =
        Parse({"--headless", "--level", "4", "--vehicle=2", "--script", "a.txt", "--report=r.json", "--speed",
               "max", "--seconds", "12.5", "--settings", "s.db", "--content", "dir"});
    EXPECT_TRUE(c.headless);
    EXPECT_EQ(c.level, 4);
    EXPECT_EQ(c.vehicle, 2);
    EXPECT_EQ(c.script, "a.txt");
    EXPECT_EQ(c.report, "r.json");
    EXPECT_TRUE(c.maxSpeed);
    EXPECT_EQ(c.seconds, 12.5);
    EXPECT_EQ(c.settings, "s.db");
    EXPECT_EQ(c.content, "dir");
    // No --scene was given: choosing a level is enough to start in scene 6.
    EXPECT_EQ(c.StartScene(), 6);

    EXPECT_TRUE(Parse({"--level", "test"}).testLevel);
    EXPECT_EQ(Parse({"--mode", "free"}).mode, 1);
    EXPECT_EQ(Parse({"--bonus", "2"}).bonus, 2);
    EXPECT_EQ(Parse({"--seed", "424242"}).seed, 424242);
    EXPECT_FALSE(none.seed);
    EXPECT_EQ(Parse({"--scene", "3"}).StartScene(), 3);
    // Giving both flags is accepted here because they agree on scene 6; scene 2 with a level is
    // refused in the next test.
    EXPECT_EQ(Parse({"--scene", "6", "--level", "1"}).StartScene(), 6);
}

TEST(CommandLineTest, BadFlagsAreNamed) {
    // A following word that starts with two dashes is not taken as a value, so "--script
    // --headless" lacks one. A single dash is taken: "-1" and "-3" reach the range check and are
    // quoted in its message. The last three cases hold flags that are valid alone but clash
    // together.
    const std::pair<std::vector<const char*>, const char*> cases[] = {
        {{"--levle", "3"}, "unknown flag --levle (see --help)"},
        {{"level"}, "unexpected argument \"level\" (flags start with --)"},
        {{"--level"}, "--level needs a value"},
        {{"--level", "10"}, "--level needs a career level from 0 to 9 or \"test\", got \"10\""},
        {{"--bonus", "x"}, "--bonus needs a whole number from 0 to 2, got \"x\""},
        {{"--vehicle", "7"}, "--vehicle needs a whole number from 0 to 6, got \"7\""},
        {{"--scene", "-1"}, "--scene needs a whole number from 0 to 6, got \"-1\""},
        {{"--mode", "arcade"}, "--mode needs career or free, got \"arcade\""},
        {{"--speed", "fast"}, "--speed needs max or real, got \"fast\""},
        {{"--seconds", "0"}, "--seconds needs a number of seconds above 0 and at most 1000000, got \"0\""},
        {{"--seconds=abc"}, "--seconds needs a number of seconds above 0 and at most 1000000, got \"abc\""},
        {{"--seconds", "2e17"},
         "--seconds needs a number of seconds above 0 and at most 1000000, got \"2e17\""},
        {{"--seed", "-3"}, "--seed needs a whole number from 0 to 2147483647, got \"-3\""},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--settings="}, "--settings needs a file name: --settings FILE"},
        {{"--settings", "--headless"}, "--settings needs a file name: --settings FILE"},
        {{"--script", "--headless"}, "--script needs a value"},
        {{"--settings", "-"},
         "--settings needs a settings file, got \"-\" (standard input or output cannot hold the settings): "
         "--settings FILE"},
        {{"--settings=saves/"},
         "--settings needs a settings file, got \"saves/\" (that names a folder, not a file): --settings FILE"},
        {{"--settings", "/"}, "--settings needs a settings file, got \"/\" (that names a folder, not a file): "
                              "--settings FILE"},
        {{"--mode", "\x1b]0;x\x07"}, "--mode needs career or free, got \"\\x1b]0;x\\x07\""},
        {{"--mode", "free", "--level", "2"}, "--mode free plays no level: drop --level and --bonus"},
        {{"--bonus", "1", "--level", "2"}, "--bonus and --level choose two levels: give one"},
        {{"--scene", "2", "--level", "2"},
         "--scene 2 contradicts the level choice, which plays the gameplay scene 6"},
    };
    for (const auto& [args, message] : cases) {
        try {
            Parse(args);
            // The arguments are a list and not one text, so the expected message stands in to show
            // which case was accepted.
            ADD_FAILURE() << "accepted: " << message;
        } catch (const CommandLineError& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}

}  // namespace
}  // namespace game
