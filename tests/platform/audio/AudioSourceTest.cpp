/*
 * Checks how an audio source plays, pauses, stops and mixes one-shots, without a sound device.
 * Calls on a source change its own state at once, while the voices of the silent backend pick up
 * new gain, pitch and pause settings at the next engine tick, so most tests tick before looking at
 * them. Results are read from three sides: the source itself, a snapshot of the audio system and
 * the backend's list of voices. Expected times are sums of the frames run, multiplied by the
 * pitch.
 */
#include "platform/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/core/Core.h"

namespace {

using namespace platform;

// The step for all runs, 50 frames to the second.
constexpr float kFrame = 0.02f;

class AudioSourceTest : public testing::Test {
protected:
    // Also called from inside tests that loop over cases; the reset comes first, so each case
    // starts without the objects, voices and settings of the one before.
    void SetUp() override {
        ProcessState::ResetAll();
        bus_ = GameObject::Create("Bus");
        holder_ = GameObject::Create("Audio", &bus_->transform());
        source_ = holder_->AddComponent<AudioSource>();
        // Off, so that a test decides when the sound starts.
        source_->setPlayOnAwake(false);
        source_->setClip(loopClip_);
    }

    static AudioSnapshot Snap() { return AudioSystem::Get().Snapshot(); }
    // The reference points into a static snapshot that the next call overwrites, so it must not be
    // kept across another State(). The source has to exist at the path Bus/Audio, as the result of
    // Find is used unchecked.
    static const AudioSnapshot::Source& State() {
        static AudioSnapshot snap;
        snap = Snap();
        return *snap.Find("Bus/Audio");
    }
    static std::vector<SilentAudioBackend::Voice> Voices() {
        // A cast to a reference throws std::bad_cast if any other backend is in use.
        return dynamic_cast<const SilentAudioBackend&>(AudioSystem::Get().backend()).Voices();
    }

