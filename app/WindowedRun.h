#pragma once
// A run of the game in a window: the same set-up as the headless run (content, scene builders, run state,
// start scene), then the window's frame loop (FrameLoop) with the front-end's own flags, and the report.

#include <iosfwd>

#include "app/CommandLine.h"
#include "app/FrontEndOptions.h"

namespace game {

class WindowedRun {
public:
    // Returns the exit code (0 done, 1 content, window, script, screenshot or report error).
    static int Run(const CommandLine& line, const FrontEndOptions& window, std::ostream& out,
                   std::ostream& err);
};

}  // namespace game
