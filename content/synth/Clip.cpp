/*
 * Brings raw signals to their final level and wraps them in a Clip. One-shots are filtered and
 * faded before the peak is set, so the level is measured on what remains. The loop paths use
 * neither filter nor fades, which would make the end differ from the start.
 */
#include "Clip.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Dsp.h"
#include "Filter.h"

namespace synth {
namespace {

void normalizePeak(Signal& s, double peakDb) {
    const double peak = peakOf(s);
    if (peak > 0.0) scale(s, dbToGain(peakDb) / peak);
}

// Rounds off the rare drum transients above the knee instead of turning the whole track down for them.
// x and knee are relative to the ceiling; the result stays below 1.
double softLimit(double x, double knee) {
    const double a = std::abs(x);
    if (a <= knee) return x;
    const double room = 1.0 - knee;
    // The slope of tanh is 1 at zero, so the curve leaves the knee without a corner. With knee
    // 0.7, an input of 1.0 gives 0.7 + 0.3 * tanh(1), about 0.93.
    const double y = knee + room * std::tanh((a - knee) / room);
    return x < 0 ? -y : y;
}

}  // namespace

Clip finishOneShot(std::string name, Signal signal, double peakDb) {
    OnePole dc;
    dc.setCutoff(12.0);
    for (float& x : signal) x = dc.highpass(x);
    fadeIn(signal, 0.001);
    fadeOut(signal, 0.01);
    normalizePeak(signal, peakDb);
    Clip clip;
    clip.name = std::move(name);
    clip.left = std::move(signal);
    return clip;
}

Clip finishLoop(std::string name, Signal signal, double peakDb) {
    removeMean(signal);
    normalizePeak(signal, peakDb);
    Clip clip;
    clip.name = std::move(name);
    clip.left = std::move(signal);
    clip.loops = true;
    return clip;
}

Clip finishMusic(std::string name, Stereo mix, double targetRmsDb, double ceilingDb) {
    removeMean(mix.left);
    removeMean(mix.right);
    // Averages the power of both channels; applying one gain to both keeps the stereo balance.
    const double rms = std::sqrt(0.5 * (std::pow(rmsOf(mix.left), 2) + std::pow(rmsOf(mix.right), 2)));
    if (rms > 0.0) {
        scale(mix.left, dbToGain(targetRmsDb) / rms);
        scale(mix.right, dbToGain(targetRmsDb) / rms);
    }
    const double ceiling = dbToGain(ceilingDb);
    for (Signal* s : {&mix.left, &mix.right})
        for (float& x : *s) x = static_cast<float>(ceiling * softLimit(x / ceiling, 0.7));
    Clip clip;
    clip.name = std::move(name);
    clip.left = std::move(mix.left);
    clip.right = std::move(mix.right);
    clip.loops = true;
    return clip;
}

}  // namespace synth
