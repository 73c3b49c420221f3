// The in-game sound effects: volume rules, the muted loops, the reverse delay and the engine-start fade,
// read back from the audio system's snapshot.
#include "audio/SoundManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "TestSupport.h"
#include "data/DataStorage.h"
#include "level/MessagePopUp.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Core.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"

namespace game {
namespace {

using namespace platform;

// Drives a SoundManager in a small hand-built scene and reads the outcome from the audio system's
// snapshot, where channels are found by object path. Build makes the scene and the first
// Engine::Tick lets the manager apply the stored volumes, so a test that needs other volumes
// stores them before that tick. Effect clips last 10 s, longer than any test runs after starting
// one, so a one-shot missing from a channel was stopped and did not simply run out.
constexpr float kFrame = 0.02f;

class SoundManagerTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Above the 0.2 threshold, so the engine sound object is on at the start unless a test
        // stores another value.
        DataStorage::SoundVolume(0.5f);
        DataStorage::MusicVolume(0.5f);
    }

    // The scene: "EventHandling" with the manager and six channels, the bus with its "Audio" object, the
    // sliders and the two icons.
    void Build() {
        // Lives until Build returns, so it spans the wiring of channels, clips, sliders and icons
        // as well as the creation of the objects.
        ActivationHold hold;
        GameObject* events = GameObject::Create("EventHandling");
        manager_ = events->AddComponent<SoundManager>();
        for (int i = 0; i < 6; ++i) {
            GameObject* ch = GameObject::Create("Channel" + std::to_string(i), &events->transform());
            auto* source = ch->AddComponent<AudioSource>();
            source->setPlayOnAwake(false);
            manager_->audio_source.emplace_back(source);
        }
        manager_->audio_source[2]->setClip(AudioClip::Silent("indicator_tick_loop", 0.5f));
        manager_->audio_source[2]->setLoop(true);
        manager_->audio_source[3]->setClip(AudioClip::Silent("reverse_beep_loop", 0.5f));
        manager_->audio_source[3]->setLoop(true);
        // The position in this list is the slot number the manager plays from. "unused" holds slot
        // 2 so that the later clips keep their places, such as "brake" at 7.
        for (const char* name : {"button_click", "horn", "unused", "door_pressure", "level_complete",
                                 "level_failed", "engine_start", "brake", "engine_stop"})
            manager_->clips.push_back(AudioClip::Silent(name, 10.0f));

        // The bus is not handed to the manager. The scene start test expects vehicle_audio to
        // point at its "Audio" child after the first tick, so the tag and the child's name matter
        // here.
        GameObject* bus = GameObject::Create("Bus");
        bus->setTag("Player");
        vehicleAudio_ = GameObject::Create("Audio", &bus->transform());

        manager_->music_slider = GameObject::Create("MusicSlider")->AddComponent<Slider>();
        manager_->sound_slider = GameObject::Create("SoundSlider")->AddComponent<Slider>();
        // Order matters: icon 0 shows the music state and icon 1 the sound state, while the
        // sprites come as an off and on pair for music, then for sound.
        manager_->music_sound.emplace_back(GameObject::Create("MusicIcon")->AddComponent<Image>());
        manager_->music_sound.emplace_back(GameObject::Create("SoundIcon")->AddComponent<Image>());
        manager_->music_sound_sprites = {"music_off", "music_on", "sound_off", "sound_on"};
    }

    // Returns a copy, because the snapshot it points into is gone when the function ends. An
    // unknown path gives a default source, so a wrong name shows up as failed expectations and not
    // as a null access.
    static AudioSnapshot::Source Channel(int i) {
        const AudioSnapshot snap = AudioSystem::Get().Snapshot();
        const AudioSnapshot::Source* s = snap.Find("EventHandling/Channel" + std::to_string(i));
        return s ? *s : AudioSnapshot::Source{};
    }
    // The clips of the one-shots playing on channel i, in start order.
    static std::string OneShots(int i) {
        // Gives "horn,horn" for two overlapping horns and an empty string for a channel with no
        // one-shots.
        std::string out;
        for (const auto& shot : Channel(i).oneShots) out += (out.empty() ? "" : ",") + shot.clip;
        return out;
    }

