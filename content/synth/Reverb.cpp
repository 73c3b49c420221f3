/*
 * Turns a mono send into a stereo tail: on each side parallel combs build decaying echoes, and
 * all-passes in series blur their sum into a dense wash. The delay lines keep their contents
 * between calls, so samples must be fed in time order.
 */
#include "Reverb.h"

namespace synth {

// Feedback spans 0.7 to 0.98 for size 0 to 1 and must stay below 1 for the tail to die away; size
// 0.8 gives 0.924.
Reverb::Reverb(double size, double damping)
    : feedback_(static_cast<float>(0.7 + 0.28 * size)), damp_(static_cast<float>(0.4 * damping)) {
    static const int kCombs[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static const int kAllpasses[] = {556, 441, 341, 225};
    static const int kSpread = 23;
    for (int side = 0; side < 2; ++side) {
        for (int length : kCombs) combs_[side].push_back({std::vector<float>(length + side * kSpread, 0.0f)});
        for (int length : kAllpasses)
            allpasses_[side].push_back({std::vector<float>(length + side * kSpread, 0.0f)});
    }
}

float Reverb::runComb(Comb& c, float in, float feedback, float damp) {
    const float out = c.line[c.at];
    // The low-pass sits inside the loop, so each round trip loses more treble.
    c.store = out * (1.0f - damp) + c.store * damp;
    c.line[c.at] = in + c.store * feedback;
    if (++c.at == c.line.size()) c.at = 0;
    return out;
}

float Reverb::runAllpass(Allpass& a, float in) {
    const float delayed = a.line[a.at];
    const float out = delayed - in;
    a.line[a.at] = in + delayed * 0.5f;
    if (++a.at == a.line.size()) a.at = 0;
    return out;
}

void Reverb::process(float in, float& left, float& right) {
    float* outs[2] = {&left, &right};
    const float input = in * 0.015f;  // the eight combs add up; keeps the wet level near the dry one
    for (int side = 0; side < 2; ++side) {
        float sum = 0.0f;
        for (Comb& c : combs_[side]) sum += runComb(c, input, feedback_, damp_);
        for (Allpass& a : allpasses_[side]) sum = runAllpass(a, sum);
        *outs[side] = sum;
    }
}

}  // namespace synth
