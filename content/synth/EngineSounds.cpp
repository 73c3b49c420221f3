#include "EngineSounds.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Dsp.h"
#include "Filter.h"
#include "Noise.h"
#include "Oscillator.h"

namespace synth {
namespace {

constexpr int kCylinders = 6;

// Firings per second of a four-stroke six.
double firingRate(double rpm) {
    return rpm / 60.0 * kCylinders / 2.0;
}

// One power stroke as heard: a thump that rings the exhaust and the block, and the diesel's knock.
struct Firing {
    double time;   // seconds
    double thump;  // level of the exhaust pulse
    double knock;  // level of the combustion clatter
};

// How one firing sounds: the exhaust and block resonances and the band of the knock.
struct Voice {
    double lowHz, lowTau;
    double midHz, midTau;
    double knockHz, knockTau;
};

// Renders every firing into out; with wrap the pulses that run past the end continue at the start.
void renderFirings(Signal& out, const std::vector<Firing>& firings, const Voice& v, Noise& noise, bool wrap) {
    const int length = samplesFor(std::max(6.0 * v.lowTau, 0.05));
    Signal pulse(static_cast<std::size_t>(length));
    for (const Firing& f : firings) {
        Biquad band(Biquad::Type::Bandpass, v.knockHz * noise.range(0.9, 1.1), 1.3);
        for (int i = 0; i < length; ++i) {
            const double t = secondsAt(i);
            const double onset = std::min(1.0, t / 0.0008);
            const double thump = ring(t, v.lowHz, v.lowTau) + 0.45 * ring(t, v.midHz, v.midTau);
            const double knock = band.process(noise.white()) * std::exp(-t / v.knockTau);
            pulse[i] = static_cast<float>(onset * (f.thump * thump + f.knock * knock));
        }
        fadeOut(pulse, 0.004);
        const int at = samplesFor(f.time);
        if (wrap)
            mixWrapped(out, pulse, at);
        else
            mixInto(out, pulse, at);
    }
}

// Firing times along an rpm curve, for the parts where the engine speeds up or slows down.
template <class Rpm, class Level>
std::vector<Firing> firingsAlong(double from, double to, Rpm rpmAt, Level levelAt) {
    std::vector<Firing> firings;
    double phase = 0.999;  // fire at once
    const double dt = 1.0 / kSampleRate;
    for (double t = from; t < to; t += dt) {
        phase += firingRate(rpmAt(t)) * dt;
        if (phase >= 1.0) {
            phase -= 1.0;
            const auto [thump, knock] = levelAt(t);
            firings.push_back({t, thump, knock});
        }
    }
    return firings;
}

// Idle loop: whole firing periods at kEngineLoopRpm (1225 samples each), so the loop closes on itself; the
// small firing-to-firing differences of a real engine repeat every six firings plus a little random spread.
Signal idleLoop(const Voice& voice, double knock, std::uint64_t seed) {
    constexpr int kFirings = 72;  // 2 s
    const double period = 1.0 / firingRate(kEngineLoopRpm);
    Signal out(static_cast<std::size_t>(samplesFor(kFirings * period)), 0.0f);
    Noise noise(seed);
    const double cylinder[kCylinders] = {1.0, 0.9, 1.06, 0.94, 1.02, 0.87};
    std::vector<Firing> firings;
    for (int k = 0; k < kFirings; ++k) {
        const double spread = noise.range(0.93, 1.07);
        firings.push_back({k * period + noise.range(0.0, 0.0004), cylinder[k % kCylinders] * spread,
                           knock * spread * noise.range(0.7, 1.3)});
    }
    renderFirings(out, firings, voice, noise, true);
    return out;
}

// Rumble that rides on the firing rhythm, periodic over the loop.
Signal loopRumble(std::size_t n, double cutoff, double level, std::uint64_t seed) {
    Noise noise(seed);
    Signal s(n);
    for (float& x : s) x = noise.white();
    Biquad lp(Biquad::Type::Lowpass, cutoff, 0.7);
    processLooped(s, [&](float x) { return lp.process(x); });
    const double rate = firingRate(kEngineLoopRpm);
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<float>(s[i] * level *
                                  (0.7 + 0.3 * std::sin(kTwoPi * rate * secondsAt(static_cast<int>(i)))));
    return s;
}

const Voice kOutsideVoice{92.0, 0.0075, 230.0, 0.0035, 2300.0, 0.004};
const Voice kInsideVoice{100.0, 0.008, 260.0, 0.005, 1600.0, 0.003};
constexpr double kOutsideKnock = 2.2;  // the diesel's clatter, relative to the exhaust thump

// The outside tone chain, shared by the loop, the start and the stop so the three match.
struct OutsideTone {
    Biquad hp{Biquad::Type::Highpass, 35.0, 0.7};
    Biquad lp{Biquad::Type::Lowpass, 4500.0, 0.7};
    Biquad body{Biquad::Type::Peak, 110.0, 1.2, 3.0};
    float operator()(float x) { return body.process(lp.process(hp.process(x))); }
};

void applyOnce(Signal& s, OutsideTone tone) {
    for (float& x : s) x = tone(x);
}

}  // namespace

Clip engineOutsideLoop() {
    Signal s = idleLoop(kOutsideVoice, kOutsideKnock, 11);
    Signal rumble = loopRumble(s.size(), 160.0, 0.18, 12);
    Signal hiss = loopRumble(s.size(), 1500.0, 0.05, 13);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] += rumble[i] + hiss[i];
    processLooped(s, OutsideTone{});
    Clip clip = finishLoop("engine_outside_loop", std::move(s), -1.0);
    clip.baseRpm = kEngineLoopRpm;
    return clip;
}

