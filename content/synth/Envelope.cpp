/*
 * Evaluates the envelope directly from time, keeping no state between calls; one falling curve
 * shapes both decay and release.
 */
#include "Envelope.h"

#include <cmath>

namespace synth {

double fallCurve(double x) {
    if (x <= 0.0) return 1.0;
    if (x >= 1.0) return 0.0;
    static const double floor = std::exp(-4.0);
    return (std::exp(-4.0 * x) - floor) / (1.0 - floor);
}

double Adsr::held(double t) const {
    if (t < attack) return t / attack;
    if (decay <= 0.0) return sustain;
    return sustain + (1.0 - sustain) * fallCurve((t - attack) / decay);
}

double Adsr::at(double t, double gate) const {
    if (t < 0.0) return 0.0;
    if (t < gate) return held(t);
    if (release <= 0.0) return 0.0;
    // Release starts from the level reached at the gate, so a note let go mid-attack falls from
    // there without a jump.
    return held(gate) * fallCurve((t - gate) / release);
}

}  // namespace synth
