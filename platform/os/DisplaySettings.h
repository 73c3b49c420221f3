#pragma once
// The desktop settings the player picks in the settings menu, kept in the settings store: window or full
// screen, the window's resolution (one of the display's modes), vsync, a frame-rate cap and the on-screen
// frame-rate counter. The window front-end lists the display's modes here, applies the choice at start and
// again whenever it changes (revision() moves on every Save).
//
// Store keys (ints; a key never written means the default): "Fullscreen" 1 full screen; "ResolutionW" and
// "ResolutionH" the window size (0: as launched); "VSync" 1 on, 2 off (default on); "FpsCap" frames per
// second, -1 for none (default 120); "ShowFps" 1 shows the counter. A stored value out of range reads as
// the default with a log line and is not written back.

#include <vector>

namespace platform {

struct DisplayMode {
    int width = 0;
    int height = 0;
    bool operator==(const DisplayMode&) const = default;
};

class DisplaySettings {
public:
    struct Choice {
        bool fullscreen = false;
        // 0 x 0: the size the window was opened with.
        DisplayMode resolution;
        bool vsync = true;
        // Frames per second; 0 for no cap.
        int fpsCap = 120;
        bool showFps = false;
        bool operator==(const Choice&) const = default;
    };
    // The frame caps the menu offers, in the order it cycles through them (0: none).
    static const std::vector<int>& FrameCaps();

    static Choice Load();
    // Stores the choice and moves revision() on.
    static void Save(const Choice& choice);
    static int revision();

    // The display's modes, largest first (set by the window front-end; empty without a display).
    static const std::vector<DisplayMode>& Modes();
    static void SetModes(std::vector<DisplayMode> modes);

    // Back to a fresh launch.
    static void Reset();
};

}  // namespace platform
