/*
 * Computes the game's short sounds sample by sample and returns them as named clips. A sound
 * starts as a silent buffer, and its layers, made here or by the instrument functions, are added
 * at offsets in seconds. Several jingles then pass through withRoom. Finishing sets the peak level
 * last, so the gains in here matter relative to one another. Noise layers of one sound share a
 * Noise object, so changing their order changes the samples they draw.
 */
#include "Effects.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "Dsp.h"
#include "Envelope.h"
#include "Filter.h"
#include "Instruments.h"
#include "Noise.h"
#include "Oscillator.h"
#include "Reverb.h"

namespace synth {
namespace {

Signal silence(double seconds) {
    return Signal(static_cast<std::size_t>(samplesFor(seconds)), 0.0f);
}

// A small room behind a jingle: mono, the wet part at wet relative to the dry.
Signal withRoom(const Signal& dry, double size, double wet) {
    // The result is as long as the dry signal, so reverberation past its end is cut. Callers leave
    // quiet time at the end of the buffer, and most fade it afterwards.
    Reverb room(size, 0.5);
    Signal out(dry.size());
    for (std::size_t i = 0; i < dry.size(); ++i) {
        float l = 0.0f, r = 0.0f;
        room.process(dry[i], l, r);
        // The room gives two channels; half their sum brings them back to mono before the wet
        // level is applied.
        out[i] = static_cast<float>(dry[i] + wet * 0.5 * (l + r));
    }
    return out;
}

// Noise through a band, shaped by env(t); for hisses, puffs and clicks.
template <class Env>
Signal bandNoise(double seconds, double hz, double q, Noise& noise, Env env) {
    // The envelope is applied after the filter, so it also shapes the filter's own ringing. It is
    // given the time in seconds from the start of this layer, not of the whole sound.
    Signal s = silence(seconds);
    Biquad band(Biquad::Type::Bandpass, hz, q);
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<float>(band.process(noise.white()) * env(secondsAt(static_cast<int>(i))));
    return s;
}

// A relay or gearbox knock: struck resonances (hz, level), each higher one dying away sooner, over a
// short noise transient.
Signal knock(double seconds, std::initializer_list<std::pair<double, double>> modes, double tau,
             double clickHz, double clickLevel, Noise& noise) {
    Signal s = silence(seconds);
    Biquad band(Biquad::Type::Bandpass, clickHz, 1.2);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = secondsAt(static_cast<int>(i));
        double v = clickLevel * band.process(noise.white()) * std::exp(-t / 0.0015);
        double k = 1.0;
        // The decay is divided by the mode's place in the list, not by its frequency: with tau
        // 0.035 the first mode gets 35 ms, the second 17.5 ms and the third about 11.7 ms. The
        // order in which callers list the modes therefore matters.
        for (const auto& [hz, level] : modes) v += level * ring(t, hz, tau / k++);
        // A ramp of 0.3 ms, about 13 samples, lets the knock start from zero instead of with a
        // step.
        s[i] = static_cast<float>(v * std::min(1.0, t / 0.0003));
    }
    // The fade takes at most a quarter of the knock: 10 ms of a 40 ms one, 20 ms of a 250 ms one.
    fadeOut(s, std::min(0.02, seconds / 4));
    return s;
}

}  // namespace

Clip buttonClick() {
    Noise noise(1);
    Signal s = silence(0.09);
    Biquad band(Biquad::Type::Bandpass, 4000.0, 1.0);
    double phase = 0.0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = secondsAt(static_cast<int>(i));
        // The phase is counted in cycles and summed sample by sample, because the pitch changes:
        // multiplying the current pitch by t would bend it wrongly. It starts at 1900 Hz and is
        // near 1584 Hz after 4 ms, on its way to 1400.
        phase += (1400.0 + 500.0 * std::exp(-t / 0.004)) / kSampleRate;  // a tiny downward chirp
        const double tone = std::sin(kTwoPi * phase) * std::exp(-t / 0.012);
        const double tick = band.process(noise.white()) * std::exp(-t / 0.0012);
        s[i] = static_cast<float>((0.8 * tone + 0.6 * tick) * std::min(1.0, t / 0.0004));
    }
    return finishOneShot("button_click", std::move(s), -6.0);
}

