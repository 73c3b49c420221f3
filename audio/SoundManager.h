#pragma once
// The gameplay scene's sound effects, on "EventHandling". It owns the effect channels, the in-game music
// and sound sliders with their icons, applies the stored sound-effects volume to every channel, switches
// the bus's "Audio" object (its engine sound) on and off, and hands music on/off to the MusicManager.
// Volumes are never cached: every operation reads the store.
//
// Channels (audio_source): 0 volume only; 1 one-shots (button, horn, door pressure, level complete,
// level failed, alert) and the sound icon; 2 indicator tick loop (muted/unmuted, kept running);
// 3 reverse beep loop (muted/unmuted); 4 brake squeal; 5 engine start and stop.
// Clips (clips): 0 button click, 1 horn, 2 unused, 3 door pressure, 4 level complete, 5 level failed (also
// the alert), 6 engine start, 7 brake, 8 engine stop. SoundClips::LoadInto fills them by name.

#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace platform {
class GameObject;
class Image;
class Slider;
}  // namespace platform

namespace game {

class SoundManager : public platform::Component {
public:
    // Channel indices into audio_source.
    static constexpr int kVolumeOnlyChannel = 0;
    static constexpr int kOneShotChannel = 1;
    static constexpr int kIndicatorChannel = 2;
    static constexpr int kReverseChannel = 3;
    static constexpr int kBrakeChannel = 4;
    static constexpr int kEngineChannel = 5;
    // Clip indices into clips.
    static constexpr int kButtonClip = 0;
    static constexpr int kHornClip = 1;
    static constexpr int kDoorPressureClip = 3;
    static constexpr int kLevelCompleteClip = 4;
    static constexpr int kLevelFailedClip = 5;
    static constexpr int kEngineStartClip = 6;
    static constexpr int kBrakeClip = 7;
    static constexpr int kEngineStopClip = 8;
    // Below this stored sound volume the bus's engine sound object is switched off.
    static constexpr float kVehicleAudioThreshold = 0.2f;
    // Seconds the engine-start clip plays before its fade-out begins, and the fade rate (volume units/s).
    static constexpr float kEngineFadeDelay = 2.5f;
    static constexpr float kEngineFadeRate = 0.2f;
    // Seconds between a reverse change and the beeping following it.
    static constexpr float kReverseDelay = 0.3f;

    // Effect channels by index (six, see above); level data.
    std::vector<platform::Ref<platform::AudioSource>> audio_source;
    // Effect clips by index (nine, see above); level data.
    std::vector<platform::AudioClipPtr> clips;
    // In-game music volume, 0..1.
    platform::Ref<platform::Slider> music_slider;
    // In-game sound-effects volume, 0..1.
    platform::Ref<platform::Slider> sound_slider;
    // [0] music icon, [1] sound icon.
    std::vector<platform::Ref<platform::Image>> music_sound;
    // Sprite names: [0] music off, [1] music on, [2] sound off, [3] sound on.
    std::vector<std::string> music_sound_sprites;
    // The bus's child "Audio" (its engine sound); found when the scene starts.
    platform::Ref<platform::GameObject> vehicle_audio;

    // Sliders from the store, MusicVolume, SoundVolume, then the bus's "Audio" on from volume 0.2.
    void Start() override;

    // Channel 1 plays the button click once.
    void ButtonPress();
    // Channel 5 at the stored sound volume; true plays the start clip and starts fadeEngineStart,
    // false plays the stop clip.
    void EngineStart(bool shouldStart);
    // Waits 2.5 s, then fades channel 5 out at 0.2 volume units per second.
    platform::Routine fadeEngineStart();
    // Channel 1 plays the horn once.
    void Horn();
    // Unmutes the indicator loop (channel 2), starting it when it is not playing (never started, or stopped
    // by a pause).
    void IndicatorStart();
    // Mutes the indicator loop, starting it when it is not playing so it keeps running muted.
    void IndicatorStop();
    // Starts DoReverse(shouldMute).
    void Reverse(bool shouldMute);
    // Waits 0.3 s, mutes (or unmutes) the reverse loop (channel 3) and starts it when it is not playing.
    platform::Routine DoReverse(bool shouldMute);
    // Channel 1 plays the door pressure hiss once.
    void DoorPressure();
    // Channel 1 plays the level-complete jingle once.
    void LevelComplete();
    // Channel 1 plays the level-failed sting once.
    void LevelFail();
    // Channel 1 plays the level-failed sting once (as an alert).
    void AlertSound();
    // Channel 4 plays the brake squeal once.
    void BrakeSound();
    // Channel 1 plays the notice of XP earned, XP lost or cash picked up once (nothing without its clip).
    enum class Notice { XPGain, XPLoss, Cash };
    void NoticeSound(Notice notice);
    // The notices' clips ("xp_gain", "xp_loss", "cash_pickup"), beside the nine effects above.
    platform::AudioClipPtr xp_gain_clip, xp_loss_clip, cash_clip;
    // Stores the music slider's value, sets the music icon, and applies it to the playing music.
    void MusicVolume();
    // Stores the sound slider's value, sets every channel to it, and sets the sound icon from channel 1.
    void SoundVolume();
    // Music at the stored volume (true) or silent (false), when a MusicManager exists.
    void MusicHandling(bool value);
    // true: the bus's "Audio" on from volume 0.2; false: indicator and reverse loops stopped, "Audio" off.
    void SoundHandling(bool value);

private:
    // Channel i, or nullptr when the data has none there.
    platform::AudioSource* Channel(int index) const;
    // Plays clip on channel once (nothing when either is missing).
    void PlayOnce(int channel, int clip);
    // "Audio" on exactly when the stored sound volume reaches the threshold.
    void ApplyVehicleAudioThreshold();
    void SetIcon(int icon, int sprite);
};

}  // namespace game
