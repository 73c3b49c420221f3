/*
 * Looks up sources in a snapshot and prints it as text, one header line followed by a line per
 * source with its one-shots at the end.
 */
#include "platform/audio/AudioSnapshot.h"

#include <cstdio>

namespace platform {

const AudioSnapshot::Source* AudioSnapshot::Find(std::string_view object) const {
    // The result points into sources, so it is valid only until that vector changes or the
    // snapshot goes away.
    for (const Source& s : sources)
        if (s.object == object) return &s;
    return nullptr;
}

std::string AudioSnapshot::ToText() const {
    char buf[256];
    std::snprintf(buf, sizeof buf, "audio backend=%s listener=%.2f%s voices=%d\n", backend.c_str(),
                  listenerVolume, listenerPaused ? " paused" : "", voices);
    std::string text = buf;
    for (const Source& s : sources) {
        // Describes the source's own clip: one playing nothing but one-shots reads "stopped",
        // followed by its + entries.
        const char* state = s.playing ? "playing" : s.paused ? "paused" : "stopped";
        std::snprintf(buf, sizeof buf, "  %s clip=%s %s%s%s%s volume=%.2f pitch=%.2f time=%.2f gain=%.2f",
                      s.object.c_str(), s.clip.empty() ? "-" : s.clip.c_str(), state, s.loop ? " loop" : "",
                      s.mute ? " mute" : "", s.activeAndEnabled ? "" : " disabled", s.volume, s.pitch, s.time,
                      s.gain);
        text += buf;
        for (const OneShot& o : s.oneShots) {
            std::snprintf(buf, sizeof buf, " +%s(x%.2f @%.2f)", o.clip.c_str(), o.volumeScale, o.time);
            text += buf;
        }
        text += '\n';
    }
    return text;
}

}  // namespace platform
