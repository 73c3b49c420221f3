/*
 * Plays voices on SDL_mixer channels, with the main thread setting targets and the audio thread
 * rendering from them in RenderVoice. Start fills a voice completely before registering it as a
 * channel's effect, Update and Seek only store into its atomics, and Stop detaches it from the
 * channel before freeing it. The effect holds a raw pointer into voices_, so a voice must outlive
 * its registration. RenderVoice touches neither busy_ nor voices_, which therefore need no lock
 * against it.
 */
#include "platform/audio/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <cstring>

#include "platform/audio/PitchResampler.h"

namespace platform {

// Shared between the main thread (writes the targets) and the audio thread (renders).
struct MixerAudioBackend::Voice {
    AudioClipPtr clip;
    int channel = -1;
    double framesPerOutputFrame = 1.0;  // clip rate / device rate
    std::atomic<float> gain{1.0f};
    std::atomic<float> pitch{1.0f};
    std::atomic<bool> loop{false};
    std::atomic<bool> paused{false};
    std::atomic<double> seekTo{-1.0};  // seconds; negative when no move is pending
    PitchResampler::State state;       // audio thread only
};

namespace {

constexpr int kFirstChannels = 32;
constexpr int kChunkFrames = 1024;

void RenderVoice(int /*channel*/, void* stream, int len, void* udata) {
    auto* v = static_cast<MixerAudioBackend::Voice*>(udata);
    auto* out = static_cast<int16_t*>(stream);
    // A stereo frame takes 4 bytes, so a len of 4096 gives 1024 frames.
    const int frames = len / (2 * static_cast<int>(sizeof(int16_t)));
    // The exchange takes a pending move and clears it in one step, so it is applied once and a
    // newer Seek is not lost. It precedes the pause check, so a paused voice moves too: 2 s into a
    // 22050 Hz clip becomes frame 44100.
    const double seek = v->seekTo.exchange(-1.0, std::memory_order_acq_rel);
    if (seek >= 0.0) v->state.position = seek * v->clip->frequency();
    if (v->paused.load(std::memory_order_relaxed)) {
        std::memset(stream, 0, static_cast<size_t>(len));
        return;
    }
    // A 22050 Hz clip on a 44100 Hz device has a ratio of 0.5; at pitch 1.5 each output frame
    // advances 0.75 clip frames.
    const double step = v->pitch.load(std::memory_order_relaxed) * v->framesPerOutputFrame;
    PitchResampler::Render(*v->clip, v->state, step, v->loop.load(std::memory_order_relaxed),
                           v->gain.load(std::memory_order_relaxed), out, frames);
}

}  // namespace

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // No format changes allowed: SDL converts for the hardware, so the voices always render 16-bit stereo.
    if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, kChunkFrames, nullptr, 0) != 0) {
        error = Mix_GetError();
        // No object exists yet whose destructor would balance the SDL_InitSubSystem above.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<MixerAudioBackend> b(new MixerAudioBackend());
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    b->rate_ = rate > 0 ? rate : 44100;
    b->silence_.assign(kChunkFrames * 2 * sizeof(int16_t), 0);
    // The chunk points into silence_ without copying it, so that buffer must stay in place and
    // unchanged until the chunk is freed.
    b->chunk_ = Mix_QuickLoad_RAW(b->silence_.data(), static_cast<Uint32>(b->silence_.size()));
    b->busy_.assign(static_cast<size_t>(Mix_AllocateChannels(kFirstChannels)), false);
    return b;
}

MixerAudioBackend::~MixerAudioBackend() {
    // Halting every channel first ends the effects' use of the voices, which can then be freed;
    // the chunk goes before the mixer closes.
    Mix_HaltChannel(-1);
    voices_.clear();
    if (chunk_) Mix_FreeChunk(static_cast<Mix_Chunk*>(chunk_));
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int MixerAudioBackend::FreeChannel() {
    for (size_t i = 0; i < busy_.size(); ++i)
        if (!busy_[i]) return static_cast<int>(i);
    const int had = static_cast<int>(busy_.size());
    // Doubles the channels when all are busy: with 32 taken it asks for 64 and hands out channel
    // 32, the first new one. If the mixer grants no more, the result is -1 and Start returns 0.
    busy_.resize(static_cast<size_t>(Mix_AllocateChannels(had * 2)), false);
    return static_cast<int>(busy_.size()) > had ? had : -1;
}

AudioBackend::VoiceId MixerAudioBackend::Start(const AudioClipPtr& clip, double position,
                                               const Params& params) {
    if (!clip) return 0;
    const int channel = FreeChannel();
    if (channel < 0) return 0;
    auto v = std::make_unique<Voice>();
    v->clip = clip;
    v->channel = channel;
    v->framesPerOutputFrame = static_cast<double>(clip->frequency()) / rate_;
    v->gain = params.gain;
    v->pitch = params.pitch;
    v->loop = params.loop;
    v->paused = params.paused;
    v->state.position = position * clip->frequency();
    // Starting at the target gain keeps the first buffer from fading in from 0.
    v->state.gain = params.gain;
    // The channel stays at full volume because RenderVoice already applies the gain.
    Mix_Volume(channel, MIX_MAX_VOLUME);
    // The effect is registered before the channel plays, so no pass plays the bare silent chunk;
    // -1 repeats that chunk until the channel is halted.
    if (!Mix_RegisterEffect(channel, RenderVoice, nullptr, v.get()) ||
        Mix_PlayChannel(channel, static_cast<Mix_Chunk*>(chunk_), -1) < 0) {
        Mix_HaltChannel(channel);
        // The effect must be gone before the return destroys v, which it points to.
        Mix_UnregisterAllEffects(channel);
        return 0;
    }
    busy_[static_cast<size_t>(channel)] = true;
    const VoiceId id = next_++;
    voices_[id] = std::move(v);
    return id;
}

void MixerAudioBackend::Update(VoiceId voice, const Params& params) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    Voice& v = *it->second;
    v.gain.store(params.gain, std::memory_order_relaxed);
    v.pitch.store(params.pitch, std::memory_order_relaxed);
    v.loop.store(params.loop, std::memory_order_relaxed);
    v.paused.store(params.paused, std::memory_order_relaxed);
}

void MixerAudioBackend::Seek(VoiceId voice, double position) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second->seekTo.store(position);
}

void MixerAudioBackend::Stop(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    // Halting takes the mixer's lock and drops the channel's effects, so the audio thread is done with the
    // voice once it returns.
    Mix_HaltChannel(it->second->channel);
    Mix_UnregisterAllEffects(it->second->channel);
    busy_[static_cast<size_t>(it->second->channel)] = false;
    voices_.erase(it);
}

}  // namespace platform
