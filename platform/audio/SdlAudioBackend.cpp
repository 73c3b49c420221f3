/*
 * Mixes voices in a callback on SDL's device thread. The main thread owns them through voices_,
 * while the callback sees them as raw pointers in slots_, so that list changes only under the
 * device lock. Gain, pitch, loop, pause and seek pass through atomics in the voice and need no
 * lock. Open completes the object before unpausing the device, and the destructor closes the
 * device before the members go away.
 */
#include "platform/audio/SdlAudioBackend.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace platform {

namespace {

constexpr int kPassFrames = 1024;

std::atomic<SdlAudioBackend::PassObserver> g_observer{nullptr};
std::atomic<void*> g_observerUser{nullptr};

// One voice's frames for this pass into out (stereo).
void Render(SdlAudioBackend::Voice& v, std::int16_t* out, int frames) {
    // Taking the move and resetting it to -1 is one atomic step, so each request is applied at
    // most once. Done before the pause check, it also moves a paused voice, which resumes from the
    // new place.
    const double seek = v.seekTo.exchange(-1.0, std::memory_order_acq_rel);
    if (seek >= 0.0) v.state.position = seek * v.clip->frequency();
    if (v.paused.load(std::memory_order_relaxed)) {
        std::memset(out, 0, static_cast<size_t>(frames) * 2 * sizeof(std::int16_t));
        return;
    }
    const double step = v.pitch.load(std::memory_order_relaxed) * v.framesPerOutputFrame;
    PitchResampler::Render(*v.clip, v.state, step, v.loop.load(std::memory_order_relaxed),
                           v.gain.load(std::memory_order_relaxed), out, frames);
}

}  // namespace

void SdlAudioBackend::ObservePasses(PassObserver observer, void* user) {
    // The user pointer is stored first, so a pass that already sees the new observer also finds
    // its user.
    g_observerUser.store(user);
    g_observer.store(observer);
}

void SdlAudioBackend::Mix(const std::vector<Voice*>& slots, std::int16_t* out, int frames,
                          std::vector<std::int16_t>& scratch) {
    const int bytes = frames * 2 * static_cast<int>(sizeof(std::int16_t));
    // The voices are added onto out, so it has to start from silence; with no voices it stays
    // silent.
    std::memset(out, 0, static_cast<size_t>(bytes));
    // Open has already sized this for 1024 frames, so a pass of that length does not allocate on
    // the device's thread.
    scratch.resize(static_cast<size_t>(frames) * 2);
    for (Voice* v : slots) {
        if (!v) continue;
        Render(*v, scratch.data(), frames);
        // Adds with clamping at full volume, as a mixer channel does.
        SDL_MixAudioFormat(reinterpret_cast<Uint8*>(out), reinterpret_cast<const Uint8*>(scratch.data()),
                           AUDIO_S16SYS, static_cast<Uint32>(bytes), SDL_MIX_MAXVOLUME);
    }
}

void SdlAudioBackend::Pass(void* self, std::uint8_t* stream, int bytes) {
    auto* b = static_cast<SdlAudioBackend*>(self);
    Mix(b->slots_, reinterpret_cast<std::int16_t*>(stream), bytes / (2 * static_cast<int>(sizeof(std::int16_t))),
        b->scratch_);
    if (PassObserver observe = g_observer.load()) observe(g_observerUser.load(), stream, bytes);
}

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlAudioBackend> b(new SdlAudioBackend());
    // Room for 32 slots up front keeps push_back from reallocating under the device lock until
    // more voices than that sound together.
    b->slots_.reserve(32);
    b->scratch_.resize(kPassFrames * 2);
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kPassFrames;
    want.callback = &SdlAudioBackend::Pass;
    // The callback gets the raw object pointer, which stays valid when ownership moves to the
    // caller because the object itself does not move.
    want.userdata = b.get();
    SDL_AudioSpec have{};
    // No format changes allowed: SDL converts for the hardware, so the voices always render 16-bit stereo.
    b->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (b->device_ == 0) {
        error = SDL_GetError();
        // With device_ at 0 the destructor returns early, so the subsystem is released once, by
        // the next line.
        b.reset();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    b->rate_ = have.freq > 0 ? have.freq : 44100;
    // SDL opens devices paused; passes begin here, once rate_ and the buffers are set.
    SDL_PauseAudioDevice(b->device_, 0);
    return b;
}

SdlAudioBackend::~SdlAudioBackend() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);  // waits for the device's thread to finish its pass
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::unique_ptr<SdlAudioBackend::Voice> SdlAudioBackend::MakeVoice(const AudioClipPtr& clip, double position,
                                                                   const Params& params, int outputRate) {
    auto v = std::make_unique<Voice>();
    v->clip = clip;
    // Combined with the pitch into the step per output frame: a 22050 Hz clip at 44100 Hz gives
    // 0.5, so each clip frame spans two output frames.
    v->framesPerOutputFrame = static_cast<double>(clip->frequency()) / outputRate;
    Change(*v, params);
    v->state.position = position * clip->frequency();
    // The gain ramp begins at its target, so a new voice is heard at full strength from its first
    // frame.
    v->state.gain = params.gain;
    return v;
}

// The stores are independent of one another, so a pass may see a new gain with the old pitch; the
// renderer relies on no pairing between them.
void SdlAudioBackend::Change(Voice& v, const Params& params) {
    v.gain.store(params.gain, std::memory_order_relaxed);
    v.pitch.store(params.pitch, std::memory_order_relaxed);
    v.loop.store(params.loop, std::memory_order_relaxed);
    v.paused.store(params.paused, std::memory_order_relaxed);
}

AudioBackend::VoiceId SdlAudioBackend::Start(const AudioClipPtr& clip, double position, const Params& params) {
    if (!clip) return 0;
    // Built before the lock is taken, so the device's thread is not held up by the allocation.
    std::unique_ptr<Voice> v = MakeVoice(clip, position, params, rate_);
    SDL_LockAudioDevice(device_);
    // The first free slot, as a mixer hands out its lowest free channel.
    auto free = std::find(slots_.begin(), slots_.end(), nullptr);
    // With slots A, null, C the new voice gets slot 1; with none free the index equals the size,
    // which is where push_back puts it.
    v->slot = static_cast<std::size_t>(free - slots_.begin());
    if (free == slots_.end())
        slots_.push_back(v.get());
    else
        *free = v.get();
    SDL_UnlockAudioDevice(device_);
    // Ids count up from 1, leaving 0 to mean that nothing was started.
    const VoiceId id = next_++;
    voices_[id] = std::move(v);
    return id;
}

void SdlAudioBackend::Update(VoiceId voice, const Params& params) {
    if (auto it = voices_.find(voice); it != voices_.end()) Change(*it->second, params);
}

void SdlAudioBackend::Seek(VoiceId voice, double position) {
    // Only the latest position counts when several arrive between two passes.
    if (auto it = voices_.find(voice); it != voices_.end()) it->second->seekTo.store(position);
}

void SdlAudioBackend::Stop(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    // Taking the device's lock waits for a pass under way, so its thread is done with the voice after it.
    SDL_LockAudioDevice(device_);
    // Clearing the slot instead of erasing it keeps the slot numbers stored in the other voices
    // valid.
    slots_[it->second->slot] = nullptr;
    SDL_UnlockAudioDevice(device_);
    voices_.erase(it);
}

}  // namespace platform
