/*
 * Renders one buffer per call, with the fractional position and last gain kept in State so that
 * consecutive buffers join without a jump.
 */
#include "platform/audio/PitchResampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {
inline int16_t ToSample(float v) {
    // Clamping makes 40000 come out as 32767 instead of overflowing the conversion.
    return static_cast<int16_t>(std::clamp(v, -32768.0f, 32767.0f));
}
}  // namespace

bool PitchResampler::Render(const AudioClip& clip, State& state, double step, bool loop, float gain,
                            int16_t* out, int frames) {
    const int n = clip.samples();
    const int16_t* d = clip.data().data();
    double pos = state.position;
    // An empty clip, or an ended one that does not loop, gives plain silence and leaves the
    // position alone.
    if (n == 0 || frames <= 0 || (!loop && pos >= n)) {
        if (frames > 0) std::memset(out, 0, sizeof(int16_t) * 2 * frames);
        state.gain = gain;
        return loop && n > 0 && frames <= 0;
    }
    // Brings a position outside the clip back in: with 1000 frames, 2500 becomes 500 and -300
    // becomes 700.
    if (pos >= n || pos < 0) pos = std::fmod(pos, n) + (pos < 0 ? n : 0);

    float g = state.gain;
    const float dg = (gain - g) / static_cast<float>(frames);
    const bool stereo = clip.channels() == 2;
    int i = 0;
    for (; i < frames; ++i) {
        if (pos >= n) {
            if (!loop) break;
            // fmod rather than one subtraction, since a step may exceed the whole clip.
            pos = std::fmod(pos, n);
        }
        const int a = static_cast<int>(pos);
        const float t = static_cast<float>(pos - a);
        int b = a + 1;
        // The last frame blends into the first when looping, and otherwise into itself, so nothing
        // past the data is read.
        if (b >= n) b = loop ? 0 : a;
        g += dg;
        if (stereo) {
            const float l = d[2 * a] + (d[2 * b] - d[2 * a]) * t;
            const float r = d[2 * a + 1] + (d[2 * b + 1] - d[2 * a + 1]) * t;
            out[2 * i] = ToSample(l * g);
            out[2 * i + 1] = ToSample(r * g);
        } else {
            out[2 * i] = out[2 * i + 1] = ToSample((d[a] + (d[b] - d[a]) * t) * g);
        }
        pos += step;
    }
    if (i < frames) std::memset(out + 2 * i, 0, sizeof(int16_t) * 2 * (frames - i));
    state.position = pos;
    state.gain = gain;
    return loop || pos < n;
}

}  // namespace platform
