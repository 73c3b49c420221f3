#pragma once

namespace synth {

/// First-order low-pass / high-pass, for gentle tone shaping and DC removal.
class OnePole {
public:
    /// Corner frequency in Hz.
    void setCutoff(double hz);
    /// Next low-passed sample.
    float lowpass(float x);
    /// Next high-passed sample (the input minus its low-passed part).
    float highpass(float x) { return x - lowpass(x); }

private:
    double a_ = 1.0;
    double z_ = 0.0;
};

/// Second-order filter after the well-known audio cookbook formulas (transposed direct form II).
class Biquad {
public:
    enum class Type { Lowpass, Highpass, Bandpass, Peak, LowShelf, HighShelf };

    Biquad() = default;
    Biquad(Type type, double hz, double q, double gainDb = 0.0) { set(type, hz, q, gainDb); }

    /// New response: centre or corner hz in Hz, q the resonance, gainDb for peak and shelf types.
    /// The state is kept, so the response can glide while a sound plays.
    void set(Type type, double hz, double q, double gainDb = 0.0);
    /// Next filtered sample.
    float process(float x);

private:
    double b0_ = 1.0, b1_ = 0.0, b2_ = 0.0, a1_ = 0.0, a2_ = 0.0;
    double z1_ = 0.0, z2_ = 0.0;
};

}  // namespace synth
