/*
 * Turns each scene load into two fades that run side by side as coroutines, one for the outgoing
 * source and one for the incoming. Awake settles which manager stays and subscribes it.
 */
#include "audio/MusicManager.h"

#include "audio/AudioFade.h"
#include "data/DataStorage.h"
#include "platform/core/Core.h"

using namespace platform;

namespace game {

void MusicManager::Awake() {
    // Managers already on their way out do not count, so two arriving in one scene leave one alive.
    int alive = 0;
    for (MusicManager* m : FindObjectsOfType<MusicManager>(true))
        if (!m->leaving_) ++alive;
    // This manager counts itself, as its leaving_ is still false, so 1 means it is alone.
    if (alive > 1) {
        leaving_ = true;
        Destroy(gameObject());
        return;
    }
    DontDestroyOnLoad(transform().root()->gameObject());
    SceneManager::sceneLoaded.Subscribe(this, &MusicManager::OnSceneLoaded);
    subscribed_ = true;
}

void MusicManager::OnDestroy() {
    if (subscribed_) SceneManager::sceneLoaded.Unsubscribe(this, &MusicManager::OnSceneLoaded);
    subscribed_ = false;
}

void MusicManager::OnSceneLoaded(Scene scene, LoadSceneMode /*mode*/) {
    const int index = scene.buildIndex;
    Ref<AudioSource> next;
    // An index outside the list, such as -1, leaves next null just as a null entry does, and the
    // current music plays on.
    if (index >= 0 && index < static_cast<int>(m_audioSources.size())) next = m_audioSources[index];

    // Must run before currentAudioSource is replaced below.
    if (currentAudioSource && next && next != currentAudioSource)
        StartCoroutine(AudioFade::FadeOut(currentAudioSource, fadeTime));
    if (next) {
        currentAudioSource = next;
        FadeIn();
    }
}

void MusicManager::FadeIn() {
    if (currentAudioSource) StartCoroutine(AudioFade::FadeIn(currentAudioSource, fadeTime));
}

void MusicManager::SetMusicVolume(bool value) {
    if (currentAudioSource) currentAudioSource->setVolume(value ? DataStorage::MusicVolume() : 0.0f);
}

}  // namespace game