Clip engineInsideLoop() {
    Signal s = idleLoop(kInsideVoice, 1.2, 21);
    Signal rumble = loopRumble(s.size(), 140.0, 0.15, 22);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] += rumble[i];
    // The cabin walls pass the low end and swallow the clatter; the body booms at twice the firing rate.
    Biquad lp1(Biquad::Type::Lowpass, 900.0, 0.7);
    Biquad lp2(Biquad::Type::Lowpass, 1800.0, 0.6);
    Biquad boom(Biquad::Type::Peak, 2.0 * firingRate(kEngineLoopRpm), 2.0, 3.0);
    Biquad hp(Biquad::Type::Highpass, 45.0, 0.7);
    processLooped(s, [&](float x) { return hp.process(boom.process(lp2.process(lp1.process(x)))); });
    Clip clip = finishLoop("engine_inside_loop", std::move(s), -1.0);
    clip.baseRpm = kEngineLoopRpm;
    return clip;
}

Clip engineStart() {
    constexpr double kLength = 4.5;
    constexpr double kCatch = 1.15;  // first firing
    Signal s(static_cast<std::size_t>(samplesFor(kLength)), 0.0f);
    Noise noise(31);

    // Solenoid clack as the starter pinion engages.
    {
        Signal clack(static_cast<std::size_t>(samplesFor(0.12)));
        Biquad band(Biquad::Type::Bandpass, 2600.0, 1.4);
        for (std::size_t i = 0; i < clack.size(); ++i) {
            const double t = secondsAt(static_cast<int>(i));
            clack[i] = static_cast<float>(0.5 * band.process(noise.white()) * std::exp(-t / 0.005) +
                                          0.35 * ring(t, 420.0, 0.01) + 0.5 * ring(t, 110.0, 0.025));
        }
        fadeOut(clack, 0.02);
        mixInto(s, clack, samplesFor(0.01));
    }

    // Starter: the crank turns at about 190 rpm and slows on every compression stroke, which gives the
    // starter's whine its "rur-rur-rur"; each compression also puffs through the exhaust.
    std::vector<Firing> compressions;
    {
        Oscillator whine(Wave::Saw);
        Oscillator whine2(Wave::Sine);
        Biquad tone(Biquad::Type::Lowpass, 1400.0, 0.8);
        Biquad brush(Biquad::Type::Bandpass, 3200.0, 0.9);
        double crank = 0.0;  // crank revolutions
        double lastCompression = 0.0;
        const double engaged = 0.06, released = kCatch + 0.18;
        double motorHz = 0.0;
        for (int i = samplesFor(engaged); i < samplesFor(released + 0.35); ++i) {
            const double t = secondsAt(i);
            const double spinUp = smoothstep((t - engaged) / 0.18);
            const double compression = std::pow(std::sin(kPi * crank * 3.0), 2.0);  // 3 compressions a turn
            const double crankRpm = 190.0 * spinUp * (1.0 - 0.28 * compression);
            if (t < released) {
                crank += crankRpm / 60.0 / kSampleRate;
                motorHz = crankRpm / 60.0 * 100.0;  // pinion-to-ring-gear mesh
            } else {
                motorHz *= 1.0 - 3.0 / kSampleRate;  // freewheels down once disengaged
            }
            if (std::floor(crank * 3.0) > lastCompression) {
                lastCompression = std::floor(crank * 3.0);
                compressions.push_back({t, 0.35, 0.0});
            }
            const double level = t < released ? 0.9 + 0.5 * compression : std::exp(-(t - released) / 0.08);
            const double v = 0.22 * tone.process(whine.next(motorHz)) + 0.12 * whine2.next(motorHz * 2.0) +
                             0.05 * brush.process(noise.white());
            s[i] += static_cast<float>(v * level * spinUp);
        }
        const Voice puff{68.0, 0.02, 150.0, 0.01, 600.0, 0.01};
        renderFirings(s, compressions, puff, noise, false);
    }

    // The engine catches, flares to about 1150 rpm and settles to idle.
    auto rpmAt = [](double t) {
        const double rise = smoothstep((t - kCatch) / 0.4);
        const double settle = std::exp(-std::max(0.0, t - kCatch - 0.4) / 0.4);
        return 190.0 + (kEngineLoopRpm - 190.0) * rise + 430.0 * rise * settle;
    };
    int count = 0;
    auto levelAt = [&count](double t) {
        ++count;
        const double missing = (count == 2 || count == 4) ? 0.25 : 1.0;  // the first strokes stumble
        const double flare = 1.0 + 0.6 * std::exp(-std::max(0.0, t - kCatch - 0.2) / 0.3);
        return std::pair<double, double>{missing * flare,
                                         missing * kOutsideKnock * (1.0 + 1.2 * (flare - 1.0))};
    };
    renderFirings(s, firingsAlong(kCatch, kLength, rpmAt, levelAt), kOutsideVoice, noise, false);

    Signal rumble(s.size());
    Biquad lp(Biquad::Type::Lowpass, 160.0, 0.7);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = secondsAt(static_cast<int>(i));
        rumble[i] = static_cast<float>(0.18 * lp.process(noise.white()) * smoothstep((t - kCatch) / 0.3));
    }
    for (std::size_t i = 0; i < s.size(); ++i) s[i] += rumble[i];
    applyOnce(s, OutsideTone{});
    fadeOut(s, 1.3);  // the idle loop takes over from here
    return finishOneShot("engine_start", std::move(s), -1.0);
}

