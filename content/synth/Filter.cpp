/*
 * Turns cutoff, resonance and gain into coefficients, then filters one sample at a time from
 * stored state. Setting a response and processing are separate steps, so each filter instance
 * serves a single signal, fed in order.
 */
#include "Filter.h"

#include <algorithm>
#include <cmath>

#include "Dsp.h"

namespace synth {

void OnePole::setCutoff(double hz) {
    hz = std::clamp(hz, 1.0, 0.45 * kSampleRate);
    // The fraction of the remaining distance to the input covered per sample; higher cutoffs bring
    // it closer to 1.
    a_ = 1.0 - std::exp(-kTwoPi * hz / kSampleRate);
}

// Advances the state, and highpass calls it too, so using both on one sample would step the filter
// twice.
float OnePole::lowpass(float x) {
    z_ += a_ * (x - z_);
    return static_cast<float>(z_);
}

void Biquad::set(Type type, double hz, double q, double gainDb) {
    hz = std::clamp(hz, 5.0, 0.45 * kSampleRate);
    // The floor keeps the division for alpha away from zero.
    q = std::max(q, 0.05);
    const double w = kTwoPi * hz / kSampleRate;
    const double cw = std::cos(w);
    const double alpha = std::sin(w) / (2.0 * q);
    // Square root of the linear gain: 6 dB gives A of about 1.41, and a peak filter reaches A * A,
    // about 2, at its centre.
    const double A = std::pow(10.0, gainDb / 40.0);
    double b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
    switch (type) {
        case Type::Lowpass:
            b0 = (1 - cw) / 2, b1 = 1 - cw, b2 = (1 - cw) / 2;
            a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
            break;
        case Type::Highpass:
            b0 = (1 + cw) / 2, b1 = -(1 + cw), b2 = (1 + cw) / 2;
            a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
            break;
        case Type::Bandpass:
            b0 = alpha, b1 = 0, b2 = -alpha;
            a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
            break;
        case Type::Peak:
            b0 = 1 + alpha * A, b1 = -2 * cw, b2 = 1 - alpha * A;
            a0 = 1 + alpha / A, a1 = -2 * cw, a2 = 1 - alpha / A;
            break;
        case Type::LowShelf: {
            const double s = 2 * std::sqrt(A) * alpha;
            b0 = A * ((A + 1) - (A - 1) * cw + s), b1 = 2 * A * ((A - 1) - (A + 1) * cw);
            b2 = A * ((A + 1) - (A - 1) * cw - s);
            a0 = (A + 1) + (A - 1) * cw + s, a1 = -2 * ((A - 1) + (A + 1) * cw);
            a2 = (A + 1) + (A - 1) * cw - s;
            break;
        }
        case Type::HighShelf: {
            const double s = 2 * std::sqrt(A) * alpha;
            b0 = A * ((A + 1) + (A - 1) * cw + s), b1 = -2 * A * ((A - 1) + (A + 1) * cw);
            b2 = A * ((A + 1) + (A - 1) * cw - s);
            a0 = (A + 1) - (A - 1) * cw + s, a1 = 2 * ((A - 1) - (A + 1) * cw);
            a2 = (A + 1) - (A - 1) * cw - s;
            break;
        }
    }
    // Dividing by a0 here lets process work without it.
    b0_ = b0 / a0, b1_ = b1 / a0, b2_ = b2 / a0, a1_ = a1 / a0, a2_ = a2 / a0;
}

float Biquad::process(float x) {
    const double y = b0_ * x + z1_;
    // Must run before z2_ is overwritten, since it needs the value left by the previous sample.
    z1_ = b1_ * x - a1_ * y + z2_;
    z2_ = b2_ * x - a2_ * y;
    return static_cast<float>(y);
}

}  // namespace synth
