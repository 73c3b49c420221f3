/*
 * Moves a source's volume one step per frame as coroutines, testing the source again after each
 * wait because it can be destroyed while they are suspended.
 */
#include "audio/AudioFade.h"

#include "data/DataStorage.h"
#include "platform/core/Time.h"

using namespace platform;

namespace game {

Routine AudioFade::FadeOut(Ref<AudioSource> source, float FadeTime) {
    co_await WaitSeconds(kStartDelay);
    if (!source) co_return;
    while (source && source->volume() > 0.0f) {
        // At a rate of 0.5, a fall from 0.8 to 0 takes about 1.6 s.
        source->setVolume(source->volume() - FadeTime * Time::deltaTime());
        co_await NextFrame();
    }
    // The source may go while the fade runs (its scene unloaded).
    if (!source) co_return;
    // Stopping comes first; restoring the volume before it could let the music sound again.
    source->Stop();
    source->setVolume(DataStorage::MusicVolume());
}

Routine AudioFade::FadeIn(Ref<AudioSource> source, float FadeTime) {
    co_await WaitSeconds(kStartDelay);
    if (!source) co_return;
    const float endVolume = DataStorage::MusicVolume();
    source->setTime(0.0f);
    source->Play();
    while (source && source->volume() < endVolume) {
        source->setVolume(source->volume() + FadeTime * Time::deltaTime());
        co_await NextFrame();
    }
    if (!source) co_return;
    source->setVolume(endVolume);
}

}  // namespace game
