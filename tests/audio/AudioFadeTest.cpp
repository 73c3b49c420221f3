// Volume fades run at a rate in volume units per second after a 0.3 s pause, and give up quietly when the
// source goes.
#include "audio/AudioFade.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "data/DataStorage.h"
#include "platform/core/Core.h"

namespace game {
namespace {

using namespace platform;

// Runs the fade coroutines on a host object and steps the engine in fixed 0.02 s frames, reading
// volume and play state from the source between runs. The host and the faded source sit on
// separate objects, so a test can destroy the source while the coroutine's owner lives on. Each
// scenario ends by checking that no routine is left running.
constexpr float kFrame = 0.02f;

struct Host : Component {};

class AudioFadeTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        host_ = GameObject::Create("Host")->AddComponent<Host>();
        GameObject* g = GameObject::Create("Track");
        source_ = g->AddComponent<AudioSource>();
        source_->setPlayOnAwake(false);
        source_->setLoop(true);
        source_->setClip(AudioClip::Silent("track", 30.0f));
    }

    Host* host_ = nullptr;
    AudioSource* source_ = nullptr;
};

TEST_F(AudioFadeTest, FadesTakeTheirVolumeSpanDividedByTheRate) {
    struct Case {
        bool in;
        float from;
        float music;
        float rate;
        float seconds;  // to cover the span at the rate
    };
    for (const Case& c : {Case{true, 0.0f, 1.0f, 0.5f, 2.0f}, Case{true, 0.2f, 0.6f, 0.25f, 1.6f},
                          Case{false, 1.0f, 0.7f, 0.2f, 5.0f}, Case{false, 0.5f, 0.4f, 0.5f, 1.0f}}) {
        SCOPED_TRACE(testing::Message() << (c.in ? "in " : "out ") << c.from << " at " << c.rate);
        // Every row needs its own host and source, so the fixture's set-up runs again and points
        // host_ and source_ at the new objects.
        SetUp();
        DataStorage::MusicVolume(c.music);
        source_->setVolume(c.from);
        if (!c.in) source_->Play();
        host_->StartCoroutine(c.in ? AudioFade::FadeIn(source_, c.rate)
                                   : AudioFade::FadeOut(source_, c.rate));

        // 14 frames, the last stop before the pause reaches 0.3 s.
        Engine::RunSeconds(0.28f, kFrame);
        EXPECT_FLOAT_EQ(source_->volume(), c.from) << "untouched for 0.3 s";
        EXPECT_EQ(source_->isPlaying(), !c.in);

        const float target = c.in ? c.music : 0.0f;
        // The extra frame completes the pause, then half the span's time follows. First row: 1 s
        // at 0.5 per second takes 0 to 0.5.
        Engine::RunSeconds(0.02f + c.seconds / 2.0f, kFrame);
        EXPECT_NEAR(source_->volume(), (c.from + target) / 2.0f, 0.03f) << "halfway at half the time";
        Engine::RunSeconds(c.seconds / 2.0f + 0.1f, kFrame);
        if (c.in) {
            EXPECT_TRUE(source_->isPlaying());
            EXPECT_FLOAT_EQ(source_->volume(), c.music) << "ends exactly on the music volume";
        } else {
            EXPECT_FALSE(source_->isPlaying());
            EXPECT_FLOAT_EQ(source_->volume(), c.music) << "left at the music volume";
        }
        EXPECT_EQ(Engine::RoutineCount(), 0);
    }
}

TEST_F(AudioFadeTest, ASourceThatGoesEndsTheFade) {
    source_->setVolume(1.0f);
    source_->Play();
    host_->StartCoroutine(AudioFade::FadeOut(source_, 0.5f));
    // Still inside the 0.3 s pause, so the source is lost before any volume has changed.
    Engine::RunSeconds(0.1f, kFrame);
    Destroy(source_->gameObject());
    Engine::RunSeconds(0.5f, kFrame);
    EXPECT_EQ(Engine::RoutineCount(), 0);

    // Gone in the middle of a fade-in.
    SetUp();
    DataStorage::MusicVolume(1.0f);
    source_->setVolume(0.0f);
    host_->StartCoroutine(AudioFade::FadeIn(source_, 0.5f));
    // Leaves about 0.3 s of fading after the pause, roughly 0.15 at 0.5 per second, so the source
    // goes while its volume is rising.
    Engine::RunSeconds(0.6f, kFrame);
    ASSERT_GT(source_->volume(), 0.0f);
    Destroy(source_->gameObject());
    Engine::RunSeconds(0.5f, kFrame);
    EXPECT_EQ(Engine::RoutineCount(), 0);
}

}  // namespace
}  // namespace game
