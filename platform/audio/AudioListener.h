#pragma once
// The ears of the scene: a master volume and a pause for every source. The values are process-wide (as
// the listener's are), so the component itself only marks where the listener sits; all sound is 2D.

#include "platform/core/Component.h"

namespace platform {

class AudioListener : public Component {
public:
    // Master volume 0..1 (clamped), multiplying every source's volume.
    static float volume();
    static void setVolume(float volume);
    // Holds every source where it is; sources still report isPlaying.
    static bool pause();
    static void setPause(bool pause);
};

}  // namespace platform
