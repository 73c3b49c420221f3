/*
 * Takes one windowed game from the parsed command line to an exit code: it checks and prepares
 * first, hands control to the frame loop, then writes the report from what the loop returned.
 */
#include "app/WindowedRun.h"

#include <ostream>

#include "app/FrameLoop.h"
#include "app/HeadlessRun.h"
#include "app/RunReport.h"
#include "app/Script.h"
#include "platform/core/Core.h"

namespace game {

int WindowedRun::Run(const CommandLine& c, const FrontEndOptions& window, std::ostream& out,
                     std::ostream& err) {
    Script script;
    // Tested before the set-up, so an unwritable screenshot path ends the run before anything is
    // played.
    if (std::string why; !window.screenshot.empty() && !RunReport::CanWrite(window.screenshot, why)) {
        err << "citybus: " << why << "\n";
        return 1;
    }
    if (!HeadlessRun::Prepare(c, script, err)) return 1;

    FrameLoop::Settings s;
    s.window = window;
    s.script = c.script.empty() ? nullptr : &script;
    s.limitSeconds = c.seconds.value_or(0.0);
    s.maxSpeed = c.maxSpeed;
    const FrameLoop::Result r = FrameLoop::Run(s);
    if (r.exitCode != 0) err << "citybus: " << r.error << "\n";

    int code = r.exitCode;
    // A failed loop still gets its report, with the error added; a failed write turns even code 0
    // into 1.
    if (!c.report.empty()) {
        nlohmann::json report = RunReport::Collect(r.simulatedSeconds, r.frames);
        if (r.exitCode != 0) report["error"] = r.error;
        std::string why;
        if (!RunReport::Write(report, c.report, why)) {
            err << "citybus: " << why << "\n";
            code = 1;
        }
    }
    out << "citybus: ran " << r.simulatedSeconds << " simulated seconds (" << r.frames << " frames)\n";
    return code;
}

}  // namespace game
