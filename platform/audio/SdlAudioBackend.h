#pragma once
// The desktop backend: SDL's own audio device (SDL_AUDIODRIVER picks the driver, "dummy" included), mixed
// here. Each voice has a slot of its own; every pass of the device's thread re-pitches each voice's clip at
// its gain into a buffer and adds it to the output, slot by slot, clamped to 16 bits, so pitch, gain, pause
// and loop change at once on the next pass. SDL2_mixer did the same but linked its codecs (MIDI synthesis,
// Vorbis, FLAC, MP3 ... and what they pull in, ~3 MB resident) for clips that are all WAV.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/PitchResampler.h"

namespace platform {

class SdlAudioBackend final : public AudioBackend {
public:
    // Opens the device; null when there is none, with the reason in error.
    static std::unique_ptr<SdlAudioBackend> Open(std::string& error);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    std::string_view name() const override { return "sdl2"; }
    VoiceId Start(const AudioClipPtr& clip, double position, const Params& params) override;
    void Update(VoiceId voice, const Params& params) override;
    void Seek(VoiceId voice, double position) override;
    void Stop(VoiceId voice) override;
    int VoiceCount() const override { return static_cast<int>(voices_.size()); }

    // Output frames per second of the opened device.
    int deviceRate() const { return rate_; }

    // Called on the device's thread after each pass with what it mixed (bytes of 16-bit stereo); null:
    // none. For measuring the mixer.
    using PassObserver = void (*)(void* user, std::uint8_t* stream, int bytes);
    static void ObservePasses(PassObserver observer, void* user);

    // Shared between the main thread (writes the targets) and the device's thread (renders).
    struct Voice {
        AudioClipPtr clip;
        std::size_t slot = 0;
        double framesPerOutputFrame = 1.0;  // clip rate / device rate
        std::atomic<float> gain{1.0f};
        std::atomic<float> pitch{1.0f};
        std::atomic<bool> loop{false};
        std::atomic<bool> paused{false};
        std::atomic<double> seekTo{-1.0};  // seconds; negative when no move is pending
        PitchResampler::State state;       // device's thread only
    };
    // One pass: every voice of slots (null: a free slot) rendered in turn and added into out, frames
    // stereo frames, which it overwrites. scratch holds one voice's frames.
    static void Mix(const std::vector<Voice*>& slots, std::int16_t* out, int frames,
                    std::vector<std::int16_t>& scratch);
    // A voice for Mix, rendered at outputRate frames a second.
    static std::unique_ptr<Voice> MakeVoice(const AudioClipPtr& clip, double position, const Params& params,
                                            int outputRate);
    static void Change(Voice& voice, const Params& params);

private:
    SdlAudioBackend() = default;
    static void Pass(void* self, std::uint8_t* stream, int bytes);

    std::uint32_t device_ = 0;
    int rate_ = 44100;
    std::unordered_map<VoiceId, std::unique_ptr<Voice>> voices_;
    std::vector<Voice*> slots_;  // read by the device's thread: changed only with the device locked
    std::vector<std::int16_t> scratch_;
    VoiceId next_ = 1;
};

}  // namespace platform
