/*
 * Checks the SDL mixer in two ways: by calling the static mix step on voices built by hand, and by
 * opening a device on SDL's dummy driver and watching what its own thread produces. Both feed mono
 * clips of one constant value at 44100 Hz, the rate the device reports, so an expected sample is
 * simply the clamped sum of the voices playing.
 */
#include "platform/audio/SdlAudioBackend.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using namespace platform;

AudioClipPtr Constant(const char* name, std::int16_t value, int frames = 4096) {
    return AudioClip::FromSamples(name, 44100, 1, std::vector<std::int16_t>(static_cast<size_t>(frames), value));
}

// A pass adds the voices, slot by slot, clamped to 16 bits; paused voices and free slots add nothing.
TEST(SdlAudioBackendTest, APassAddsTheVoicesClampedAndSkipsPausedOnesAndFreeSlots) {
    struct Case {
        std::int16_t a, b;
        bool bPaused;
        std::int16_t want;
    };
    const Case cases[] = {
        {1000, 2000, false, 3000},
        {20000, 20000, false, 32767},
        {-20000, -20000, false, -32768},
        {20000, 20000, true, 20000},
    };
    for (const Case& c : cases) {
        AudioBackend::Params params;
        auto a = SdlAudioBackend::MakeVoice(Constant("a", c.a), 0.0, params, 44100);
        // The same params serve both voices, so the flag is set only once a is made: b alone is
        // paused.
        params.paused = c.bPaused;
        auto b = SdlAudioBackend::MakeVoice(Constant("b", c.b), 0.0, params, 44100);
        // Filled with 77 so that samples a pass fails to write show up; 256 frames of two channels
        // are 512 samples.
        std::vector<std::int16_t> out(256 * 2, 77), scratch;
        SdlAudioBackend::Mix({a.get(), nullptr, b.get()}, out.data(), 256, scratch);
        for (std::int16_t s : out) ASSERT_EQ(s, c.want) << c.a << " + " << c.b;
    }
    std::vector<std::int16_t> out(64 * 2, 77), scratch;
    SdlAudioBackend::Mix({nullptr}, out.data(), 64, scratch);
    for (std::int16_t s : out) ASSERT_EQ(s, 0);
}

// On SDL's dummy device: voices start and stop by id, and the device's thread mixes what plays.
TEST(SdlAudioBackendTest, TheDummyDeviceMixesWhatPlays) {
    // SDL reads the variable when its audio starts, so it has to be set before Open.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    std::unique_ptr<SdlAudioBackend> device = SdlAudioBackend::Open(error);
    ASSERT_TRUE(device) << error;
    EXPECT_EQ(device->deviceRate(), 44100);
    // Static because the observer lambda captures nothing; atomic because the device's thread
    // writes it while the test polls.
    static std::atomic<int> loudest{0};
    loudest = 0;
    SdlAudioBackend::ObservePasses(
        [](void*, std::uint8_t* stream, int bytes) {
            const auto* s = reinterpret_cast<const std::int16_t*>(stream);
            for (int i = 0; i < bytes / 2; ++i)
                if (s[i] > loudest) loudest = s[i];
        },
        nullptr);
    AudioBackend::Params loop;
    loop.loop = true;
    const auto first = device->Start(Constant("hum", 1200), 0.0, loop);
    const auto second = device->Start(Constant("hiss", 300), 0.0, loop);
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(device->VoiceCount(), 2);
    // Waits up to 2 s (200 times 10 ms) for a pass that holds both voices: 1200 + 300 = 1500.
    for (int i = 0; i < 200 && loudest < 1500; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(loudest, 1500);
    device->Stop(first);
    device->Stop(first);  // unknown by now: ignored
    EXPECT_EQ(device->VoiceCount(), 1);
    SdlAudioBackend::ObservePasses(nullptr, nullptr);
    device.reset();
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
