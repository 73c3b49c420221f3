#pragma once

namespace synth {

enum class Wave { Sine, Triangle, Saw, Square };

/// Phase-accumulating oscillator. Saw and square are band-limited (polyBLEP) so high notes do not alias.
class Oscillator {
public:
    /// phase: start phase in cycles, 0 to 1 (sine and triangle start at 0 and rise).
    explicit Oscillator(Wave wave, double phase = 0.0) : wave_(wave), phase_(phase) {}

    /// Duty cycle of the square wave, 0.05 to 0.95.
    void setPulseWidth(double width);

    /// Next sample in -1 to 1 at hz Hz; the frequency may change on every sample.
    float next(double hz);

private:
    Wave wave_;
    double phase_;
    double width_ = 0.5;
};

}  // namespace synth
