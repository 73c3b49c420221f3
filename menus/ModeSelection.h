#pragma once
// Mode selection: career, or free mode once career level 9 is finished (or for one play after a rewarded
// video). After a choice the loading picture shows and vehicle selection loads in the background.

#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace platform {
class GameObject;
}

namespace game {

class ModeSelection : public platform::Component {
public:
    // Lock picture on the free-mode button; its parent carries the button.
    platform::Ref<platform::GameObject> lock_img;
    // The locked-free-mode notice with the video offer.
    platform::Ref<platform::GameObject> lock_dialogue;
    std::vector<platform::Ref<platform::AudioSource>> audio_source;
    platform::AudioClipPtr button_clip;
    platform::Ref<platform::GameObject> LoadingImage;

    static constexpr int kPlacement = 4;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void ControlsHandling(const std::string& name);
    void LockMode();
    void WatchModeSelection();
    void WatchVideo();
    void GiveReward();
    void VideoComplete();

private:
    platform::Routine GoToNextScene();
    bool subscribed_ = false;
};

}  // namespace game
