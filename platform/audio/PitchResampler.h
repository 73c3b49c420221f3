#pragma once
// Plays a clip at any rate into a 16-bit stereo buffer: linear interpolation between neighbouring frames,
// which is cheap enough to re-pitch every voice on every mixer pass (engine loops follow the revolutions).

#include <cstdint>

#include "platform/audio/AudioClip.h"

namespace platform {

class PitchResampler {
public:
    // Where a voice is, carried from one buffer to the next.
    struct State {
        double position = 0.0;  // clip frames from the start
        float gain = 0.0f;      // gain applied at the end of the last buffer
    };

    // Writes frames stereo frames (interleaved) to out, reading from state.position and advancing step clip
    // frames per output frame (pitch × clip rate / output rate; mono clips go to both sides). The gain moves
    // from state.gain to gain across the buffer so volume changes do not click. A clip that does not loop
    // is followed by silence. Returns false once such a clip has ended.
    static bool Render(const AudioClip& clip, State& state, double step, bool loop, float gain, int16_t* out,
                       int frames);
};

}  // namespace platform
