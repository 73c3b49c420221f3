/*
 * Turns gameplay events into playback on numbered channels and keeps channels, icons and music in
 * step with the stored volumes. Single sounds are played as one-shots, and a missing channel or
 * clip leaves the event silent. The indicator and reverse loops are muted and unmuted instead. The
 * slider handlers write the slider's value to the store first and then read it back, so they also
 * work without a slider.
 */
#include "audio/SoundManager.h"

#include "audio/AudioFade.h"
#include "audio/MusicManager.h"
#include "data/DataStorage.h"
#include "platform/core/Core.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"

using namespace platform;

namespace game {

namespace {
constexpr int kMusicIcon = 0;
constexpr int kSoundIcon = 1;
constexpr int kMusicOffSprite = 0;
constexpr int kMusicOnSprite = 1;
constexpr int kSoundOffSprite = 2;
constexpr int kSoundOnSprite = 3;
}  // namespace

AudioSource* SoundManager::Channel(int index) const {
    if (index < 0 || index >= static_cast<int>(audio_source.size())) return nullptr;
    return audio_source[index].get();
}

// Clip index 2 has a null entry when filled by SoundClips, so the null test matters as much as the
// range test.
void SoundManager::PlayOnce(int channel, int clip) {
    AudioSource* source = Channel(channel);
    if (!source || clip < 0 || clip >= static_cast<int>(clips.size()) || !clips[clip]) return;
    source->PlayOneShot(clips[clip]);
}

void SoundManager::ApplyVehicleAudioThreshold() {
    if (vehicle_audio) vehicle_audio->SetActive(DataStorage::SoundVolume() >= kVehicleAudioThreshold);
}

// Only upper bounds are tested, so callers must pass indices of 0 or more, as the constants above
// are.
void SoundManager::SetIcon(int icon, int sprite) {
    if (icon >= static_cast<int>(music_sound.size()) || !music_sound[icon]) return;
    if (sprite >= static_cast<int>(music_sound_sprites.size())) return;
    music_sound[icon]->sprite = music_sound_sprites[sprite];
}

void SoundManager::Start() {
    // The sliders take the stored values before MusicVolume and SoundVolume run, because those two
    // write the sliders back to the store. In the other order, a slider's initial position would
    // overwrite the saved setting.
    if (music_slider) music_slider->setValue(DataStorage::MusicVolume());
    if (sound_slider) sound_slider->setValue(DataStorage::SoundVolume());
    MusicVolume();
    SoundVolume();

    // A bus without an "Audio" child clears vehicle_audio, while a scene without a bus leaves it
    // as it was set.
    if (GameObject* bus = GameObject::FindWithTag("Player")) {
        Transform* audio = bus->transform().Find("Audio");
        vehicle_audio = audio ? audio->gameObject() : nullptr;
    }
    ApplyVehicleAudioThreshold();
}

void SoundManager::ButtonPress() {
    PlayOnce(kOneShotChannel, kButtonClip);
}

void SoundManager::EngineStart(bool shouldStart) {
    // A previous start's fade left this channel at the music volume.
    if (AudioSource* engine = Channel(kEngineChannel)) engine->setVolume(DataStorage::SoundVolume());
    if (shouldStart) {
        PlayOnce(kEngineChannel, kEngineStartClip);
        StartCoroutine(fadeEngineStart());
    } else {
        PlayOnce(kEngineChannel, kEngineStopClip);
    }
}

Routine SoundManager::fadeEngineStart() {
    co_await WaitSeconds(kEngineFadeDelay);
    // FadeOut adds its own 0.3 s wait. From a stored sound volume of 1.0, the channel stops about
    // 2.5 + 0.3 + 1.0 / 0.2 = 7.8 s after the engine start.
    StartCoroutine(AudioFade::FadeOut(Ref<AudioSource>(Channel(kEngineChannel)), kEngineFadeRate));
}

void SoundManager::Horn() {
    PlayOnce(kOneShotChannel, kHornClip);
}

void SoundManager::IndicatorStart() {
    AudioSource* tick = Channel(kIndicatorChannel);
    if (!tick) return;
    tick->setMute(false);
    // The loop has not run yet at the level's first indicator, nor after a pause stopped it; unmuting alone
    // would leave those blinks silent.
    if (!tick->isPlaying()) tick->Play();
}

void SoundManager::IndicatorStop() {
    AudioSource* tick = Channel(kIndicatorChannel);
    if (!tick) return;
    tick->setMute(true);
    // Kept running muted so the next IndicatorStart is heard at once.
    if (!tick->isPlaying()) tick->Play();
}

void SoundManager::Reverse(bool shouldMute) {
    StartCoroutine(DoReverse(shouldMute));
}

Routine SoundManager::DoReverse(bool shouldMute) {
    co_await WaitSeconds(kReverseDelay);
    AudioSource* beep = Channel(kReverseChannel);
    if (!beep) co_return;
    beep->setMute(shouldMute);
    // Started even when muted, so a later unmute has a running loop to reveal.
    if (!beep->isPlaying()) beep->Play();
}

void SoundManager::DoorPressure() {
    PlayOnce(kOneShotChannel, kDoorPressureClip);
}

void SoundManager::LevelComplete() {
    PlayOnce(kOneShotChannel, kLevelCompleteClip);
}

void SoundManager::LevelFail() {
    PlayOnce(kOneShotChannel, kLevelFailedClip);
}

void SoundManager::AlertSound() {
    PlayOnce(kOneShotChannel, kLevelFailedClip);
}

void SoundManager::BrakeSound() {
    PlayOnce(kBrakeChannel, kBrakeClip);
}

void SoundManager::NoticeSound(Notice notice) {
    // These clips have no index in clips, so PlayOnce cannot take them and the channel and clip
    // are tested here.
    const AudioClipPtr& clip = notice == Notice::XPGain   ? xp_gain_clip
                               : notice == Notice::XPLoss ? xp_loss_clip
                                                          : cash_clip;
    if (AudioSource* source = Channel(kOneShotChannel); source && clip) source->PlayOneShot(clip);
}

void SoundManager::MusicVolume() {
    if (music_slider) DataStorage::MusicVolume(music_slider->value());
    SetIcon(kMusicIcon, DataStorage::MusicVolume() <= 0.0f ? kMusicOffSprite : kMusicOnSprite);
    // Passing true means the stored volume, which was just updated, so a slider at 0 still
    // silences the music.
    if (MusicManager* music = FindObjectOfType<MusicManager>()) music->SetMusicVolume(true);
}

void SoundManager::SoundVolume() {
    if (sound_slider) DataStorage::SoundVolume(sound_slider->value());
    const float volume = DataStorage::SoundVolume();
    for (auto& channel : audio_source)
        if (channel) channel->setVolume(volume);
    // The icon follows what channel 1 reports after the loop above, so this must come after it.
    // Without that channel the icon stays unchanged.
    if (AudioSource* oneShots = Channel(kOneShotChannel))
        SetIcon(kSoundIcon, oneShots->volume() != 0.0f ? kSoundOnSprite : kSoundOffSprite);
}

void SoundManager::MusicHandling(bool value) {
    if (MusicManager* music = FindObjectOfType<MusicManager>()) music->SetMusicVolume(value);
}

void SoundManager::SoundHandling(bool value) {
    // Turning sound back on does not restart the two loops. They return with the next indicator or
    // reverse change, which plays a loop it finds stopped.
    if (value) {
        ApplyVehicleAudioThreshold();
        return;
    }
    if (AudioSource* tick = Channel(kIndicatorChannel)) tick->Stop();
    if (AudioSource* beep = Channel(kReverseChannel)) beep->Stop();
    if (vehicle_audio) vehicle_audio->SetActive(false);
}

}  // namespace game
