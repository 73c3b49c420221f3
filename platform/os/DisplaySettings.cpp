/*
 * Translates between the player's display choice and the integers in the settings store. Load
 * checks each value on its own, so one bad key does not spoil the others. Save writes all the keys
 * and then raises the revision, which tells observers to load again. The list of modes is held
 * only in memory.
 */
#include "platform/os/DisplaySettings.h"

#include <string>

#include "platform/core/Debug.h"
#include "platform/settings/KeyValueStore.h"

namespace platform {

namespace {
int g_revision = 0;
std::vector<DisplayMode> g_modes;

int Read(const char* key, int lo, int hi, int fallback) {
    const KeyValueStore& kv = KeyValueStore::Current();
    if (!kv.HasKey(key)) return fallback;
    const int v = kv.GetInt(key);
    if (v < lo || v > hi) {
        Debug::LogWarning(std::string("store: \"") + key + "\" holds " + std::to_string(v) +
                          ", out of range; the default is used");
        return fallback;
    }
    return v;
}
}  // namespace

const std::vector<int>& DisplaySettings::FrameCaps() {
    static const std::vector<int> caps{120, 60, 30, 144, 0};
    return caps;
}

DisplaySettings::Choice DisplaySettings::Load() {
    Choice c;
    c.fullscreen = Read("Fullscreen", 0, 1, 0) == 1;
    const int w = Read("ResolutionW", 0, 16384, 0), h = Read("ResolutionH", 0, 16384, 0);
    // Width and height count only as a pair: 1920 x 0 is dropped and leaves 0 x 0, while 0 x 0
    // itself passes.
    if ((w == 0) == (h == 0)) c.resolution = {w, h};
    c.vsync = Read("VSync", 0, 2, 0) != 2;
    const int cap = Read("FpsCap", -1, 1000, 0);
    // Stored 0 means the default here, so "no cap" needs -1: 0 gives 120, -1 gives 0, 5 is raised
    // to 15, and 144 stays.
    c.fpsCap = cap == 0 ? 120 : cap < 0 ? 0 : cap < 15 ? 15 : cap;
    c.showFps = Read("ShowFps", 0, 1, 0) == 1;
    return c;
}

void DisplaySettings::Save(const Choice& c) {
    KeyValueStore& kv = KeyValueStore::Current();
    kv.SetInt("Fullscreen", c.fullscreen ? 1 : 0);
    kv.SetInt("ResolutionW", c.resolution.width);
    kv.SetInt("ResolutionH", c.resolution.height);
    kv.SetInt("VSync", c.vsync ? 1 : 2);
    // The reverse of Load's mapping; a plain 0 would be read back as 120.
    kv.SetInt("FpsCap", c.fpsCap == 0 ? -1 : c.fpsCap);
    kv.SetInt("ShowFps", c.showFps ? 1 : 0);
    ++g_revision;
}

int DisplaySettings::revision() { return g_revision; }
const std::vector<DisplayMode>& DisplaySettings::Modes() { return g_modes; }
void DisplaySettings::SetModes(std::vector<DisplayMode> modes) { g_modes = std::move(modes); }

void DisplaySettings::Reset() {
    g_revision = 0;
    g_modes.clear();
}

}  // namespace platform