    SoundManager* manager_ = nullptr;
    GameObject* vehicleAudio_ = nullptr;
};

TEST_F(SoundManagerTest, SceneStartAppliesTheStoredVolumesToChannelsIconsAndEngineSound) {
    struct Case {
        float sound;
        float music;
        bool engineSoundOn;
        const char* soundIcon;
        const char* musicIcon;
    };
    // 0.15 and 0.2 sit on either side of the engine sound threshold, and 0.2 itself counts as on.
    // Music at 0.01 shows that the icon turns to "off" at zero and not merely at a low volume.
    for (const Case& c :
         {Case{0.0f, 0.0f, false, "sound_off", "music_off"}, Case{0.15f, 0.5f, false, "sound_on", "music_on"},
          Case{0.2f, 0.01f, true, "sound_on", "music_on"}, Case{1.0f, 1.0f, true, "sound_on", "music_on"}}) {
        SCOPED_TRACE(c.sound);
        ResetProcessState();
        // The volumes go in after the reset and before the scene is built, so that the manager's
        // start finds them.
        DataStorage::SoundVolume(c.sound);
        DataStorage::MusicVolume(c.music);
        Build();
        Engine::Tick(kFrame);

        EXPECT_FLOAT_EQ(manager_->sound_slider->value(), c.sound);
        EXPECT_FLOAT_EQ(manager_->music_slider->value(), c.music);
        for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(Channel(i).volume, c.sound) << "channel " << i;
        EXPECT_EQ(manager_->vehicle_audio.get(), vehicleAudio_);
        EXPECT_EQ(vehicleAudio_->activeSelf(), c.engineSoundOn);
        EXPECT_EQ(manager_->music_sound[1]->sprite, c.soundIcon);
        EXPECT_EQ(manager_->music_sound[0]->sprite, c.musicIcon);
    }
}

TEST_F(SoundManagerTest, SoundSliderSetsChannelsButOnlySoundHandlingSwitchesTheEngineSound) {
    Build();
    Engine::Tick(kFrame);
    ASSERT_TRUE(vehicleAudio_->activeSelf());

    // SoundVolume takes no argument; it reads the level from the slider, so the slider has to be
    // moved first.
    manager_->sound_slider->setValue(0.1f);
    manager_->SoundVolume();
    EXPECT_FLOAT_EQ(DataStorage::SoundVolume(), 0.1f);
    EXPECT_FLOAT_EQ(Channel(4).volume, 0.1f);
    EXPECT_TRUE(vehicleAudio_->activeSelf()) << "SoundVolume leaves the engine sound object alone";

    manager_->SoundHandling(true);
    EXPECT_FALSE(vehicleAudio_->activeSelf()) << "0.1 is below the 0.2 threshold";

    manager_->sound_slider->setValue(0.0f);
    manager_->SoundVolume();
    EXPECT_EQ(manager_->music_sound[1]->sprite, "sound_off");

    // Exactly at the threshold. SoundHandling has to follow, since SoundVolume updates the
    // channels and the icon but does not switch the engine sound object.
    manager_->sound_slider->setValue(0.2f);
    manager_->SoundVolume();
    manager_->SoundHandling(true);
    EXPECT_TRUE(vehicleAudio_->activeSelf());
    EXPECT_EQ(manager_->music_sound[1]->sprite, "sound_on");
}

