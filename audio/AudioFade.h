#pragma once
// Volume fades as timed routines, for the caller to run with StartCoroutine. FadeTime is a rate in volume
// units per second, not a duration. Both wait 0.3 s first and end quietly when the source has gone.

#include "platform/audio/AudioSource.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace game {

class AudioFade {
public:
    // Seconds both fades wait before they touch the source.
    static constexpr float kStartDelay = 0.3f;

    // Lowers the volume by FadeTime per second to 0, then stops the source and leaves its volume at the
    // stored music volume (so a later start plays at that volume).
    static platform::Routine FadeOut(platform::Ref<platform::AudioSource> source, float FadeTime);
    // Starts the source from its beginning and raises its volume by FadeTime per second from where it is to
    // the stored music volume (read when the fade begins), ending exactly on it.
    static platform::Routine FadeIn(platform::Ref<platform::AudioSource> source, float FadeTime);
};

}  // namespace game
