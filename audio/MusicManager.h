#pragma once
// Music across scene changes. The first MusicManager created survives every later scene load and, on each
// load, fades out the music of the previous scene and fades in the source of the new scene's build index.
// A manager arriving with a later scene destroys its own object before it subscribes.
//
// Scene data: put the music sources on children of the manager's object (a root object), so they are kept
// with it, and give m_audioSources one entry per build index (7), null where a scene keeps the current music.

#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneManager.h"

namespace game {

class MusicManager : public platform::Component {
public:
    // The source that plays in each scene, by build index; null keeps the current music.
    std::vector<platform::Ref<platform::AudioSource>> m_audioSources;
    // The source playing now.
    platform::Ref<platform::AudioSource> currentAudioSource;
    // Rate of both fades, volume units per second.
    float fadeTime = 0.5f;

    // A second manager destroys its object; the first is kept across loads and subscribes OnSceneLoaded.
    void Awake() override;
    // Unsubscribes from the scene-loaded event.
    void OnDestroy() override;

    // Scene-loaded handler: fades the current music out when the new scene has a different source, and
    // fades the new scene's source in.
    void OnSceneLoaded(platform::Scene scene, platform::LoadSceneMode mode);
    // Fades currentAudioSource in, when set.
    void FadeIn();
    // currentAudioSource at the stored music volume (true) or silent (false), when set.
    void SetMusicVolume(bool value);

private:
    bool subscribed_ = false;
    // Destroying itself as a second manager.
    bool leaving_ = false;
};

}  // namespace game
