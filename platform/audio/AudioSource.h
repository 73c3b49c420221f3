#pragma once
// A sound-playing component. It plays its own clip (Play/Stop/Pause, loop, volume, pitch, mute) and any
// number of one-shots on top (PlayOneShot), which overlap one another and leave the own clip untouched.
//
// Playback follows simulated time: the audio system advances every voice by the unscaled frame time times
// the pitch, so a non-looping clip stops by itself after length / pitch seconds whichever backend is heard,
// and the game's pause (time scale 0) does not stop music. Play, PlayOneShot, Stop and setTime reach the
// backend at once; a voice started during a frame begins to move with the next frame. Volume, pitch, mute,
// loop and pause reach the backend at the end of the frame.
//
// A disabled source (component disabled or object inactive) stops everything; becoming enabled again plays
// the own clip when playOnAwake is set. All sound is 2D: spatialBlend is kept but not used.

#include <optional>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSnapshot.h"
#include "platform/core/Component.h"

namespace platform {

class AudioSource : public Component {
public:
    AudioSource();
    // Copies the settings, not what is playing.
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    const AudioClipPtr& clip() const { return clip_; }
    // A different clip stops the own clip (one-shots play on).
    void setClip(AudioClipPtr clip);
    // 0..1 (clamped); also scales the one-shots.
    float volume() const { return volume_; }
    void setVolume(float volume);
    // Playback rate 0..3 (clamped), 1 = as recorded; applies to the one-shots too. Backwards play is not
    // supported.
    float pitch() const { return pitch_; }
    void setPitch(float pitch);
    bool loop() const { return loop_; }
    void setLoop(bool loop) { loop_ = loop; }
    // Muted sound keeps playing and advancing, silently.
    bool mute() const { return mute_; }
    void setMute(bool mute) { mute_ = mute; }
    // Play the own clip each time the source becomes enabled.
    bool playOnAwake() const { return playOnAwake_; }
    void setPlayOnAwake(bool play) { playOnAwake_ = play; }
    // 0 = 2D, 1 = 3D; kept for the level data, all sound is 2D.
    float spatialBlend() const { return spatialBlend_; }
    void setSpatialBlend(float blend) { spatialBlend_ = blend; }

    // The own clip or a one-shot is playing (and not paused). Muted sound counts as playing.
    bool isPlaying() const;
    // Seconds into the own clip. While stopped, where the next Play starts (0 unless set).
    float time() const;
    // Moves the own clip to seconds (clamped to its length); while stopped, sets where Play starts.
    void setTime(float seconds);

    // Plays the own clip from the start (or from the time set while stopped), restarting it when playing.
    // A disabled source only logs a warning.
    void Play();
    // Stops the own clip and every one-shot.
    void Stop();
    // Holds the own clip and the one-shots where they are; UnPause carries on.
    void Pause();
    void UnPause();
    // Plays clip once at volume × volumeScale (0..1) over whatever is playing; the own clip is not changed.
    void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1.0f);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioSystem;
    struct Voice {
        AudioClipPtr clip;
        double time = 0.0;  // seconds into the clip
        float volumeScale = 1.0f;
        int startFrame = 0;  // frame it was started in; it moves from the next one
        AudioBackend::VoiceId id = 0;
        bool started = false;  // handed to the backend (id 0 then means the backend could not play it)
        AudioBackend::Params sent;
    };

    // Moves every voice on by seconds × pitch, ending those that reach their end.
    void Advance(AudioBackend& backend, double seconds, int frame);
    // Starts, changes or moves the backend's voices to match.
    void Sync(AudioBackend& backend, float listenerVolume, bool listenerPaused);
    // The backend was replaced: every voice is started again where it is.
    void ForgetVoices();
    AudioSnapshot::Source State(float listenerVolume, bool listenerPaused) const;
    AudioBackend::Params ParamsFor(const Voice& v, bool loop, float listenerVolume,
                                   bool listenerPaused) const;
    void StartVoice(Voice& v, bool loop);
    void StopVoice(Voice& v);

    AudioClipPtr clip_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    bool mute_ = false;
    bool playOnAwake_ = true;
    float spatialBlend_ = 0.0f;

    std::optional<Voice> own_;  // set while the own clip plays or is paused
    std::vector<Voice> oneShots_;
    bool paused_ = false;
    double startAt_ = 0.0;
};

}  // namespace platform
