// What mixing costs. BM_MixEveryLoop plays every loop the driving scene can have at once (engine inside
// and outside, indicator, reverse beep, music) through SDL's device on SDL_AUDIODRIVER=dummy, re-pitching the
// engine every frame and adding a one-shot three times a second, and reads the CPU time of the audio thread
// per second of sound mixed. BM_Resample* time the per-voice re-pitching alone on a buffer.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SdlAudioBackend.h"
#include "platform/audio/PitchResampler.h"
#include "platform/core/Core.h"

namespace {

using namespace platform;

AudioClipPtr Tone(const char* name, float seconds, float hz, int channels) {
    const int rate = 44100;
    const int frames = static_cast<int>(seconds * rate);
    std::vector<int16_t> data(static_cast<size_t>(frames * channels));
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            data[static_cast<size_t>(i * channels + c)] =
                static_cast<int16_t>(8000 * std::sin(6.2831853 * hz * (c + 1) * i / rate));
    return AudioClip::FromSamples(name, rate, channels, std::move(data));
}

struct MixMeter {
    std::atomic<long long> frames{0};
    std::atomic<long long> lastCpuNs{0};
};
MixMeter g_meter;

// Runs on the audio thread after each mixer pass.
void CountPass(void*, Uint8*, int len) {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    g_meter.lastCpuNs = static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
    g_meter.frames += len / 4;
}

// state.range(0): 0 = nothing playing (the mixer's own cost), 1 = every loop.
void BM_MixEveryLoop(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ProcessState::ResetAll();
    if (!AudioSystem::Get().OpenDevice()) {
        state.SkipWithError(
            ("no audio device with SDL_AUDIODRIVER=" + std::string(getenv("SDL_AUDIODRIVER"))).c_str());
        return;
    }
    std::vector<AudioSource*> sources;
    AudioSource* effects = nullptr;
    const AudioClipPtr click = Tone("button", 0.15f, 900.0f, 1);
    if (state.range(0) == 1) {
        effects = GameObject::Create("Effects")->AddComponent<AudioSource>();
        struct Loop {
            const char* name;
            AudioClipPtr clip;
            float volume;
        };
        const Loop loops[] = {
            {"EngineInside", Tone("engine_inside", 2.0f, 55.0f, 1), 0.8f},
            {"EngineOutside", Tone("engine_outside", 2.0f, 48.0f, 1), 0.4f},
            {"Indicator", Tone("indicator", 0.8f, 1200.0f, 1), 1.0f},
            {"Reverse", Tone("reverse_beep", 1.0f, 1000.0f, 1), 1.0f},
            {"Music", Tone("music_gameplay", 30.0f, 220.0f, 2), 0.7f},
        };
        for (const Loop& l : loops) {
            auto* s = GameObject::Create(l.name)->AddComponent<AudioSource>();
            s->setClip(l.clip);
            s->setLoop(true);
            s->setVolume(l.volume);
            s->Play();
            sources.push_back(s);
        }
    }
    Engine::Tick(1.0f / 60);
    SdlAudioBackend::ObservePasses(CountPass, nullptr);

    const auto wall = std::chrono::seconds(3);
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // let the first passes settle
        const long long frames0 = g_meter.frames, cpu0 = g_meter.lastCpuNs;
        const auto t0 = std::chrono::steady_clock::now();
        for (int frame = 0; std::chrono::steady_clock::now() - t0 < wall; ++frame) {
            if (!sources.empty()) {  // revolutions rising and falling, as on the road
                const float pitch = 1.0f + 0.7f * std::sin(frame * 0.05f);
                sources[0]->setPitch(pitch);
                sources[1]->setPitch(pitch * 0.8f);
                if (frame % 20 == 0) effects->PlayOneShot(click);  // clicks and horn on top
            }
            Engine::Tick(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::microseconds(16667));
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const double mixed = static_cast<double>(g_meter.frames - frames0) / 44100.0;
        const double cpuMs = (g_meter.lastCpuNs - cpu0) / 1e6;
        state.counters["voices"] = AudioSystem::Get().backend().VoiceCount();
        state.counters["mixed_s_per_wall_s"] = mixed / seconds;
        state.counters["audio_cpu_ms_per_s"] = mixed > 0 ? cpuMs / mixed : 0.0;
    }
    SdlAudioBackend::ObservePasses(nullptr, nullptr);
    AudioSystem::Get().UseSilent();
}
BENCHMARK(BM_MixEveryLoop)->Arg(0)->Arg(1)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// One voice re-pitched into a 1024-frame buffer, the size of a mixer pass.
void Resample(benchmark::State& state, int channels) {
    auto clip = Tone("voice", 2.0f, 110.0f, channels);
    std::vector<int16_t> out(1024 * 2);
    PitchResampler::State s;
    float pitch = 1.0f;
    for (auto _ : state) {
        pitch = pitch > 2.4f ? 0.75f : pitch + 0.01f;
        PitchResampler::Render(*clip, s, pitch, true, 0.8f, out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 1024);
    // CPU microseconds per second of sound for this voice.
    const double soundSeconds = static_cast<double>(state.iterations()) * 1024 / 44100.0;
    state.counters["cpu_us_per_sound_s"] =
        benchmark::Counter(soundSeconds / 1e6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
void BM_ResampleMono(benchmark::State& state) {
    Resample(state, 1);
}
void BM_ResampleStereo(benchmark::State& state) {
    Resample(state, 2);
}
BENCHMARK(BM_ResampleMono);
BENCHMARK(BM_ResampleStereo);

}  // namespace