Clip horn() {
    constexpr double kHeld = 0.85;
    const Adsr env{0.03, 0.1, 0.85, 0.09};
    Signal s = silence(env.length(kHeld) + 0.05);
    const double pitches[2] = {330.0, 415.0};  // two trumpets a major third apart
    for (int k = 0; k < 2; ++k) {
        // Oscillator and filters are made anew for each trumpet, so neither voice disturbs the
        // filter state of the other.
        Oscillator buzz(Wave::Saw, 0.37 * k);
        Biquad throat(Biquad::Type::Peak, 1100.0 + 300.0 * k, 1.4, 7.0);
        Biquad bell(Biquad::Type::Lowpass, 3400.0, 0.7);
        Biquad low(Biquad::Type::Highpass, 200.0, 0.7);
        for (std::size_t i = 0; i < s.size(); ++i) {
            const double t = secondsAt(static_cast<int>(i));
            // The diaphragm takes a moment to reach pitch.
            const double scoop = 1.0 - 0.035 * std::exp(-t / 0.025);
            // A vibrato of 0.2 percent at 6 Hz. Adding k shifts the second voice by one radian, so
            // the two do not waver in step.
            const double wobble = 1.0 + 0.002 * std::sin(kTwoPi * 6.0 * t + k);
            const double v =
                bell.process(throat.process(low.process(buzz.next(pitches[k] * scoop * wobble))));
            s[i] += static_cast<float>(0.5 * v * env.at(t, kHeld));
        }
    }
    // Applied to the sum, not to the single voices, so the two pitches also distort each other.
    for (float& x : s) x = static_cast<float>(std::tanh(1.3 * x));  // the brassy edge of a pressed horn
    return finishOneShot("horn", std::move(s), -1.0);
}

Clip doorPressure() {
    Noise noise(3);
    // The layers start at 0, 0.015, 0.62, 0.655, 0.7 and 0.85 s. The last one, 0.4 s long, ends at
    // 1.25 s and so fits into the buffer; moving or lengthening a layer means checking this
    // length.
    Signal s = silence(1.35);
    // Valve opening click.
    mixInto(s, knock(0.05, {{1800.0, 0.3}, {700.0, 0.2}}, 0.006, 3000.0, 0.6, noise), 0);
    // Air rushing out of the door ram, its pitch falling as the pressure drops.
    {
        Signal hiss = silence(0.85);
        Biquad band;
        Biquad high(Biquad::Type::Highpass, 1200.0, 0.7);
        for (std::size_t i = 0; i < hiss.size(); ++i) {
            const double t = secondsAt(static_cast<int>(i));
            // Recomputing the filter every 16 samples, about 0.36 ms, is fine enough for a slow
            // sweep from 5200 towards 3000 Hz. Sample 0 is among them, which matters because band
            // is declared without settings.
            if (i % 16 == 0) band.set(Biquad::Type::Bandpass, 3000.0 + 2200.0 * std::exp(-t / 0.25), 0.8);
            // Three factors: a 20 ms rise, a drop towards a floor of 0.35, and a final fall whose
            // argument runs from 0 at 0.3 s to 1 at 0.85 s, the end of the hiss. A change of the
            // hiss length needs a change of those numbers.
            const double env =
                smoothstep(t / 0.02) * (0.35 + 0.65 * std::exp(-t / 0.2)) * fallCurve((t - 0.3) / 0.55);
            hiss[i] = static_cast<float>(0.7 * high.process(band.process(noise.white())) * env);
        }
        mixInto(s, hiss, samplesFor(0.015));
    }
    // The leaf meets its stop: a low thunk with a little rattle of the panel.
    {
        Signal thunk = silence(0.4);
        double phase = 0.0;
        Biquad seal(Biquad::Type::Lowpass, 600.0, 0.7);
        for (std::size_t i = 0; i < thunk.size(); ++i) {
            const double t = secondsAt(static_cast<int>(i));
            // The thunk drops from 90 to 55 Hz, with the phase summed because the pitch moves.
            phase += (55.0 + 35.0 * std::exp(-t / 0.03)) / kSampleRate;
            const double body = std::sin(kTwoPi * phase) * std::exp(-t / 0.07);
            const double panel = 0.35 * ring(t, 185.0, 0.03) + 0.15 * ring(t, 420.0, 0.015);
            const double squish = 0.4 * seal.process(noise.white()) * std::exp(-t / 0.03);
            thunk[i] = static_cast<float>((body + panel + squish) * std::min(1.0, t / 0.0006));
        }
        fadeOut(thunk, 0.08);
        mixInto(s, thunk, samplesFor(0.62));
        mixInto(s, knock(0.06, {{950.0, 0.2}, {2300.0, 0.1}}, 0.008, 4000.0, 0.15, noise), samplesFor(0.655));
        mixInto(s, knock(0.06, {{1100.0, 0.12}, {2500.0, 0.06}}, 0.006, 4000.0, 0.1, noise), samplesFor(0.7));
    }
    // The last of the air sighs out of the exhaust valve.
    mixInto(s,
            bandNoise(0.4, 2600.0, 0.7, noise,
                      [](double t) { return 0.12 * smoothstep(t / 0.05) * fallCurve(t / 0.4); }),
            samplesFor(0.85));
    return finishOneShot("door_pressure", std::move(s), -2.0);
}

