#pragma once
// The stand-in for a menu scene that is not built yet: a title and a "Continue" button that move on along
// the scene flow, so every scene load of the game lands somewhere. The loading screen moves on by itself.

#include "platform/core/Component.h"

namespace game {

class PlaceholderScreen : public platform::Component {
public:
    // Where "Continue" leads, and (when not -1) where the screen goes by itself after autoSeconds.
    int next = -1;
    int autoNext = -1;
    float autoSeconds = 0.5f;

    void Start() override;
    // The "Continue" button.
    void Continue();

private:
    void AutoLoad();
};

}  // namespace game
