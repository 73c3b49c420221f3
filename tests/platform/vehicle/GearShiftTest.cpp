#include <gtest/gtest.h>

#include <algorithm>

#include "BusFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/settings/KeyValueStore.h"

using namespace platform;

namespace game {
namespace {

class GearShiftTest : public BusFixture {
protected:
    void SetUp() override {
        BusFixture::SetUp();
        KeyValueStore::Current().SetFloat("Sound", 0.7f);
        city.input->setEnabled(false);  // the tests write the vehicle's inputs themselves
        shift = city.audio->transform().GetChild(7)->gameObject()->GetComponent<AudioSource>();
        Settle();
    }
    bool PlaysAShiftClip() const {
        const auto& clips = bus->gearShiftingClips;
        return shift->isPlaying() && std::find(clips.begin(), clips.end(), shift->clip()) != clips.end();
    }
    // Frames until the routine that began in this frame has waited `seconds`, minus or plus one frame.
    void RunJustBefore(float seconds) {
        Engine::RunFrames(static_cast<int>(seconds / kFrame + 0.5f) - 1, kFrame);
    }
    AudioSource* shift = nullptr;
};

TEST_F(GearShiftTest, ReadingsFromSpeed) {
    struct Case {
        float v;
        float display;
        float revolutions;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f},    {0.28f, 0.0f, 0.0f},   {0.3f, 1.0f, 0.0f},     {-0.5f, 1.0f, 0.0f},
        {0.58f, 2.0f, 160.0f}, {-2.0f, 7.0f, 160.0f}, {10.0f, 35.0f, 160.0f}, {13.9f, 48.0f, 160.0f},
    };
    for (const Case& c : cases) {
        bus->body()->setVelocity(city.bus->transform().forward() * c.v);
        EXPECT_NEAR(bus->speed(), c.v, 1e-3f);
        EXPECT_EQ(bus->displaySpeed(), c.display) << "v = " << c.v;
        EXPECT_EQ(bus->revolutions(), c.revolutions) << "v = " << c.v;
    }
    EXPECT_EQ(bus->currentGear(), 0);
    EXPECT_EQ(bus->requestedGear(), 1);
    EXPECT_FALSE(bus->changingGear());
}

TEST_F(GearShiftTest, HardBrakeAtAStandstillEngagesReverseAfterItsDelay) {
    bus->brakeInput = 1.0f;
    Engine::Tick(kFrame);
    EXPECT_EQ(bus->requestedGear(), -1);
    EXPECT_TRUE(bus->changingGear());
    EXPECT_EQ(bus->currentGear(), 0);
    EXPECT_TRUE(PlaysAShiftClip());
    EXPECT_FLOAT_EQ(shift->volume(), 0.7f);

    RunJustBefore(1.5f);
    EXPECT_TRUE(bus->changingGear());
    Engine::Tick(kFrame);
    EXPECT_FALSE(bus->changingGear());
    EXPECT_EQ(bus->currentGear(), 0);  // reverse is held in the first gear
    EXPECT_EQ(bus->requestedGear(), -1);

    // Still braking hard, in reverse and barely moving: the box goes back to the first forward gear.
    Engine::Tick(kFrame);
    EXPECT_EQ(bus->requestedGear(), 0);
    EXPECT_TRUE(bus->changingGear());
    RunJustBefore(0.35f);
    EXPECT_TRUE(bus->changingGear());
    Engine::Tick(kFrame);
    EXPECT_FALSE(bus->changingGear());
    EXPECT_EQ(bus->currentGear(), 0);
}

TEST_F(GearShiftTest, UpshiftAtTheGearsTargetAndDownshiftWhenSlowing) {
    bus->throttleInput = 1.0f;
    const float target0 = bus->targetSpeedForGear[0];
    ASSERT_GT(RunUntil([&] { return bus->requestedGear() == 1 && bus->changingGear(); }, 20.0f), 0.0f);
    EXPECT_GE(6.0f * bus->speed(), 0.9f * target0 - 0.1f);
    EXPECT_LT(6.0f * bus->speed(), 0.9f * target0 + 0.5f);  // it shifted as soon as it got there
    EXPECT_EQ(bus->currentGear(), 0);
    EXPECT_EQ(bus->revolutions(), 0.0f);  // the needle drops to 2 x gear while shifting

    RunJustBefore(0.35f);
    EXPECT_EQ(bus->currentGear(), 0);
    Engine::Tick(kFrame);
    EXPECT_EQ(bus->currentGear(), 1);
    EXPECT_FALSE(bus->changingGear());
    EXPECT_EQ(bus->revolutions(), 160.0f);

    // Braking (not hard enough to ask for reverse) until below 70% of the first gear's target.
    bus->throttleInput = 0.0f;
    bus->brakeInput = 0.5f;
    ASSERT_GT(RunUntil([&] { return bus->requestedGear() == 0; }, 20.0f), 0.0f);
    EXPECT_LT(6.0f * bus->speed(), 0.7f * target0);
    EXPECT_GT(6.0f * bus->speed(), 0.7f * target0 - 1.0f);
    RunJustBefore(0.35f);
    EXPECT_EQ(bus->currentGear(), 1);
    Engine::Tick(kFrame);
    EXPECT_EQ(bus->currentGear(), 0);
    EXPECT_EQ(bus->revolutions(), 160.0f);  // still rolling
}

TEST_F(GearShiftTest, APlayingShiftSourceIsNotRestarted) {
    const AudioClipPtr other = AudioClip::Silent("Other", 10.0f);
    shift->setClip(other);
    shift->setVolume(0.2f);
    shift->Play();
    Engine::RunFrames(10, kFrame);
    const float playedFor = shift->time();
    ASSERT_GT(playedFor, 0.0f);

    bus->brakeInput = 1.0f;
    Engine::Tick(kFrame);
    ASSERT_TRUE(bus->changingGear());
    EXPECT_EQ(shift->clip(), other);
    EXPECT_FLOAT_EQ(shift->volume(), 0.2f);
    EXPECT_GT(shift->time(), playedFor);
}

TEST_F(GearShiftTest, WithoutClipsOrSourceTheGearsStillChange) {
    bus->gearShiftingClips.clear();
    bus->brakeInput = 1.0f;
    Engine::Tick(kFrame);
    EXPECT_FALSE(shift->isPlaying());
    EXPECT_EQ(bus->requestedGear(), -1);

    // A vehicle in a scene without the sound holder.
    DestroyImmediate(city.audio);
    bus->gearShiftingClips = {AudioClip::Silent("Shift", 0.2f)};
    bus->brakeInput = 0.0f;
    Engine::RunSeconds(2.0f, kFrame);
    bus->brakeInput = 1.0f;
    Engine::Tick(kFrame);
    EXPECT_EQ(bus->requestedGear(), 0);
    bus->brakeInput = 0.0f;  // held on, the hard brake would ask for reverse again
    Engine::RunSeconds(0.4f, kFrame);
    EXPECT_FALSE(bus->changingGear());
}

TEST_F(GearShiftTest, DeactivatingTheBusMidShiftDoesNotLeaveTheBoxStuck) {
    bus->brakeInput = 1.0f;
    Engine::Tick(kFrame);
    ASSERT_TRUE(bus->changingGear());
    city.bus->SetActive(false);
    city.bus->SetActive(true);
    EXPECT_FALSE(bus->changingGear());
    EXPECT_EQ(bus->requestedGear(), -1);
    EXPECT_EQ(bus->currentGear(), 0);
}

}  // namespace
}  // namespace game