Clip levelComplete() {
    Signal s = silence(2.8);
    const int run[5] = {67, 72, 76, 79, 84};  // G4 C5 E5 G5 C6
    for (int k = 0; k < 5; ++k) {
        const double at = 0.09 * k;
        // The first four notes are short and the fifth is held. It starts at 4 * 0.09 = 0.36 s,
        // the same moment as the chord below, so the two offsets belong together.
        const double gate = k == 4 ? 1.2 : 0.08;
        mixInto(s, lead(midiToHz(run[k]), gate, 0.9), samplesFor(at), 0.5);
        mixInto(s, bell(midiToHz(run[k]), 0.6), samplesFor(at), 0.25);
    }
    for (int note : {60, 64, 67, 72})
        mixInto(s, electricPiano(midiToHz(note), 1.4, 0.6), samplesFor(0.36), 0.18);
    // The formula gives notes 88, 91, 92 and 95, started 0.11 s apart from 0.5 to 0.83 s.
    for (int k = 0; k < 4; ++k)  // sparkle on top of the held chord
        mixInto(s, bell(midiToHz(88 + (k % 2) * 3 + (k / 2) * 4), 0.4), samplesFor(0.5 + 0.11 * k), 0.12);
    // The room comes after the mixing, so all the instruments sound in the same space. The fade
    // follows it because the reverberation is cut at the end of the buffer.
    s = withRoom(s, 0.6, 0.6);
    fadeOut(s, 0.5);
    return finishOneShot("level_complete", std::move(s), -1.5);
}

Clip levelFailed() {
    Signal s = silence(2.9);
    // The notes fall by semitones, 0.38 s apart. The last one starts at 3 * 0.38 = 1.14 s, which
    // is also where the chord comes in; its top note 59 is the one the brass ends on.
    const int fall[4] = {62, 61, 60, 59};  // D4 C#4 C4 B3
    for (int k = 0; k < 4; ++k) {
        const bool last = k == 3;
        mixInto(s, mutedBrass(midiToHz(fall[k]), last ? 1.2 : 0.3, 0.9, last ? -0.6 : 0.0),
                samplesFor(0.38 * k), 0.6);
    }
    for (int note : {40, 52, 55, 59})
        mixInto(s, electricPiano(midiToHz(note), 1.2, 0.4), samplesFor(1.14), 0.14);
    s = withRoom(s, 0.5, 0.5);
    fadeOut(s, 0.5);
    return finishOneShot("level_failed", std::move(s), -1.5);
}

Clip alert() {
    Signal s = silence(0.85);
    const double pitches[4] = {987.8, 784.0, 987.8, 784.0};  // B5 G5, twice
    for (int k = 0; k < 4; ++k) {
        const Adsr env{0.004, 0.08, 0.5, 0.05};
        Signal tone = silence(env.length(0.11));
        // New oscillators for each of the four tones make them start alike, whatever the tone
        // before was doing.
        Oscillator tri(Wave::Triangle), sine(Wave::Sine);
        for (std::size_t i = 0; i < tone.size(); ++i) {
            const double t = secondsAt(static_cast<int>(i));
            tone[i] = static_cast<float>((0.5 * tri.next(pitches[k]) + 0.5 * sine.next(pitches[k])) *
                                         env.at(t, 0.11));
        }
        mixInto(s, tone, samplesFor(0.17 * k));
    }
    // The last tone starts at 0.51 s, which leaves the rest of the 0.85 s buffer for it and the
    // room to die away.
    s = withRoom(s, 0.3, 0.3);
    return finishOneShot("alert", std::move(s), -3.0);
}

