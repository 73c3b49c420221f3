/*
 * Renders single notes and drum hits into freshly allocated buffers, computing pitch, tone and
 * level sample by sample. Held voices usually take their length from the gate plus a release,
 * while drums and the bell have fixed lengths. Velocity scales the level and in several voices
 * also the brightness. Voices that take a Noise advance the caller's generator, so the order in
 * which notes are rendered affects their random detail.
 */
#include "Instruments.h"

#include <algorithm>
#include <cmath>

#include "Dsp.h"
#include "Envelope.h"
#include "Filter.h"
#include "Oscillator.h"

namespace synth {
namespace {

constexpr int kFilterStride = 16;  // samples between filter retunes while a cutoff glides

// Silent buffer of at least one sample, so even a zero length gives the voices something to write
// to.
Signal blank(double seconds) {
    return Signal(static_cast<std::size_t>(std::max(1, samplesFor(seconds))), 0.0f);
}

// Returns a factor for the pitch, not an offset. The wobble eases in over 0.4 s after the delay; a
// depth of 0.004 swings a 440 Hz note between about 438.2 and 441.8 Hz.
double vibrato(double t, double delay, double rate, double depth) {
    const double amount = depth * smoothstep((t - delay) / 0.4);
    return 1.0 + amount * std::sin(kTwoPi * rate * t);
}

}  // namespace

Signal electricPiano(double hz, double gate, double velocity) {
    // Low notes ring longer, as on the real instrument.
    const double ringTime = std::clamp(1.6 * std::pow(220.0 / hz, 0.5), 0.5, 3.0);
    const double release = 0.18;
    // A long gate is cut at 2.5 ring times, where the decay is down to about 8%. At 880 Hz the
    // ring time is 0.8 s, so a note held for 10 s starts its release at 2 s.
    const double sounding = std::min(gate, ringTime * 2.5);
    Signal out = blank(sounding + release);
    // The metallic partial sits around 14 times the pitch and is left out from about 1071 Hz
    // upwards, where it would reach 15 kHz.
    const bool tine = hz * 14.0 < 15000.0;
    const int tineEnd = tine ? std::min(static_cast<int>(out.size()), samplesFor(0.15)) : 0;
    const int offAt = samplesFor(sounding);
    // Decays as per-sample factors: this voice plays hundreds of notes per track.
    const double ringStep = std::exp(-1.0 / (ringTime * kSampleRate));
    const double indexStep = std::exp(-1.0 / (0.3 * kSampleRate));
    const double tineStep = std::exp(-1.0 / (0.025 * kSampleRate));
    const double dw = kTwoPi * hz / kSampleRate;
    double decay = 1.0, indexDecay = 1.0, tineDecay = 1.0;
    for (int i = 0; i < static_cast<int>(out.size()); ++i) {
        const double t = secondsAt(i);
        const double attack = std::min(1.0, t / 0.002);
        const double off = i < offAt ? 1.0 : fallCurve((t - sounding) / release);
        // Modulation depth starts at 1.35 times velocity and sinks towards 0.25 times, so hard
        // notes begin brighter and every note mellows as it rings.
        const double index = velocity * (1.1 * indexDecay + 0.25);
        const double w = dw * i;
        double v = std::sin(w + index * std::sin(w));
        if (i < tineEnd) v += 0.18 * velocity * tineDecay * std::sin(w + 1.5 * std::sin(14.0 * w));
        out[i] = static_cast<float>(v * attack * decay * off * (0.4 + 0.6 * velocity));
        // The factors step after the sample is written, so the first sample uses the full value of
        // 1.
        decay *= ringStep;
        indexDecay *= indexStep;
        tineDecay *= tineStep;
    }
    return out;
}

// Each chord note becomes three detuned saws per side. Random start phases come from noise, six
// draws per note, and an empty chord yields silence.
Stereo pad(const std::vector<double>& chord, double gate, double velocity, Noise& noise) {
    // The costliest voice, so its saws are inlined for a fixed pitch and the chord shares one filter.
    struct Saw {
        double phase, dt;
        double next() {
            double t = phase, blep = 0.0;
            // Smooths the jump at the wrap over one sample on either side to reduce aliasing. At
            // phase 0 the correction is -1, so the output is 0, halfway through the jump, instead
            // of -1.
            if (t < dt) {
                t /= dt;
                blep = t + t - t * t - 1.0;
            } else if (t > 1.0 - dt) {
                t = (t - 1.0) / dt;
                blep = t * t + t + t + 1.0;
            }
            const double v = 2.0 * phase - 1.0 - blep;
            phase += dt;
            if (phase >= 1.0) phase -= 1.0;
            return v;
        }
    };
    // With no decay the level stays at 1 after the 0.7 s attack. A shorter gate never gets there:
    // 0.35 s peaks at 0.5.
    const Adsr env{0.7, 0.0, 1.0, 1.2};
    static const double kDetune[2][3] = {{-9.0, 1.0, 7.0}, {-5.0, 4.0, 11.0}};  // cents, per side: width
    Stereo out{blank(env.length(gate)), blank(env.length(gate))};
    std::vector<Saw> saws[2];
    for (int side = 0; side < 2; ++side)
        for (double hz : chord)
            for (double cents : kDetune[side])
                saws[side].push_back({noise.uniform(), hz * std::pow(2.0, cents / 1200.0) / kSampleRate});
    // Filter state must stay separate per side. Filtering the summed saws gives the same result as
    // filtering each one, at a fraction of the cost.
    Biquad lp1[2], lp2[2];
    for (int side = 0; side < 2; ++side) {
        lp1[side].set(Biquad::Type::Lowpass, 1400.0, 0.6);
        lp2[side].set(Biquad::Type::Lowpass, 2800.0, 0.7);
    }
    float* sides[2] = {out.left.data(), out.right.data()};
    for (std::size_t i = 0; i < out.left.size(); ++i) {
        // The division offsets the three saws per note, not the chord size, so larger chords come
        // out louder.
        const double level = env.at(secondsAt(static_cast<int>(i)), gate) * velocity / 3.0;
        for (int side = 0; side < 2; ++side) {
            double v = 0.0;
            for (Saw& saw : saws[side]) v += saw.next();
            sides[side][i] =
                static_cast<float>(lp2[side].process(lp1[side].process(static_cast<float>(v))) * level);
        }
    }
    return out;
}

Signal bass(double hz, double gate, double velocity) {
    const Adsr env{0.004, 0.25, 0.65, 0.06};
    Signal out = blank(env.length(gate));
    Oscillator body(Wave::Sine);
    Oscillator edge(Wave::Saw);
    Biquad lp;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = secondsAt(static_cast<int>(i));
        // Sample 0 also lands here, so the filter is set before its first use. At full velocity
        // the cutoff falls from 1700 Hz to about 815 Hz after 0.07 s.
        if (i % kFilterStride == 0)
            lp.set(Biquad::Type::Lowpass, 300.0 + 1400.0 * velocity * std::exp(-t / 0.07), 0.9);
        const double v = 0.8 * body.next(hz) + 0.5 * lp.process(edge.next(hz));
        // Dividing by tanh(1.4) maps an input of 1 back to 1. Saturating before the envelope keeps
        // the amount of drive independent of the note's fade.
        out[i] = static_cast<float>(std::tanh(1.4 * v) / std::tanh(1.4) * env.at(t, gate) * velocity);
    }
    return out;
}

