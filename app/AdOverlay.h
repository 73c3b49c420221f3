#pragma once
// What the advert provider puts over the game, as widgets on a canvas above every screen, kept across scene
// loads: the banner strip at the top edge, and a full-screen house card or rewarded clip that takes every
// press while it is up. Its close button ("AdClose") is a real button, so a finger, the mouse or a script's
// "tap AdClose" closes it the same way. Each frame it mirrors the local provider's state; with another
// provider installed it shows nothing. The pictures are drawn by AdArt.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class GameObject;
class Text;
}  // namespace platform

namespace game {

class AdOverlay : public platform::Component {
public:
    // The house cards' headline and line, by card.
    static const char* Headline(int card);
    static const char* Tagline(int card);

    // Builds the overlay on an object kept across scene loads; at most one per launch.
    static AdOverlay* Create();

    void LateUpdate() override;

private:
    platform::Ref<platform::GameObject> banner_;
    platform::Ref<platform::GameObject> screen_;
    platform::Ref<platform::GameObject> card_;
    platform::Ref<platform::GameObject> clip_;
    platform::Ref<platform::GameObject> close_;
    platform::Ref<platform::Text> headline_;
    platform::Ref<platform::Text> tagline_;
    platform::Ref<platform::Text> countdown_;
};

}  // namespace game
