#pragma once

#include <vector>

namespace synth {

/// Small stereo room (parallel damped combs into series all-passes, after the classic public design).
/// Mono in, stereo out; the two sides use slightly different delays so the room sounds wide.
class Reverb {
public:
    /// size: 0..1, longer tail when larger; damping: 0..1, darker tail when larger.
    Reverb(double size, double damping);

    /// Feeds one input sample; left and right receive the wet output.
    void process(float in, float& left, float& right);

private:
    struct Comb {
        std::vector<float> line;
        std::size_t at = 0;
        float store = 0.0f;
    };
    struct Allpass {
        std::vector<float> line;
        std::size_t at = 0;
    };
    static float runComb(Comb& c, float in, float feedback, float damp);
    static float runAllpass(Allpass& a, float in);

    std::vector<Comb> combs_[2];
    std::vector<Allpass> allpasses_[2];
    float feedback_;
    float damp_;
};

}  // namespace synth
