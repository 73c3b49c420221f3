/*
 * Runs the bus frame by frame and watches the looping AudioSource that EngineSound controls. The
 * tests select a set of figures, press the throttle or switch parts off, then tick before reading
 * the source, since the frame update is what carries a change to it. Unlike tests that write the
 * vehicle's inputs directly, these leave the input component enabled and drive through its
 * forwardDemand.
 */
#include <gtest/gtest.h>

#include "BusFixture.h"
#include "platform/audio/AudioSource.h"

using namespace platform;

namespace game {
namespace {

class EngineSoundTest : public BusFixture {
protected:
    void SetUp() override {
        BusFixture::SetUp();
        sound = city.engineSound;
        // The source is found by position, as the first child of the audio holder, so reordering
        // those children breaks this fixture.
        loop = city.audio->transform().GetChild(0)->gameObject()->GetComponent<AudioSource>();
        Settle();
    }
    EngineSound* sound = nullptr;
    AudioSource* loop = nullptr;
};

TEST_F(EngineSoundTest, InsideAndOutsideFigures) {
    struct Case {
        bool inside;
        float idleVolume, maxVolume, idlePitch, maxPitch;
    };
    for (const Case& c : {Case{true, 0.8f, 1.0f, 0.75f, 2.5f}, Case{false, 0.4f, 0.6f, 0.25f, 1.5f}}) {
        sound->Select(c.inside);
        Engine::Tick(kFrame);
        EXPECT_EQ(sound->isInside(), c.inside);
        EXPECT_FLOAT_EQ(sound->idleVolume, c.idleVolume);
        EXPECT_FLOAT_EQ(sound->maxVolume, c.maxVolume);
        EXPECT_FLOAT_EQ(sound->idlePitch, c.idlePitch);
        EXPECT_FLOAT_EQ(sound->maxPitch, c.maxPitch);
        EXPECT_EQ(loop->clip(), c.inside ? sound->insideClip : sound->outsideClip);
        EXPECT_TRUE(loop->isPlaying());
        EXPECT_TRUE(loop->loop());
        // Standing still with no throttle the engine idles.
        EXPECT_NEAR(loop->volume(), c.idleVolume, 1e-3f);
        EXPECT_NEAR(loop->pitch(), c.idlePitch, 1e-3f);
    }
}

TEST_F(EngineSoundTest, PitchAndVolumeRiseWithTheEngineAndStayInRange) {
    sound->SelectInside();
    city.input->forwardDemand = 1.0f;
    const float idlePitch = loop->pitch();
    bool rose = false;
    // 600 frames of 0.02 s are 12 simulated seconds. The limits checked in each frame are the
    // inside figures, with a small allowance for rounding.
    for (int i = 0; i < 600; ++i) {
        Engine::Tick(kFrame);
        EXPECT_GE(loop->pitch(), 0.75f - 1e-4f);
        EXPECT_LE(loop->pitch(), 2.5f + 1e-4f);
        EXPECT_GE(loop->volume(), 0.8f - 1e-4f);
        EXPECT_LE(loop->volume(), 1.0f + 1e-4f);
        // Latched, so the pitch may fall again later in the run without failing the test.
        rose = rose || loop->pitch() > idlePitch + 0.5f;
    }
    EXPECT_TRUE(rose);
    EXPECT_GT(loop->volume(), 0.82f);
}

TEST_F(EngineSoundTest, SwitchedOffItIsSilentAndComesBack) {
    Engine::Tick(kFrame);
    ASSERT_TRUE(loop->isPlaying());
    sound->setEnabled(false);
    Engine::Tick(kFrame);
    EXPECT_FALSE(loop->isPlaying());
    // Ten more frames show that no later update starts the loop again while the component is
    // disabled.
    Engine::RunFrames(10, kFrame);
    EXPECT_FALSE(loop->isPlaying());
    sound->setEnabled(true);
    Engine::Tick(kFrame);
    EXPECT_TRUE(loop->isPlaying());

    // The sound settings switch the whole holder off and on again.
    city.audio->SetActive(false);
    // The component's own enabled flag stays on here; only the holder is inactive, and the loop
    // has to resume without a new selection.
    Engine::Tick(kFrame);
    EXPECT_FALSE(loop->isPlaying());
    city.audio->SetActive(true);
    Engine::Tick(kFrame);
    EXPECT_TRUE(loop->isPlaying());
}

}  // namespace
}  // namespace game
