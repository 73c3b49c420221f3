#pragma once
// The window front-end's own flags. They are taken out of the command line before the rest is parsed
// (CommandLine), so each part of the program reads only its own flags. Each takes "--flag VALUE" or
// "--flag=VALUE":
//   --fullscreen          fill the screen (desktop resolution) instead of a window
//   --window WxH          window size in pixels (default 1280x720)
//   --vsync on|off        wait for the display's refresh (default on)
//   --fps-cap N           never draw more than N frames per second (default 120; 0 for no cap)
//   --fixed-step          advance the game by 1/60 s per frame instead of the measured frame time
//   --screenshot FILE     write a PNG of the frame (3D view and HUD) at the simulated time --at, then exit
//   --at SECONDS          simulated time of the screenshot (default 0: the first frame)
//   --benchmark[=S]       run S simulated seconds (default 10) drawing every frame, print the frame rate
//                         (per frame and per pass) and the time from launch to the first drawn frame, then exit
//   --quality low|high    the 3D view's quality preset (default: the one chosen in the game, else high)
// A screenshot or a benchmark always runs with the fixed step, so the frame is the same on every machine.

#include <string>
#include <vector>

#include "platform/render/RenderQuality.h"

namespace game {

struct FrontEndOptions {
    bool fullscreen = false;
    int width = 1280;
    int height = 720;
    bool vsync = true;
    int fpsCap = 120;
    bool fixedStep = false;
    std::string screenshot;
    double at = 0.0;
    bool atGiven = false;
    bool benchmark = false;
    double benchmarkSeconds = 10.0;
    bool qualityGiven = false;
    platform::QualityPreset quality = platform::QualityPreset::High;

    // The frame time is fixed (asked for, or a screenshot or benchmark).
    bool UsesFixedStep() const { return fixedStep || !screenshot.empty() || benchmark; }
    // The run draws nothing on screen (a screenshot: the window stays hidden).
    bool Offscreen() const { return !screenshot.empty() && !benchmark; }

    // Takes the front-end's flags out of argv; returns the other arguments (argv[0] first) for
    // CommandLine::Parse. Throws CommandLineError naming the flag at fault.
    static FrontEndOptions Extract(int argc, const char* const* argv, std::vector<std::string>* rest);
    static const char* Usage();
};

}  // namespace game
