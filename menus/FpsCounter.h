#pragma once
// The on-screen frame-rate counter of the desktop settings: a small label in the top-right corner of every
// scene, shown while the "ShowFps" setting is on, averaged over half a second of frames.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class Text;
}

namespace game {

class FpsCounter : public platform::Component {
public:
    platform::Ref<platform::Text> label;

    // The counter's own canvas, kept across scene loads, unless one is alive.
    static void Ensure();
    void Update() override;

private:
    float seconds_ = 0.0f;
    int frames_ = 0;
    int revision_ = -1;
    bool shown_ = false;
};

}  // namespace game
