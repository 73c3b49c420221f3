#pragma once
// The program's command line. Every flag takes "--flag VALUE" or "--flag=VALUE":
//   --headless            no window (the only way the program runs for now)
//   --scene N             start in scene N of the build list (0..6)
//   --mode career|free    play career (default) or free mode in the gameplay scene
//   --level N|test        career level 0..9, or the short test level played as level 0
//   --bonus N             bonus level 0..2 (with the school bus)
//   --vehicle N           vehicle 0..6
//   --script FILE         timed actions to play (see Script)
//   --report FILE         write the end state as JSON
//   --speed max|real      max: as fast as possible; real (default): one simulated second per second
//   --seconds S           stop after S simulated seconds (at most Script::kMaxSeconds)
//   --settings FILE       the settings store (else $CITYBUS_SETTINGS, else the user's data folder)
//   --content DIR         the content folder (else this source tree's content/)
//   --ads ready           the advert SDK starts at launch with the stored consent, as the start-up scene
//                         starts it once the player has answered (for runs that begin past scene 0)
//   --ad-times real|zero  the house adverts' delays (start-up, loading, close button, clip): real (the
//                         window's default) or zero (the headless default: a clip ends at its first frame)
//   --ad-video S          the rewarded clip's length in seconds, over either choice
//   --content-host URL    where the cross-promotion pictures are downloaded from ("" for nowhere)
//   --seed N              the game's random seed (free mode's start, ...); without it a headless run keeps
//                         the launch seed and the window draws a fresh one at each launch
//   --help                print the usage
// Choosing a mode, level, bonus level or vehicle starts the gameplay scene (scene 6).

#include <optional>
#include <stdexcept>
#include <string>

namespace game {

class CommandLineError : public std::runtime_error {
public:
    // Control bytes in the message (from the command line) are escaped, and a long message is cut.
    explicit CommandLineError(const std::string& message);
};

// The flag at argv[i], written "--flag value" or "--flag=value"; TakeValue moves i past a separate value.
class FlagReader {
public:
    FlagReader(int argc, const char* const* argv, int& i);
    std::string flag;
    // The flag's value; a missing one, or a separate one that is another flag ("--x --y"), throws missing
    // (by default "--x needs a value").
    std::string TakeValue(const std::string& missing = "");
    // True for "--flag=value".
    bool HasValue() const { return hasValue_; }
    // Refuses "--flag=value" for a flag that takes none.
    void NoValue() const;

private:
    int argc_;
    const char* const* argv_;
    int& i_;
    std::string value_;
    bool hasValue_ = false;
};

struct CommandLine {
    bool headless = false;
    bool help = false;
    std::optional<int> scene;
    std::optional<int> mode;  // 0 career, 1 free
    std::optional<int> level;
    bool testLevel = false;
    std::optional<int> bonus;
    std::optional<int> vehicle;
    std::string script;
    std::string report;
    bool maxSpeed = false;
    std::optional<double> seconds;
    std::string settings;
    std::string content;
    bool adsReady = false;
    std::optional<bool> adTimesReal;
    std::optional<double> adVideoSeconds;
    std::optional<std::string> contentHost;
    std::optional<int> seed;

    // The scene the run starts in: 6 when a level, mode or vehicle is chosen, else --scene, else 0.
    int StartScene() const;
    // A mode, level, bonus level or vehicle was chosen.
    bool PlaysLevel() const;

    // Throws CommandLineError naming the flag at fault.
    static CommandLine Parse(int argc, const char* const* argv);
    static const char* Usage();
};

}  // namespace game
