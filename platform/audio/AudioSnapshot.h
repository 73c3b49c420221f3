#pragma once
// What every audio source is doing at one moment: for tests and the scripted-run report. Taken from the
// audio system's own state, so it reads the same whichever backend is making the sound.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct AudioSnapshot {
    struct OneShot {
        std::string clip;
        float volumeScale = 1.0f;
        float time = 0.0f;  // seconds into the clip
    };
    struct Source {
        std::string object;  // names from the root to the source's object, joined by '/'
        std::string clip;    // the source's own clip, empty when none
        bool activeAndEnabled = false;
        bool playing = false;  // its own clip is playing (paused counts as not playing)
        bool paused = false;
        bool loop = false;
        bool mute = false;
        float volume = 1.0f;
        float pitch = 1.0f;
        float time = 0.0f;  // seconds into its own clip
        float gain = 0.0f;  // what is heard of its own clip: volume × listener volume, 0 when muted or paused
        std::vector<OneShot> oneShots;
    };

    std::string backend;
    float listenerVolume = 1.0f;
    bool listenerPaused = false;
    int voices = 0;               // voices the backend holds: own clips playing plus one-shots
    std::vector<Source> sources;  // in creation order; templates are left out

    // The first source on the object at this path (see Source::object), or null.
    const Source* Find(std::string_view object) const;
    // One line per source, for logs and reports.
    std::string ToText() const;
};

}  // namespace platform