Clip brake() {
    Noise noise(7);
    Signal s = silence(1.75);
    // Shoes squealing on the drums: a narrow tone that wavers, over the rub of the linings.
    {
        Oscillator squeal(Wave::Sine), overtone(Wave::Sine);
        Biquad rub(Biquad::Type::Lowpass, 900.0, 0.7);
        // Squeal and rub both reach the end of their fall at 1.05 s, (1.05 - 0.55) / 0.5 and (1.05
        // - 0.4) / 0.65 both being 1. The loop can therefore stop there without a step in the
        // sound.
        for (std::size_t i = 0; i < static_cast<std::size_t>(samplesFor(1.05)); ++i) {
            const double t = secondsAt(static_cast<int>(i));
            // The tone wavers by 1.2 percent, about 34 Hz either way, and climbs by 2 percent, 57
            // Hz, in a second. The overtone is given twice this value, so it follows exactly.
            const double hz = 2850.0 * (1.0 + 0.012 * std::sin(kTwoPi * 6.5 * t) + 0.02 * t);
            const double env = smoothstep(t / 0.12) * fallCurve((t - 0.55) / 0.5) *
                               (0.8 + 0.2 * std::sin(kTwoPi * 11.0 * t));
            const double tone = 0.25 * squeal.next(hz) + 0.04 * overtone.next(2.0 * hz);
            const double rubbing =
                0.35 * rub.process(noise.white()) * smoothstep(t / 0.05) * fallCurve((t - 0.4) / 0.65);
            s[i] += static_cast<float>(tone * env + rubbing);
        }
    }
    // The brake valve lets the air go: a sharp "pssht".
    mixInto(s, knock(0.04, {{1500.0, 0.15}}, 0.006, 3500.0, 0.4, noise), samplesFor(0.98));
    {
        Signal hiss = silence(0.7);
        Biquad band(Biquad::Type::Bandpass, 3800.0, 0.6);
        Biquad high(Biquad::Type::Highpass, 1500.0, 0.7);
        for (std::size_t i = 0; i < hiss.size(); ++i) {
            const double t = secondsAt(static_cast<int>(i));
            const double env = smoothstep(t / 0.008) * std::exp(-t / 0.15) * fallCurve((t - 0.2) / 0.5);
            hiss[i] = static_cast<float>(0.9 * high.process(band.process(noise.white())) * env);
        }
        // The hiss begins 0.02 s after the valve knock and while the squeal is still fading. It
        // runs to 1.7 s, inside the 1.75 s buffer.
        mixInto(s, hiss, samplesFor(1.0));
    }
    return finishOneShot("brake", std::move(s), -3.0);
}

Clip indicatorTickLoop() {
    Noise noise(5);
    Signal s = silence(1.0);
    // The flasher relay pulls in (tick) and drops out (tock) with each half of the 1 s blink.
    mixWrapped(s, knock(0.06, {{2800.0, 0.5}, {900.0, 0.4}, {5200.0, 0.15}}, 0.006, 4500.0, 0.5, noise),
               samplesFor(0.004));
    // The second knock comes exactly half a second after the first, so the ticking stays even when
    // the loop repeats. Both are 0.06 s long and over well before the end, which puts the seam in
    // silence. The lower modes and the gain of 0.8 set the tock apart from the tick.
    mixWrapped(s, knock(0.06, {{2100.0, 0.45}, {650.0, 0.45}, {4300.0, 0.1}}, 0.007, 3500.0, 0.35, noise),
               samplesFor(0.504), 0.8);
    return finishLoop("indicator_tick_loop", std::move(s), -6.0);
}

Clip reverseBeepLoop() {
    Signal s = silence(1.0);
    const Adsr env{0.006, 0.0, 1.0, 0.012};
    Oscillator tone(Wave::Sine), third(Wave::Sine);
    Biquad piezo(Biquad::Type::Peak, 2500.0, 2.0, 4.0);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = secondsAt(static_cast<int>(i));
        // The second tone is three times the first, its third harmonic. Both make whole numbers of
        // cycles in the 1 s loop, 1250 and 3750.
        const double v = 0.8 * tone.next(1250.0) + 0.2 * third.next(3750.0);
        // The envelope is held for 0.48 s, so beep and pause take about half of the loop each.
        s[i] = static_cast<float>(piezo.process(static_cast<float>(v)) * env.at(t, 0.48));
    }
    return finishLoop("reverse_beep_loop", std::move(s), -7.0);
}