    // The lengths, 1 s for the loop and 0.3 s for the click, are what the expected times below are
    // worked out from.
    AudioClipPtr loopClip_ = AudioClip::Silent("engine_loop", 1.0f);
    AudioClipPtr clickClip_ = AudioClip::Silent("click", 0.3f);
    GameObject* bus_ = nullptr;
    GameObject* holder_ = nullptr;
    AudioSource* source_ = nullptr;
};

TEST_F(AudioSourceTest, PlayLoopMuteAndStop) {
    EXPECT_EQ(Snap().backend, "silent");
    source_->setLoop(true);
    source_->Play();
    EXPECT_TRUE(source_->isPlaying());
    Engine::RunSeconds(2.5f, kFrame);
    EXPECT_TRUE(source_->isPlaying());
    EXPECT_NEAR(source_->time(), 0.5f, 1e-3f);  // wrapped twice
    ASSERT_EQ(Voices().size(), 1u);
    EXPECT_TRUE(Voices()[0].params.loop);

    // Muted sound keeps running, silently.
    source_->setMute(true);
    Engine::RunSeconds(0.2f, kFrame);
    EXPECT_TRUE(source_->isPlaying());
    EXPECT_NEAR(source_->time(), 0.7f, 1e-3f);
    EXPECT_TRUE(State().mute);
    EXPECT_EQ(State().gain, 0.0f);
    EXPECT_EQ(Voices()[0].params.gain, 0.0f);

    source_->setMute(false);
    // The mute is lifted on the source at once, but the voice only gets its gain back in the next
    // frame.
    Engine::Tick(kFrame);
    EXPECT_EQ(Voices()[0].params.gain, 1.0f);

    source_->Stop();
    EXPECT_FALSE(source_->isPlaying());
    EXPECT_EQ(source_->time(), 0.0f);
    // Stop gives up the voice without waiting for a frame; the clip stays assigned for the next
    // Play.
    EXPECT_EQ(Snap().voices, 0);
    EXPECT_FALSE(State().playing);
    EXPECT_EQ(State().clip, "engine_loop");
}

// A clip that does not loop stops by itself after length / pitch seconds of play, also while the game's
// clock is stopped (time scale 0).
TEST_F(AudioSourceTest, NonLoopingClipEndsAfterItsLength) {
    struct Case {
        float pitch;
        float timeScale;
    };
    for (Case c : {Case{1.0f, 1.0f}, Case{2.0f, 1.0f}, Case{0.5f, 1.0f}, Case{1.0f, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " time scale " << c.timeScale);
        SetUp();
        Time::setTimeScale(c.timeScale);
        source_->setPitch(c.pitch);
        source_->Play();
        // Pitch 1 needs 50 frames, pitch 2 needs 25 and pitch 0.5 needs 100. Rounding keeps a
        // float quotient just under a whole number from losing a frame.
        const int frames = static_cast<int>(std::lround(1.0f / c.pitch / kFrame));
        Engine::RunFrames(frames - 1, kFrame);  // counted in frames: the game clock stands still at scale 0
        EXPECT_TRUE(source_->isPlaying());
        // One frame before the end: at pitch 2 a frame covers 0.04 s of the clip, so the position
        // is 0.96.
        EXPECT_NEAR(source_->time(), 1.0f - kFrame * c.pitch, 1e-3f);
        EXPECT_EQ(Snap().voices, 1);
        Engine::Tick(kFrame);
        EXPECT_FALSE(source_->isPlaying());
        EXPECT_EQ(Snap().voices, 0);
    }
}

TEST_F(AudioSourceTest, OneShotsOverlapAndLeaveTheClipAlone) {
    source_->setLoop(true);
    source_->Play();
    Engine::Tick(kFrame);
    source_->PlayOneShot(clickClip_);
    Engine::RunSeconds(0.1f, kFrame);
    source_->PlayOneShot(clickClip_, 0.5f);
    Engine::Tick(kFrame);

    // Held over several checks, which works because only Snap() and not State() is called until
    // they are done.
    const AudioSnapshot::Source& both = State();
    EXPECT_EQ(both.clip, "engine_loop");
    ASSERT_EQ(both.oneShots.size(), 2u);
    // The first click has run 0.1 s and one frame, the second just one frame; the loop had one
    // frame more before the first click, hence 0.14.
    EXPECT_NEAR(both.oneShots[0].time, 0.12f, 1e-3f);
    EXPECT_NEAR(both.oneShots[1].time, 0.02f, 1e-3f);
    EXPECT_EQ(both.oneShots[1].volumeScale, 0.5f);
    // Each one-shot has a voice of its own beside the clip's: 1 + 2.
    EXPECT_EQ(Snap().voices, 3);
    EXPECT_NEAR(source_->time(), 0.14f, 1e-3f);  // the own clip went on undisturbed

    // The first click would be at 0.32 s, past its 0.3 s, while the second is at 0.22 s.
    Engine::RunSeconds(0.2f, kFrame);  // the first click is over, the second is not
    ASSERT_EQ(State().oneShots.size(), 1u);
    EXPECT_EQ(State().oneShots[0].volumeScale, 0.5f);
    Engine::RunSeconds(0.1f, kFrame);
    EXPECT_TRUE(State().oneShots.empty());
    EXPECT_TRUE(source_->isPlaying());
    EXPECT_EQ(source_->clip(), loopClip_);
    EXPECT_EQ(Snap().voices, 1);

    // On a stopped source a one-shot alone counts as playing, and Stop ends it.
    source_->Stop();
    // Being heard and playing the own clip are separate: isPlaying() includes one-shots, the
    // snapshot's playing flag does not.
    source_->PlayOneShot(clickClip_);
    EXPECT_TRUE(source_->isPlaying());
    EXPECT_FALSE(State().playing);
    source_->Stop();
    EXPECT_FALSE(source_->isPlaying());
    EXPECT_TRUE(State().oneShots.empty());
}

TEST_F(AudioSourceTest, VolumePitchAndListenerReachTheBackend) {
    source_->setLoop(true);
    source_->Play();
    source_->PlayOneShot(clickClip_, 0.5f);
    Engine::Tick(kFrame);

    source_->setVolume(0.8f);
    source_->setPitch(1.5f);
    AudioListener::setVolume(0.5f);
    Engine::Tick(kFrame);
    EXPECT_FLOAT_EQ(State().volume, 0.8f);
    // Source volume times listener volume: 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(State().gain, 0.4f);
    EXPECT_FLOAT_EQ(State().pitch, 1.5f);
    auto voices = Voices();
    // The own clip's voice comes first in the list, the one-shot's second.
    ASSERT_EQ(voices.size(), 2u);
    EXPECT_FLOAT_EQ(voices[0].params.gain, 0.4f);
    EXPECT_FLOAT_EQ(voices[0].params.pitch, 1.5f);
    // The shared gain of 0.4 times the scale of 0.5 given to PlayOneShot.
    EXPECT_FLOAT_EQ(voices[1].params.gain, 0.2f);  // the one-shot's scale on top
    EXPECT_FLOAT_EQ(voices[1].params.pitch, 1.5f);

    // Out-of-range values are held to their limits.
    source_->setVolume(1.7f);
    source_->setPitch(-1.0f);
    AudioListener::setVolume(-2.0f);
    // Volume is held to at most 1, a negative pitch becomes 0 and a negative listener volume
    // becomes 0.
    EXPECT_EQ(source_->volume(), 1.0f);
    EXPECT_EQ(source_->pitch(), 0.0f);
    EXPECT_EQ(AudioListener::volume(), 0.0f);
}

TEST_F(AudioSourceTest, PauseHoldsThePlace) {
    source_->Play();
    source_->PlayOneShot(clickClip_);
    Engine::RunSeconds(0.1f, kFrame);
    source_->Pause();
    Engine::RunSeconds(1.0f, kFrame);
    EXPECT_FALSE(source_->isPlaying());
    // The full second spent paused adds nothing to the 0.1 s already played.
    EXPECT_NEAR(source_->time(), 0.1f, 1e-3f);
    EXPECT_TRUE(Voices()[0].params.paused);
    // The click lasts only 0.3 s, so it is still there after that second only because the pause
    // holds one-shots too.
    EXPECT_EQ(State().oneShots.size(), 1u);
    source_->UnPause();
    Engine::RunSeconds(0.1f, kFrame);
    EXPECT_TRUE(source_->isPlaying());
    EXPECT_NEAR(source_->time(), 0.2f, 1e-3f);
    EXPECT_FALSE(Voices()[0].params.paused);

    // The listener's pause holds every source, which still counts as playing.
    AudioListener::setPause(true);
    Engine::RunSeconds(1.0f, kFrame);
    EXPECT_TRUE(source_->isPlaying());
    EXPECT_NEAR(source_->time(), 0.2f, 1e-3f);
    EXPECT_TRUE(Voices()[0].params.paused);
}

// Switching the source or its object off stops it; switching it on again plays from the start when
// playOnAwake is set, and not otherwise.
TEST_F(AudioSourceTest, DisabledSourceStops) {
    struct Case {
        const char* how;
        bool playOnAwake;
    };
    // Covers both ways of switching off, and a component that must stay silent when it comes back.
    for (Case c : {Case{"component", true}, Case{"object", true}, Case{"component", false}}) {
        SCOPED_TRACE(testing::Message() << c.how << " playOnAwake " << c.playOnAwake);
        SetUp();
        source_->setPlayOnAwake(c.playOnAwake);
        source_->setLoop(true);
        source_->Play();
        source_->PlayOneShot(clickClip_);
        Engine::RunSeconds(0.5f, kFrame);
        auto turn = [&](bool on) {
            if (std::string(c.how) == "component")
                source_->setEnabled(on);
            else
                holder_->SetActive(on);
        };
        turn(false);
        EXPECT_FALSE(source_->isPlaying());
        // The voices are gone at once, with no frame run in between.
        EXPECT_EQ(Snap().voices, 0);
        EXPECT_FALSE(State().activeAndEnabled);
        source_->Play();  // refused while off
        Engine::Tick(kFrame);
        EXPECT_FALSE(source_->isPlaying());
        EXPECT_TRUE(Debug::Contains("Can not play a disabled audio source"));

        turn(true);
        Engine::Tick(kFrame);
        EXPECT_EQ(source_->isPlaying(), c.playOnAwake);
        // A restart counts from zero, so after one frame the time is 0.02 and not 0.52, where the
        // loop would have gone on.
        EXPECT_NEAR(source_->time(), c.playOnAwake ? kFrame : 0.0f, 1e-3f);
        // One-shots are dropped when the source goes off and do not come back with it.
        EXPECT_TRUE(State().oneShots.empty());
    }
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWithTheScene) {
    GameObject* music;
    AudioSource* track;
    {
        ActivationHold hold;  // as a scene builder fills the fields before the objects wake
        music = GameObject::Create("Music");
        track = music->AddComponent<AudioSource>();
        track->setClip(loopClip_);
        track->setLoop(true);
    }
    // Playing already, before any frame: the end of the hold woke the object after its clip was
    // set.
    EXPECT_TRUE(track->isPlaying());
    Engine::RunSeconds(0.1f, kFrame);
    EXPECT_TRUE(Snap().Find("Music")->playing);
    EXPECT_EQ(Snap().voices, 1);

    // Gone with its object, voices and all.
    Destroy(music);
    // The destruction is carried out in the frame, so the checks follow a tick.
    Engine::Tick(kFrame);
    EXPECT_EQ(Snap().Find("Music"), nullptr);
    EXPECT_EQ(Snap().voices, 0);
}

TEST_F(AudioSourceTest, NewClipOrTimeTakesEffect) {
    source_->Play();
    Engine::RunSeconds(0.5f, kFrame);
    source_->setTime(0.9f);
    Engine::Tick(kFrame);
    // The jump to 0.9 plus one frame; the backend's voice was started afresh at 0.9 itself.
    EXPECT_NEAR(source_->time(), 0.92f, 1e-3f);
    EXPECT_NEAR(Voices()[0].startPosition, 0.9f, 1e-3f);

    source_->setClip(clickClip_);  // a new clip stops the old one
    EXPECT_FALSE(source_->isPlaying());
    EXPECT_EQ(Snap().voices, 0);
    // On a stopped source the time is kept, and the Play below starts there instead of at zero.
    source_->setTime(0.1f);  // where the next Play starts
    source_->Play();
    EXPECT_NEAR(source_->time(), 0.1f, 1e-3f);
    Engine::Tick(kFrame);
    EXPECT_NEAR(Voices()[0].startPosition, 0.1f, 1e-3f);
    EXPECT_NEAR(source_->time(), 0.12f, 1e-3f);
    EXPECT_EQ(State().clip, "click");
}

// A device opened after the scene started (or a fallback to silence) carries on what is playing.
TEST_F(AudioSourceTest, NewBackendCarriesOn) {
    source_->setLoop(true);
    source_->Play();
    Engine::RunSeconds(0.3f, kFrame);
    AudioSystem::Get().UseBackend(std::make_unique<SilentAudioBackend>());
    // The new backend starts empty; the source only gets a voice from it in the next frame.
    EXPECT_EQ(Snap().voices, 0);
    Engine::Tick(kFrame);
    ASSERT_EQ(Voices().size(), 1u);
    // 0.3 s played on the old backend plus the frame of the handover: the loop goes on from there
    // instead of starting over.
    EXPECT_NEAR(Voices()[0].startPosition, 0.32f, 1e-3f);
    EXPECT_TRUE(Voices()[0].params.loop);
    source_->Stop();
    EXPECT_EQ(Snap().voices, 0);
}

}  // namespace