Signal pluck(double hz, double gate, double velocity) {
    const Adsr env{0.001, 0.45, 0.0, 0.06};
    // The envelope decays to zero by 0.451 s even while held, so the cap drops only silence: a
    // gate of 1 s would otherwise need 1.06 s.
    Signal out = blank(std::min(env.length(gate), 0.6));
    Oscillator saw(Wave::Saw);
    Oscillator square(Wave::Square, 0.3);
    Biquad lp;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = secondsAt(static_cast<int>(i));
        if (i % kFilterStride == 0)
            lp.set(Biquad::Type::Lowpass, 500.0 + 3200.0 * velocity * std::exp(-t / 0.06), 0.8);
        // The square runs about 5 cents sharp, which makes the two oscillators beat slowly against
        // each other.
        const double v = 0.6 * saw.next(hz) + 0.4 * square.next(hz * 1.003);
        out[i] = static_cast<float>(lp.process(static_cast<float>(v)) * env.at(t, gate) * velocity);
    }
    fadeOut(out, 0.02);
    return out;
}

Signal lead(double hz, double gate, double velocity) {
    const Adsr env{0.012, 0.2, 0.8, 0.14};
    Signal out = blank(env.length(gate));
    Oscillator pulse(Wave::Square);
    pulse.setPulseWidth(0.3);
    Oscillator tri(Wave::Triangle);
    // The cutoff follows the pitch at six times its frequency until the 3500 Hz limit takes over,
    // at about 583 Hz.
    Biquad lp(Biquad::Type::Lowpass, std::min(3500.0, hz * 6.0), 0.7);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = secondsAt(static_cast<int>(i));
        const double f = hz * vibrato(t, 0.25, 5.3, 0.004);
        const double v = 0.45 * pulse.next(f) + 0.6 * tri.next(f);
        out[i] = static_cast<float>(lp.process(static_cast<float>(v)) * env.at(t, gate) * velocity);
    }
    return out;
}