Clip gearShiftUp() {
    Noise noise(9);
    // The main knock runs from 0.03 to 0.28 s and the puff from 0.07 to 0.25 s, so the buffer
    // holds both to their ends.
    Signal s = silence(0.4);
    mixInto(s, knock(0.04, {{3100.0, 0.2}}, 0.004, 3000.0, 0.5, noise), 0);  // lever detent
    mixInto(s, knock(0.25, {{130.0, 1.0}, {310.0, 0.45}, {720.0, 0.15}}, 0.035, 1800.0, 0.3, noise),
            samplesFor(0.03));  // dogs engage
    mixInto(s,
            bandNoise(0.18, 2500.0, 0.8, noise,
                      [](double t) { return 0.18 * smoothstep(t / 0.01) * fallCurve(t / 0.18); }),
            samplesFor(0.07));  // shift valve puff
    return finishOneShot("gear_shift_up", std::move(s), -3.0);
}

Clip gearShiftDown() {
    Noise noise(10);
    Signal s = silence(0.45);
    mixInto(s, knock(0.04, {{2600.0, 0.2}}, 0.004, 2600.0, 0.45, noise), 0);
    mixInto(s, knock(0.25, {{120.0, 1.0}, {300.0, 0.6}, {700.0, 0.2}}, 0.04, 1400.0, 0.35, noise),
            samplesFor(0.03));
    // A second, weaker knock 0.07 s after the main one, where the upward shift has its puff of
    // air; it tells the two sounds apart.
    mixInto(s, knock(0.2, {{135.0, 0.5}, {340.0, 0.3}}, 0.03, 1400.0, 0.2, noise), samplesFor(0.1));
    return finishOneShot("gear_shift_down", std::move(s), -3.0);
}

Clip cashPickup() {
    Signal s = silence(0.75);
    mixInto(s, bell(midiToHz(88), 0.8), 0, 0.5);                 // E6
    mixInto(s, bell(midiToHz(95), 0.9), samplesFor(0.07), 0.6);  // B6
    mixInto(s, lead(midiToHz(88), 0.05, 0.6), 0, 0.25);
    mixInto(s, lead(midiToHz(95), 0.2, 0.6), samplesFor(0.07), 0.25);
    // Pins the length before the room and the fade, so that the fade ends at 0.75 s even if a note
    // rings on for longer.
    s.resize(static_cast<std::size_t>(samplesFor(0.75)));
    s = withRoom(s, 0.3, 0.35);
    fadeOut(s, 0.3);
    return finishOneShot("cash_pickup", std::move(s), -3.0);
}

Clip xpGain() {
    Signal s = silence(0.6);
    const int notes[3] = {84, 88, 91};  // C6 E6 G6
    for (int k = 0; k < 3; ++k) {
        // The notes start 0.05 s apart, and just the last is held, for 0.3 s instead of 0.06. The
        // bells double them at a lower level.
        mixInto(s, electricPiano(midiToHz(notes[k]), k == 2 ? 0.3 : 0.06, 0.7), samplesFor(0.05 * k), 0.5);
        mixInto(s, bell(midiToHz(notes[k]), 0.4), samplesFor(0.05 * k), 0.15);
    }
    s.resize(static_cast<std::size_t>(samplesFor(0.6)));
    s = withRoom(s, 0.3, 0.3);
    fadeOut(s, 0.25);
    return finishOneShot("xp_gain", std::move(s), -4.0);
}

Clip xpLoss() {
    Signal s = silence(0.55);
    mixInto(s, mutedBrass(midiToHz(52), 0.1, 0.8, 0.0), 0, 0.6);                   // E3
    // Starts after the 0.1 s hold of the first note and lies four semitones below it.
    mixInto(s, mutedBrass(midiToHz(48), 0.22, 0.8, -1.0), samplesFor(0.13), 0.6);  // C3, sagging
    s.resize(static_cast<std::size_t>(samplesFor(0.55)));
    // There is no room here, so this short fade is what closes the sound at 0.55 s.
    fadeOut(s, 0.12);
    return finishOneShot("xp_loss", std::move(s), -4.0);
}

}  // namespace synth
