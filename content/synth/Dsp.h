#pragma once

#include <cmath>

// Shared constants and small conversions of the sound generator.
namespace synth {

constexpr int kSampleRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

/// Whole samples in a span of seconds, rounded to the nearest sample.
inline int samplesFor(double seconds) {
    return static_cast<int>(std::lround(seconds * kSampleRate));
}

/// Seconds at a sample index.
inline double secondsAt(int sample) {
    return static_cast<double>(sample) / kSampleRate;
}

/// Frequency in Hz of a MIDI note number (69 = A4 = 440 Hz).
inline double midiToHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

/// Linear gain of a level in decibels.
inline double dbToGain(double db) {
    return std::pow(10.0, db / 20.0);
}

/// A struck resonance: hz in Hz, tau the decay time constant in seconds, t seconds after the strike.
inline double ring(double t, double hz, double tau) {
    return t < 0.0 ? 0.0 : std::exp(-t / tau) * std::sin(kTwoPi * hz * t);
}

/// Smooth 0..1 step of x over [0, 1], flat at both ends.
inline double smoothstep(double x) {
    x = x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x);
    return x * x * (3.0 - 2.0 * x);
}

}  // namespace synth