Clip engineStop() {
    constexpr double kLength = 2.0;
    constexpr double kCut = 0.12;    // fuel cut
    constexpr double kStill = 1.25;  // crank stops
    Signal s(static_cast<std::size_t>(samplesFor(kLength)), 0.0f);
    Noise noise(41);

    auto rpmAt = [](double t) {
        if (t < kCut) return kEngineLoopRpm;
        const double x = std::min(1.0, (t - kCut) / (kStill - kCut));
        return std::max(40.0, kEngineLoopRpm * std::pow(1.0 - x, 1.3));
    };
    auto levelAt = [](double t) {
        if (t < kCut) return std::pair<double, double>{1.0, kOutsideKnock};
        // Without fuel only compression is left: softer, duller, fading with the speed.
        const double x = std::min(1.0, (t - kCut) / (kStill - kCut));
        return std::pair<double, double>{0.55 * (1.0 - 0.6 * x), 0.3 * (1.0 - x)};
    };
    renderFirings(s, firingsAlong(0.0, kStill, rpmAt, levelAt), kOutsideVoice, noise, false);

    // The engine rocks back on its mounts as it stops, and the turbo sighs down.
    {
        Signal rock(static_cast<std::size_t>(samplesFor(0.5)));
        for (std::size_t i = 0; i < rock.size(); ++i) {
            const double t = secondsAt(static_cast<int>(i));
            rock[i] = static_cast<float>(0.7 * ring(t, 42.0, 0.09) + 0.25 * ring(t, 160.0, 0.03));
        }
        fadeOut(rock, 0.1);
        mixInto(s, rock, samplesFor(kStill));
    }
    Biquad sigh;
    Biquad lp(Biquad::Type::Lowpass, 160.0, 0.7);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = secondsAt(static_cast<int>(i));
        if (i % 16 == 0) sigh.set(Biquad::Type::Bandpass, 300.0 + 1500.0 * std::exp(-t / 0.5), 2.0);
        const double fade = std::exp(-t / 0.6);
        s[i] += static_cast<float>(0.06 * sigh.process(noise.white()) * fade * smoothstep(t / 0.1) +
                                   0.18 * lp.process(noise.white()) * std::exp(-t / 0.4));
    }
    applyOnce(s, OutsideTone{});
    return finishOneShot("engine_stop", std::move(s), -2.0);
}

}  // namespace synth