Signal flute(double hz, double gate, double velocity, Noise& noise) {
    const Adsr env{0.06, 0.3, 0.85, 0.18};
    Signal out = blank(env.length(gate));
    Oscillator a(Wave::Sine), b(Wave::Sine), c(Wave::Sine);
    Biquad breath(Biquad::Type::Bandpass, hz * 2.0, 2.5);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = secondsAt(static_cast<int>(i));
        const double f = hz * vibrato(t, 0.3, 4.8, 0.003);
        double v = a.next(f) + 0.18 * b.next(2 * f) + 0.05 * c.next(3 * f);
        // Breath noise is strongest at the onset and settles to 40% of that, giving a puff before
        // the steady tone.
        v += 0.35 * breath.process(noise.white()) * (0.4 + 0.6 * std::exp(-t / 0.08));
        out[i] = static_cast<float>(v * env.at(t, gate) * velocity);
    }
    return out;
}

Signal bell(double hz, double velocity) {
    Signal out = blank(1.8);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = secondsAt(static_cast<int>(i));
        const double w = kTwoPi * hz * t;
        const double index = 2.2 * velocity * std::exp(-t / 0.2);
        // The modulator's ratio of 3.5 is not a whole number, which adds partials off the harmonic
        // series. Its depth fades faster than the level, leaving a nearly pure tone.
        double v = std::sin(w + index * std::sin(3.5 * w)) * std::exp(-t / 0.7);
        v += 0.25 * std::sin(2.0 * w) * std::exp(-t / 0.35);
        out[i] = static_cast<float>(v * std::min(1.0, t / 0.001) * velocity);
    }
    // About 8% of the main partial's level would remain at 1.8 s, so the end needs a fade to avoid
    // a click.
    fadeOut(out, 0.3);
    return out;
}

Signal mutedBrass(double hz, double gate, double velocity, double bendSemitones) {
    const Adsr env{0.03, 0.15, 0.8, 0.2};
    Signal out = blank(env.length(gate));
    Oscillator saw(Wave::Saw);
    Biquad wah;
    Biquad body(Biquad::Type::Lowpass, 3000.0, 0.7);
    const double bendFrom = gate * 0.45;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = secondsAt(static_cast<int>(i));
        // The 0.2 s matches the release, so the bend completes just as the note ends. It also
        // keeps the divisor above zero for a zero gate.
        const double bend = bendSemitones * smoothstep((t - bendFrom) / (gate - bendFrom + 0.2));
        const double f = hz * std::pow(2.0, bend / 12.0) * vibrato(t, 0.35, 5.0, 0.012);
        if (i % kFilterStride == 0) {
            // The mute opens on the attack and closes again, the "wah" of each note.
            const double open = std::min(1.0, t / 0.06) * std::exp(-t / 0.35);
            // The opening peaks at 0.06 s, with the centre near 1545 Hz, then sinks back towards
            // 450 Hz.
            wah.set(Biquad::Type::Bandpass, 450.0 + 1300.0 * open, 1.6);
        }
        const double v = body.process(wah.process(saw.next(f)));
        out[i] = static_cast<float>(v * 2.2 * env.at(t, gate) * velocity);
    }
    return out;
}

