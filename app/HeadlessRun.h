#pragma once
// A run of the game without a window: loads the content, registers the scene builders, sets the run state
// from the command line, loads the start scene, plays the script (or runs for --seconds), and writes the
// report. The frame time is fixed at 1/60 s, so the same flags and script give the same run.

#include <functional>
#include <iosfwd>

#include "app/CommandLine.h"
#include "app/Script.h"

namespace game {

class HeadlessRun {
public:
    static constexpr float kFrameSeconds = 1.0f / 60.0f;

    // Runs one command line; returns the exit code (0 done, 1 content, script or report error).
    // interrupted, when given, is polled between frames and ends the run early.
    static int Run(const CommandLine& line, std::ostream& out, std::ostream& err,
                   std::function<bool()> interrupted = {});
    // What every run does first: loads the content and the script, registers the scene builders, writes
    // the run state and loads the start scene. False (with the message written to err) on a bad file.
    static bool Prepare(const CommandLine& line, Script& script, std::ostream& err);
    // The run state a command line chooses (mode, levels, vehicle), written into DataStorage.
    static void ApplyRunState(const CommandLine& line);
};

}  // namespace game
