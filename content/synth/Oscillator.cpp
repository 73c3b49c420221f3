#include "Oscillator.h"

#include <algorithm>
#include <cmath>

#include "Dsp.h"

namespace synth {
namespace {

// Correction around a step of height 2 at phase 0, t in cycles, dt the phase step per sample.
double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

}  // namespace

void Oscillator::setPulseWidth(double width) {
    width_ = std::clamp(width, 0.05, 0.95);
}

float Oscillator::next(double hz) {
    const double dt = std::min(std::abs(hz) / kSampleRate, 0.5);
    const double p = phase_;
    double out = 0.0;
    switch (wave_) {
        case Wave::Sine:
            out = std::sin(kTwoPi * p);
            break;
        case Wave::Triangle: {
            double q = p + 0.25;
            q -= std::floor(q);
            out = 1.0 - 4.0 * std::abs(q - 0.5);
            break;
        }
        case Wave::Saw:
            out = 2.0 * p - 1.0 - polyBlep(p, dt);
            break;
        case Wave::Square: {
            double fall = p + 1.0 - width_;
            fall -= std::floor(fall);
            out = (p < width_ ? 1.0 : -1.0) + polyBlep(p, dt) - polyBlep(fall, dt);
            out -= 2.0 * width_ - 1.0;  // a narrow pulse would otherwise carry a DC offset
            break;
        }
    }
    phase_ += hz / kSampleRate;
    phase_ -= std::floor(phase_);
    return static_cast<float>(out);
}

}  // namespace synth
