/*
 * Eases a stored revolution figure towards the vehicle's each frame, then maps it to the pitch and
 * volume of one source. Apply also swaps the clip and restarts the loop if it has stopped, so a
 * change of view or a returning source needs no separate handling.
 */
#include "platform/vehicle/EngineSound.h"

#include <cmath>

#include "platform/vehicle/VehicleController.h"

namespace platform {

// Overwrites all four idle and maximum figures, including values set by hand.
void EngineSound::Select(bool inside) {
    inside_ = inside;
    if (inside) {
        idleVolume = 0.8f;
        maxVolume = 1.0f;
        idlePitch = 0.75f;
        maxPitch = 2.5f;
    } else {
        idleVolume = 0.4f;
        maxVolume = 0.6f;
        idlePitch = 0.25f;
        maxPitch = 1.5f;
    }
    if (isActiveAndEnabled()) Apply();
}

AudioSource* EngineSound::Source() {
    // The search repeats until a source is found, then the result is kept.
    if (!source) {
        if (Transform* audio = transform().Find("Audio"))
            source = audio->gameObject()->GetComponentInChildren<AudioSource>(true);
    }
    return source.get();
}

void EngineSound::Start() {
    vehicle_ = GetComponentInParent<VehicleController>(true);
}

void EngineSound::OnEnable() {
    if (AudioSource* s = Source()) s->setLoop(true);
}

void EngineSound::OnDisable() {
    if (AudioSource* s = source.get()) s->Stop();
}

void EngineSound::Update() {
    const float target = vehicle_ ? vehicle_->engineRevs() : 0.0f;
    // Exponential easing keeps the pace independent of frame rate: with response 6 and a 0.1 s
    // frame, about 45% of the gap closes.
    revs_ += (target - revs_) * (1.0f - std::exp(-response * Time::deltaTime()));
    Apply();
}

void EngineSound::Apply() {
    AudioSource* s = Source();
    if (!s) return;
    s->setPitch(Mathf::Lerp(idlePitch, maxPitch, revs_));
    s->setVolume(Mathf::Lerp(idleVolume, maxVolume, revs_));
    const AudioClipPtr& clip = Clip();
    if (s->clip() != clip) s->setClip(clip);
    // The holder may be switched off by the sound settings; the loop starts again once it is back.
    if (clip && !s->isPlaying() && s->isActiveAndEnabled()) {
        // Set again because the source may first be found after OnEnable.
        s->setLoop(true);
        s->Play();
    }
}

void EngineSound::OnAfterClone(const CloneMap& map) {
    map.Remap(source);
    map.Remap(vehicle_);
}

}  // namespace platform
