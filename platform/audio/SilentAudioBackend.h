#pragma once
// The backend of tests and headless runs: it holds every voice it is given, with its clip and how it
// should sound, and makes no sound.

#include <map>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace platform {

class SilentAudioBackend final : public AudioBackend {
public:
    struct Voice {
        AudioClipPtr clip;
        double startPosition = 0.0;  // seconds, where it started or was last moved to
        Params params;
    };

    std::string_view name() const override { return "silent"; }
    VoiceId Start(const AudioClipPtr& clip, double position, const Params& params) override;
    void Update(VoiceId voice, const Params& params) override;
    void Seek(VoiceId voice, double position) override;
    void Stop(VoiceId voice) override;
    int VoiceCount() const override { return static_cast<int>(voices_.size()); }
    // The voice with this id, or null.
    const Voice* Find(VoiceId voice) const;
    // Every voice held, oldest first.
    std::vector<Voice> Voices() const;

private:
    std::map<VoiceId, Voice> voices_;
    VoiceId next_ = 1;
};

}  // namespace platform
