#pragma once
// What renders the sound. The audio system keeps the playback state (what plays on each source, where it
// is, in simulated time) and tells the backend which voices to start, change and stop; a backend only makes
// them heard. One backend is chosen at start-up: the silent one for tests and headless runs, SDL's device on a
// desktop with a sound device.

#include <cstdint>
#include <string_view>

#include "platform/audio/AudioClip.h"

namespace platform {

class AudioBackend {
public:
    // How one voice should sound now.
    struct Params {
        float gain = 1.0f;   // linear, 0..1: source volume × one-shot scale × listener volume, 0 when muted
        float pitch = 1.0f;  // playback rate, 1 = as recorded
        bool loop = false;
        bool paused = false;
        bool operator==(const Params&) const = default;
    };
    using VoiceId = std::uint32_t;  // 0 is never a voice

    virtual ~AudioBackend() = default;
    // Short name for logs and reports ("silent", "sdl2").
    virtual std::string_view name() const = 0;
    // Starts clip at position seconds; returns its id, or 0 when it cannot be played.
    virtual VoiceId Start(const AudioClipPtr& clip, double position, const Params& params) = 0;
    // Changes how a started voice sounds.
    virtual void Update(VoiceId voice, const Params& params) = 0;
    // Moves a started voice to position seconds.
    virtual void Seek(VoiceId voice, double position) = 0;
    // Ends a voice at once; unknown ids are ignored.
    virtual void Stop(VoiceId voice) = 0;
    // Voices started and not yet stopped.
    virtual int VoiceCount() const = 0;
};

}  // namespace platform
