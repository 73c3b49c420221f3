/*
 * Keeps the playback state of a source and mirrors it to the backend. There is one voice for the
 * source's own clip (own_) and a list for one-shots; StartVoice and StopVoice open and close them
 * on the backend. Advance moves their positions by simulated time and ends them, while Sync sends
 * changed settings. Positions are kept here, so voices can be started again on another backend
 * after ForgetVoices.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace platform {

namespace {

// Frame times are floats, so fifty steps of 0.02 s fall a hair short of one second; half a sample's
// worth of slack lets a clip end on the frame its length says.
constexpr double kEndSlack = 1e-5;

bool CanPlay(const AudioSource& s) {
    return s.isActiveAndEnabled() && !s.gameObject()->isTemplate();
}

float Clamped(float v, float lo, float hi) {
    // std::clamp would let NaN through, so it is mapped to the lower bound.
    return std::isnan(v) ? lo : std::clamp(v, lo, hi);
}

std::string ObjectPath(const GameObject* g) {
    if (!g) return "";
    std::string path = g->name();
    for (const Transform* t = g->transform().parent(); t; t = t->parent())
        path = t->gameObject()->name() + "/" + path;
    return path;
}

}  // namespace

AudioSource::AudioSource() {
    AudioSystem::Get().Register(this);
}

// Copies the settings but not the voices, pause state or start position: two sources holding the
// same voice id would stop each other's sound.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip_(other.clip_),
      volume_(other.volume_),
      pitch_(other.pitch_),
      loop_(other.loop_),
      mute_(other.mute_),
      playOnAwake_(other.playOnAwake_),
      spatialBlend_(other.spatialBlend_) {
    AudioSystem::Get().Register(this);
}

AudioSource::~AudioSource() {
    // Uses Existing because a source may be destroyed when there is no audio system; then there is
    // nothing to stop or leave.
    if (AudioSystem* system = AudioSystem::Existing()) {
        AudioBackend& backend = system->mutableBackend();
        if (own_) backend.Stop(own_->id);
        for (Voice& v : oneShots_) backend.Stop(v.id);
        system->Unregister(this);
    }
}

void AudioSource::setClip(AudioClipPtr clip) {
    // Setting the same clip again leaves its playback running. A different clip ends the own
    // voice, but one-shots go on.
    if (clip == clip_) return;
    if (own_) {
        StopVoice(*own_);
        own_.reset();
    }
    clip_ = std::move(clip);
}

void AudioSource::setVolume(float volume) {
    volume_ = Clamped(volume, 0.0f, 1.0f);
}

void AudioSource::setPitch(float pitch) {
    pitch_ = Clamped(pitch, 0.0f, 3.0f);
}

bool AudioSource::isPlaying() const {
    return !paused_ && (own_.has_value() || !oneShots_.empty());
}

float AudioSource::time() const {
    return static_cast<float>(own_ ? own_->time : startAt_);
}

void AudioSource::setTime(float seconds) {
    const double length = clip_ ? clip_->lengthSeconds() : 0.0;
    // Limited to the clip: 5 seconds on a 2-second clip becomes 2, and without a clip the position
    // is 0. While nothing plays, it is kept in startAt_ for the next Play.
    const double t = std::clamp(static_cast<double>(Clamped(seconds, 0.0f, 1e9f)), 0.0, length);
    if (own_) {
        own_->time = t;
        if (own_->started && own_->id != 0) AudioSystem::Get().mutableBackend().Seek(own_->id, t);
    } else {
        startAt_ = t;
    }
}

void AudioSource::Play() {
    if (!CanPlay(*this)) {
        Debug::LogWarning("Can not play a disabled audio source");
        return;
    }
    // Playing again restarts the own clip and leaves one-shots alone, though clearing paused_
    // below resumes them too.
    if (own_) StopVoice(*own_);
    own_.reset();
    paused_ = false;
    if (!clip_) return;
    Voice v;
    v.clip = clip_;
    v.time = startAt_;
    // Lets Advance skip the frame in which the voice began.
    v.startFrame = Time::frameCount();
    own_ = std::move(v);
    // The start position is used once; a later Play begins at 0 unless setTime is called again.
    startAt_ = 0.0;
    StartVoice(*own_, loop_);
}

void AudioSource::Stop() {
    if (own_) StopVoice(*own_);
    own_.reset();
    for (Voice& v : oneShots_) StopVoice(v);
    oneShots_.clear();
    paused_ = false;
    startAt_ = 0.0;
}

void AudioSource::Pause() {
    // With nothing playing this stays false, so a later one-shot does not begin paused.
    paused_ = own_.has_value() || !oneShots_.empty();
}

void AudioSource::UnPause() {
    paused_ = false;
}

void AudioSource::PlayOneShot(const AudioClipPtr& clip, float volumeScale) {
    if (!clip) {
        Debug::LogWarning("PlayOneShot was called with a null AudioClip");
        return;
    }
    if (!CanPlay(*this)) {
        Debug::LogWarning("Can not play a disabled audio source");
        return;
    }
    Voice v;
    v.clip = clip;
    v.volumeScale = Clamped(volumeScale, 0.0f, 1.0f);
    v.startFrame = Time::frameCount();
    oneShots_.push_back(std::move(v));
    // Passes the stored element, not the local one, so the backend id lands in the voice that Sync
    // and Stop will use.
    StartVoice(oneShots_.back(), false);
}

void AudioSource::OnEnable() {
    if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

// ---- driven by the audio system ----

// Sound starts when it is asked for, not at the end of the frame, so nothing of its beginning is skipped.
void AudioSource::StartVoice(Voice& v, bool loop) {
    AudioSystem& system = AudioSystem::Get();
    // Remembered so that Sync can tell whether the backend needs an update.
    v.sent = ParamsFor(v, loop, system.listenerVolume_, system.listenerPaused_);
    v.id = system.mutableBackend().Start(v.clip, v.time, v.sent);
    v.started = true;
}

void AudioSource::StopVoice(Voice& v) {
    // An id of 0 means that the backend could not play the clip; the voice is still timed, but
    // there is nothing to stop.
    if (v.started && v.id != 0)
        if (AudioSystem* system = AudioSystem::Existing()) system->mutableBackend().Stop(v.id);
    v.started = false;
    v.id = 0;
}

void AudioSource::Advance(AudioBackend& backend, double seconds, int frame) {
    if (paused_) return;
    // Clip time runs at the pitch: 0.02 s at pitch 1.5 moves the voice by 0.03 s, and pitch 0
    // holds it in place.
    const double step = seconds * pitch_;
    auto move = [&](Voice& v, bool loop) {  // false once the voice has ended
        if (v.startFrame == frame) return true;
        v.time += step;
        const double length = v.clip->lengthSeconds();
        if (v.time + kEndSlack < length) return true;
        if (loop && length > 0.0) {
            // Keeps the overshoot, so a 2 s loop at 2.03 continues from 0.03. A position of
            // 1.999995 got here through the slack; fmod leaves it unchanged, so the next line sets
            // it to 0.
            v.time = std::fmod(v.time, length);
            if (v.time + kEndSlack >= length) v.time = 0.0;
            return true;
        }
        if (v.started && v.id != 0) backend.Stop(v.id);
        return false;
    };
    if (own_ && !move(*own_, loop_)) own_.reset();
    std::erase_if(oneShots_, [&](Voice& v) { return !move(v, false); });
}

AudioBackend::Params AudioSource::ParamsFor(const Voice& v, bool loop, float listenerVolume,
                                            bool listenerPaused) const {
    AudioBackend::Params p;
    // Volume 0.5, scale 0.8 and listener 0.5 give a gain of 0.2. Muting sets the gain to 0 while
    // the position keeps moving.
    p.gain = mute_ ? 0.0f : volume_ * v.volumeScale * listenerVolume;
    p.pitch = pitch_;
    p.loop = loop;
    p.paused = paused_ || listenerPaused;
    return p;
}

void AudioSource::Sync(AudioBackend& backend, float listenerVolume, bool listenerPaused) {
    auto sync = [&](Voice& v, bool loop) {
        const AudioBackend::Params p = ParamsFor(v, loop, listenerVolume, listenerPaused);
        if (!v.started) {  // the backend was replaced
            // Resumes at the position reached so far, not at the beginning.
            v.id = backend.Start(v.clip, v.time, p);
            v.started = true;
            v.sent = p;
            return;
        }
        // A clip the backend refused is not tried again until ForgetVoices clears started.
        if (v.id == 0) return;
        if (!(p == v.sent)) backend.Update(v.id, p);
        v.sent = p;
    };
    if (own_) sync(*own_, loop_);
    for (Voice& v : oneShots_) sync(v, false);
}

// Drops the ids without calling Stop, because they mean nothing to a new backend. Clips and
// positions stay, and the next Sync starts the voices again.
void AudioSource::ForgetVoices() {
    if (own_) own_->started = false, own_->id = 0;
    for (Voice& v : oneShots_) v.started = false, v.id = 0;
}

AudioSnapshot::Source AudioSource::State(float listenerVolume, bool listenerPaused) const {
    AudioSnapshot::Source s;
    s.object = ObjectPath(gameObject());
    s.clip = clip_ ? clip_->name() : "";
    s.activeAndEnabled = gameObject() && isActiveAndEnabled();
    s.playing = own_.has_value() && !paused_;
    s.paused = paused_;
    s.loop = loop_;
    s.mute = mute_;
    s.volume = volume_;
    s.pitch = pitch_;
    s.time = time();
    // Left out for a source or listener on pause, so gain stays at its default of 0 although the
    // volume is still reported.
    if (own_ && !paused_ && !listenerPaused) s.gain = ParamsFor(*own_, loop_, listenerVolume, false).gain;
    for (const Voice& v : oneShots_)
        s.oneShots.push_back({v.clip->name(), v.volumeScale, static_cast<float>(v.time)});
    return s;
}

}  // namespace platform
