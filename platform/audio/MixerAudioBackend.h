#pragma once
// The desktop backend: SDL2_mixer on the default sound device (SDL_AUDIODRIVER picks the driver, "dummy"
// included). Each voice has a mixer channel of its own. The channel plays a looping silent chunk and an
// effect on it writes the voice's clip, re-pitched and at its gain, in its place; so pitch, gain, pause and
// loop change at once on the next mixer pass, without restarting the channel.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace platform {

class MixerAudioBackend final : public AudioBackend {
public:
    // Opens the device; null when there is none, with the reason in error.
    static std::unique_ptr<MixerAudioBackend> Open(std::string& error);
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    std::string_view name() const override { return "sdl2_mixer"; }
    VoiceId Start(const AudioClipPtr& clip, double position, const Params& params) override;
    void Update(VoiceId voice, const Params& params) override;
    void Seek(VoiceId voice, double position) override;
    void Stop(VoiceId voice) override;
    int VoiceCount() const override { return static_cast<int>(voices_.size()); }

    // Output frames per second of the opened device.
    int deviceRate() const { return rate_; }
    // Mixer channels allocated (they grow when every one is busy).
    int channelCount() const { return static_cast<int>(busy_.size()); }

    struct Voice;

private:
    MixerAudioBackend() = default;
    int FreeChannel();

    int rate_ = 44100;
    std::vector<unsigned char> silence_;
    void* chunk_ = nullptr;  // Mix_Chunk, kept out of this header
    std::vector<bool> busy_;
    std::unordered_map<VoiceId, std::unique_ptr<Voice>> voices_;
    VoiceId next_ = 1;
};

}  // namespace platform