TEST_F(SoundManagerTest, EachEffectPlaysOnceOnItsChannelOverWhatIsPlaying) {
    struct Case {
        const char* name;
        std::function<void(SoundManager&)> play;
        int channel;
        const char* clip;
    };
    const Case cases[] = {
        {"ButtonPress", [](SoundManager& m) { m.ButtonPress(); }, 1, "button_click"},
        {"Horn", [](SoundManager& m) { m.Horn(); }, 1, "horn"},
        {"DoorPressure", [](SoundManager& m) { m.DoorPressure(); }, 1, "door_pressure"},
        {"LevelComplete", [](SoundManager& m) { m.LevelComplete(); }, 1, "level_complete"},
        {"LevelFail", [](SoundManager& m) { m.LevelFail(); }, 1, "level_failed"},
        {"AlertSound", [](SoundManager& m) { m.AlertSound(); }, 1, "level_failed"},
        {"BrakeSound", [](SoundManager& m) { m.BrakeSound(); }, 4, "brake"},
        {"EngineStart(false)", [](SoundManager& m) { m.EngineStart(false); }, 5, "engine_stop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetProcessState();
        Build();
        Engine::Tick(kFrame);
        c.play(*manager_);
        // The second call comes in the same frame, so a player that replaced the running sound
        // would leave one entry where two are expected.
        c.play(*manager_);
        Engine::Tick(kFrame);
        EXPECT_EQ(OneShots(c.channel), std::string(c.clip) + "," + c.clip) << "one-shots overlap";
        EXPECT_EQ(Channel(c.channel).clip, "") << "the channel's own clip is untouched";
        // These are the channels the table's effects use; 2 and 3 belong to the loops.
        for (int other : {1, 4, 5}) {
            if (other != c.channel) {
                EXPECT_EQ(OneShots(other), "") << "channel " << other;
            }
        }
    }
}

TEST_F(SoundManagerTest, EveryXPAndCashNoticeIsHeardAsItShows) {
    Build();
    // The notice clips have fields of their own, outside the numbered slots that Build fills.
    manager_->xp_gain_clip = AudioClip::Silent("xp_gain", 10.0f);
    manager_->xp_loss_clip = AudioClip::Silent("xp_loss", 10.0f);
    manager_->cash_clip = AudioClip::Silent("cash_pickup", 10.0f);
    auto* popups = manager_->gameObject()->AddComponent<MessagePopUp>();
    Engine::Tick(kFrame);
    // The seat belt notice shares the XP gain clip, which is why "xp_gain" appears twice before
    // the loss.
    popups->SeatBelt();
    popups->XPAdd(1, 10);
    popups->XPSubtract(2, 20);
    popups->CashPickup();
    // A second gain waits behind the one on screen, and is heard when it shows.
    popups->XPAdd(3, 50);
    Engine::Tick(kFrame);
    EXPECT_EQ(OneShots(1), "xp_gain,xp_gain,xp_loss,cash_pickup");
    // Long enough for the first gain to leave the screen and the waiting one to show. The four
    // earlier clips are still running, so the new sound is added at the end of the list.
    Engine::RunSeconds(3.6f, kFrame);
    EXPECT_EQ(OneShots(1), "xp_gain,xp_gain,xp_loss,cash_pickup,xp_gain");
}

TEST_F(SoundManagerTest, IndicatorLoopKeepsRunningMutedAndIsHeardAtOnce) {
    Build();
    Engine::Tick(kFrame);
    ASSERT_FALSE(Channel(2).playing);

    // Stopping a loop that never started starts it, silently.
    manager_->IndicatorStop();
    Engine::Tick(kFrame);
    EXPECT_TRUE(Channel(2).playing);
    EXPECT_TRUE(Channel(2).mute);
    EXPECT_FLOAT_EQ(Channel(2).gain, 0.0f);

    manager_->IndicatorStart();
    Engine::Tick(kFrame);
    EXPECT_TRUE(Channel(2).playing);
    EXPECT_FALSE(Channel(2).mute);
    // The gain is back at the stored sound volume of 0.5 once the mute is lifted.
    EXPECT_FLOAT_EQ(Channel(2).gain, 0.5f);

    // Pausing the game stops both loops and the engine sound object.
    manager_->Reverse(false);
    Engine::RunSeconds(0.4f, kFrame);
    ASSERT_TRUE(Channel(3).playing);
    manager_->SoundHandling(false);
    Engine::Tick(kFrame);
    EXPECT_FALSE(Channel(2).playing);
    EXPECT_FALSE(Channel(3).playing);
    EXPECT_FALSE(vehicleAudio_->activeSelf());

    // After the pause the next indicator is heard at once, though nothing restarted the loop.
    manager_->SoundHandling(true);
    manager_->IndicatorStart();
    Engine::Tick(kFrame);
    EXPECT_TRUE(Channel(2).playing);
    EXPECT_FLOAT_EQ(Channel(2).gain, 0.5f);
}

TEST_F(SoundManagerTest, TheFirstIndicatorOfTheLevelTicksThoughTheLoopNeverRan) {
    Build();
    Engine::Tick(kFrame);
    ASSERT_FALSE(Channel(2).playing);
    manager_->IndicatorStart();
    Engine::Tick(kFrame);
    EXPECT_TRUE(Channel(2).playing);
    EXPECT_TRUE(Channel(2).loop);
    EXPECT_FLOAT_EQ(Channel(2).gain, 0.5f);
    // Unmuting a running loop leaves it where it is.
    const float at = Channel(2).time;
    manager_->IndicatorStart();
    Engine::Tick(kFrame);
    EXPECT_NEAR(Channel(2).time, at + kFrame, 1e-4f);
}

TEST_F(SoundManagerTest, ReverseBeepFollowsThreeTenthsOfASecondLaterAndStaysRunningMuted) {
    Build();
    Engine::Tick(kFrame);

    manager_->Reverse(false);
    // This run and the next add up to 0.32 s, which puts one check shortly before the 0.3 s delay
    // ends and one just after it.
    Engine::RunSeconds(0.26f, kFrame);
    EXPECT_FALSE(Channel(3).playing) << "not before 0.3 s";
    Engine::RunSeconds(0.06f, kFrame);
    EXPECT_TRUE(Channel(3).playing);
    EXPECT_FALSE(Channel(3).mute);

    // Leaving reverse: still heard for 0.3 s, then muted but running.
    manager_->Reverse(true);
    // The same two steps around 0.3 s, now for the mute: the beep goes quiet late but its loop is
    // never stopped.
    Engine::RunSeconds(0.26f, kFrame);
    EXPECT_FALSE(Channel(3).mute);
    Engine::RunSeconds(0.06f, kFrame);
    EXPECT_TRUE(Channel(3).mute);
    EXPECT_TRUE(Channel(3).playing);
}

TEST_F(SoundManagerTest, EngineStartClipFadesOutAfterTwoAndAHalfSecondsAtPointTwoPerSecond) {
    // Sound and music volumes differ so that the final checks can tell which of the two the
    // channel was left at.
    DataStorage::SoundVolume(0.8f);
    DataStorage::MusicVolume(0.3f);
    Build();
    Engine::Tick(kFrame);

    manager_->EngineStart(true);
    Engine::Tick(kFrame);
    EXPECT_EQ(OneShots(5), "engine_start");
    EXPECT_FLOAT_EQ(Channel(5).volume, 0.8f);

    // 2.5 s of waiting and the fade's own 0.3 s leave the clip at full volume.
    Engine::RunSeconds(2.74f, kFrame);
    EXPECT_FLOAT_EQ(Channel(5).volume, 0.8f);
    // Then 0.2 volume units per second: one second takes off 0.2.
    Engine::RunSeconds(1.06f, kFrame);
    EXPECT_NEAR(Channel(5).volume, 0.6f, 0.03f);
    // 0.8 is gone after 4 s of fading: the clip stops and the channel is left at the music volume.
    Engine::RunSeconds(3.1f, kFrame);
    EXPECT_EQ(OneShots(5), "");
    EXPECT_FLOAT_EQ(Channel(5).volume, 0.3f);

    // The next engine sound sets the sound volume back first.
    manager_->EngineStart(false);
    Engine::Tick(kFrame);
    EXPECT_FLOAT_EQ(Channel(5).volume, 0.8f);
    EXPECT_EQ(OneShots(5), "engine_stop");
}

}  // namespace
}  // namespace game
