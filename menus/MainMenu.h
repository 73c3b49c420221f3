#pragma once
// The main menu: makes sure the progress store object exists, restores the volume sliders and the steering
// choice, and dispatches the menu's named buttons (play, more apps, rate, settings with volumes, steering
// and pedal scheme, rewarded unlocks of tilt and steering wheel, daily reward, earn cash, exit).

#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class GameObject;
class Image;
class Slider;
class Text;
}  // namespace platform

namespace game {

class MainMenu : public platform::Component {
public:
    static inline platform::Ref<MainMenu> instance;

    // Template of the progress store object, copied when none exists.
    platform::Ref<platform::GameObject> data_storage;
    // [0] settings, [1] exit confirmation, [2] main buttons, [3] daily reward.
    std::vector<platform::Ref<platform::GameObject>> dialogues;
    // The cross-promotion object.
    platform::Ref<platform::GameObject> CPObj;
    // Steering choices: [0] buttons, [1] tilt, [2] steering wheel.
    std::vector<platform::Ref<platform::Image>> setting_btns;
    std::string setting_btn_unpressed = "choice_off";
    std::string setting_btn_pressed = "choice_on";
    // Element 1 plays the click and carries the sound-effects volume.
    std::vector<platform::Ref<platform::AudioSource>> audio_source;
    platform::AudioClipPtr button_clip;
    // Heard when a video's cash is paid in.
    platform::AudioClipPtr cash_clip;
    // Pedal scheme markers: [0] automatic, [1] gear lever.
    std::vector<platform::Ref<platform::GameObject>> driving_selection_arrow;
    // Each slider's parent is the pop-up that holds it.
    platform::Ref<platform::Slider> music_slider;
    platform::Ref<platform::Slider> sound_slider;
    // [0] music icon, [1] sound icon.
    std::vector<platform::Ref<platform::Image>> music_sound;
    // [0] music off, [1] music on, [2] sound off, [3] sound on.
    std::vector<std::string> music_sound_sprites{"music_off", "music_on", "sound_off", "sound_on"};
    platform::Ref<platform::GameObject> unlockTiltButton;
    platform::Ref<platform::GameObject> unlockSteeringButton;
    // The cash balance on the main panel (kept up to date every frame).
    platform::Ref<platform::Text> cash_text;

    static constexpr int kPlacement = 0;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    void ControlsHandling(const std::string& name);
    void MusicVolume();
    void SoundVolume();
    void ControlsSwitching(int value);
    void ResetRVButtons();
    void DeactivePanel();
    void WatchTiltRV();
    void WatchSteeringRV();
    void WatchVideo();
    void GiveReward();
    void VideoComplete();

    bool musicPopUpOpen() const { return music_slider_check; }
    bool soundPopUpOpen() const { return sound_slider_check; }

private:
    void Show(int dialogue, bool active);
    void SetCP(bool active);
    bool music_slider_check = false;
    bool sound_slider_check = false;
    bool subscribed_ = false;
};

}  // namespace game