Signal kick(double velocity) {
    Signal out = blank(0.45);
    double phase = 0.0;
    Biquad click(Biquad::Type::Lowpass, 3000.0, 0.7);
    // A local generator with a fixed seed gives every kick the same click and leaves the callers'
    // noise sequences alone.
    Noise noise(7);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = secondsAt(static_cast<int>(i));
        const double f = 48.0 + 110.0 * std::exp(-t / 0.03);
        // Phase is accumulated because the pitch drops from 158 towards 48 Hz; multiplying the
        // current frequency by t would give a different sweep.
        phase += f / kSampleRate;
        const double body = std::sin(kTwoPi * phase) * std::exp(-t / 0.17);
        const double tick = 0.3 * click.process(noise.white()) * std::exp(-t / 0.003);
        const double v = std::tanh(1.3 * (body + tick)) * std::min(1.0, t / 0.0008);
        out[i] = static_cast<float>(v * velocity);
    }
    fadeOut(out, 0.08);
    return out;
}

Signal snare(double velocity, Noise& noise) {
    Signal out = blank(0.32);
    Biquad band(Biquad::Type::Bandpass, 2000.0, 0.6);
    Biquad high(Biquad::Type::Highpass, 700.0, 0.7);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = secondsAt(static_cast<int>(i));
        const double tone = 0.55 * ring(t, 190.0, 0.05) + 0.2 * ring(t, 330.0, 0.03);
        // The rattle decays more slowly than both drum tones, so the tail is mostly noise.
        const double rattle = high.process(band.process(noise.white())) * std::exp(-t / 0.11);
        const double v = (tone + 1.1 * rattle) * std::min(1.0, t / 0.0005);
        out[i] = static_cast<float>(v * velocity);
    }
    fadeOut(out, 0.06);
    return out;
}

Signal clap(double velocity, Noise& noise) {
    Signal out = blank(0.32);
    Biquad band(Biquad::Type::Bandpass, 1200.0, 1.1);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = secondsAt(static_cast<int>(i));
        double env = 0.0;
        for (double at : {0.0, 0.011, 0.022}) {
            // Three bursts start 11 ms apart. Taking the maximum restarts the level at 1 each time
            // instead of stacking; the previous burst has fallen to about 0.16 by then.
            if (t >= at) env = std::max(env, std::exp(-(t - at) / 0.006));
        }
        // The longer tail takes over at 30 ms, when the last burst is down to about 0.26.
        if (t >= 0.03) env = std::max(env, 0.7 * std::exp(-(t - 0.03) / 0.09));
        out[i] = static_cast<float>(band.process(noise.white()) * 2.0 * env * velocity *
                                    std::min(1.0, t / 0.0005));
    }
    fadeOut(out, 0.06);
    return out;
}

Signal hiHat(double velocity, bool open, Noise& noise) {
    // Open and closed hats share one filter chain and differ only in decay, length and closing
    // fade.
    const double decay = open ? 0.2 : 0.032;
    Signal out = blank(open ? 0.55 : 0.13);
    Biquad high(Biquad::Type::Highpass, 7000.0, 0.7);
    Biquad sheen(Biquad::Type::Peak, 10500.0, 1.0, 5.0);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = secondsAt(static_cast<int>(i));
        const double v = sheen.process(high.process(noise.white())) * std::exp(-t / decay);
        out[i] = static_cast<float>(v * velocity * std::min(1.0, t / 0.0003));
    }
    fadeOut(out, open ? 0.1 : 0.03);
    return out;
}

Signal shaker(double velocity, Noise& noise) {
    const Adsr env{0.012, 0.06, 0.0, 0.02};
    Signal out = blank(0.1);
    Biquad high(Biquad::Type::Highpass, 5000.0, 0.7);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = secondsAt(static_cast<int>(i));
        // Attack and decay finish by 0.072 s, before the 0.08 s gate, so the sound has already
        // reached zero and needs no closing fade.
        out[i] = static_cast<float>(high.process(noise.white()) * env.at(t, 0.08) * velocity);
    }
    return out;
}

Signal rimClick(double velocity, Noise& noise) {
    Signal out = blank(0.12);
    Biquad band(Biquad::Type::Bandpass, 2500.0, 1.5);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = secondsAt(static_cast<int>(i));
        // The high ring dies twice as fast as the low one, and the noise sooner still, leaving a
        // brief woody body after the click.
        const double v = 0.7 * ring(t, 1700.0, 0.006) + 0.5 * ring(t, 420.0, 0.012) +
                         0.6 * band.process(noise.white()) * std::exp(-t / 0.004);
        out[i] = static_cast<float>(v * velocity * std::min(1.0, t / 0.0003));
    }
    fadeOut(out, 0.04);
    return out;
}

}  // namespace synth
