/*
 * Composes three looping pieces from number tables and short text scores. Each one creates a Song
 * with its own tempo, bar count and seed, then goes bar by bar, rendering single notes with the
 * instruments and adding them at a step, sixteen steps to the bar. Melodies are parsed from text
 * and added last, then mixdown brings in room and echo and finishMusic makes the clip. Jittered
 * adds draw from the song's one seeded generator, so adding or reordering them shifts the timing
 * of later notes.
 */
#include "Music.h"

#include <array>
#include <vector>

#include "Dsp.h"
#include "Instruments.h"
#include "Song.h"

namespace synth {
namespace {

// Root and voicing are separate so the bass can move under unchanged upper notes: 53, 57, 60, 64
// serves both Fmaj7 and Dm9 in the menu loop.
struct Chord {
    int root;                  ///< bass note
    std::vector<int> voicing;  ///< the chord's notes in the middle register
};

// Bass line figure of one bar: step, interval above the root, length in steps, velocity.
struct BassStep {
    int step;
    // In semitones: 7 is a fifth, 12 an octave.
    int interval;
    double length;
    double velocity;
};

// The gate is 0.9 of the written length, so notes written back to back are still released before
// the next strike. The bass stays centred, without reverb or jitter.
void addBassBar(Song& song, int bar, int root, const std::vector<BassStep>& figure, double gain) {
    for (const BassStep& b : figure)
        song.add(bass(midiToHz(root + b.interval), song.seconds(b.length) * 0.9, b.velocity),
                 bar * 16 + b.step, 0.0, gain, 0.0);
}

// Renders the voice afresh for each hit, before add draws the jitter. The pattern's length is not
// checked: a seventeenth character would land on the first step of the next bar.
void addDrumBar(Song& song, int bar, std::string_view pattern, double gain, double reverb, double jitter,
                Signal (*voice)(double, Noise&)) {
    for (const Hit& h : parsePattern(pattern))
        song.add(voice(h.velocity, song.noise()), bar * 16 + h.step, 0.0, gain, reverb, 0.0, jitter);
}

std::vector<double> hertz(const std::vector<int>& notes) {
    std::vector<double> out;
    for (int n : notes) out.push_back(midiToHz(n));
    return out;
}

// Fixes the open flag so that hiHat fits the voice pointer of addDrumBar.
Signal closedHat(double velocity, Noise& noise) {
    return hiHat(velocity, false, noise);
}
Signal openHat(double velocity, Noise& noise) {
    return hiHat(velocity, true, noise);
}
Signal kickVoice(double velocity, Noise&) {
    return kick(velocity);
}

}  // namespace

// At 80 bpm a step lasts 60 / 80 / 4 = 0.1875 s, so a bar takes 3 s and the loop 48 s. The bells
// stop after bar 7 and the flute takes over from bar 8.
Clip musicMenu() {
    constexpr int kBars = 16;
    Song song(80.0, kBars, 101);
    const std::array<Chord, 4> cycle = {{{41, {53, 57, 60, 64}},    // Fmaj7
                                         {38, {53, 57, 60, 64}},    // Dm9
                                         {34, {53, 57, 60, 62}},    // Bbmaj9
                                         {36, {55, 60, 62, 64}}}};  // Cadd9
    const Chord minorTurn{33, {52, 55, 60, 64}};                    // Am7, for variety in the third pass
    // Indexes into the voicing, so each chord here needs at least four notes. Over 53, 57, 60, 64
    // it plays 53, 60, 64, 57, 60, 64, 57, 60.
    const int arp[8] = {0, 2, 3, 1, 2, 3, 1, 2};
    const std::vector<BassStep> walk = {{0, 0, 7, 0.8}, {8, 0, 3, 0.6}, {12, 7, 3, 0.55}};

    for (int bar = 0; bar < kBars; ++bar) {
        // Bar 9 is the second bar of the third pass (9 % 4 = 1), so the minor turn replaces Dm9.
        const Chord& chord = (bar == 9) ? minorTurn : cycle[bar % 4];
        const double step = bar * 16;
        // The stereo add has no pan: the numbers after the step are gain and reverb send.
        song.add(pad(hertz(chord.voicing), song.seconds(16) - 0.1, 0.5, song.noise()), step, 0.16, 0.4);
        for (int k = 0; k < 8; ++k) {
            const int note = chord.voicing[arp[k]];
            const double velocity = (k % 2 == 0) ? 0.55 : 0.42;
            // Held for four steps but struck every two, so neighbouring notes overlap. The
            // explicit zero is the delay send, needed to reach the jitter of up to 4 ms either
            // way.
            song.add(electricPiano(midiToHz(note), song.seconds(4), velocity), step + 2 * k,
                     k % 2 ? 0.3 : -0.3, 0.2, 0.35, 0.0, 0.004);
        }
        addBassBar(song, bar, chord.root, walk, 0.4);
        addDrumBar(song, bar, "x.........o.....", 0.4, 0.0, 0.0, kickVoice);
        addDrumBar(song, bar, "....x.......x...", 0.4, 0.25, 0.002, rimClick);
        addDrumBar(song, bar, "x.o.x.o.x.o.x.oo", 0.2, 0.1, 0.004, shaker);
        if (bar < 8 && bar % 2 == 1)
            song.add(bell(midiToHz(chord.voicing.back() + 12), 0.5), step, 0.4, 0.2, 0.5);
    }

    const char* tune[8] = {"C5:6 A4:2 C5:4 D5:4", "E5:8 D5:4 C5:4",      "D5:6 C5:2 A4:4 F4:4",
                           "G4:12 .:4",           "C5:6 A4:2 C5:4 F5:4", "E5:8 F5:2 E5:2 D5:4",
                           "D5:6 C5:2 D5:4 E5:4", "C5:8 G4:4 .:4"};
    // Each line fills 16 steps and starts from its own bar, the first at step 128, so a wrong
    // length in one cannot shift the lines after it.
    for (int k = 0; k < 8; ++k)
        for (const Note& n : parseLine(tune[k], (8 + k) * 16))
            song.add(flute(midiToHz(n.midi), song.seconds(n.length) * 0.95, 0.8, song.noise()), n.step, 0.1,
                     0.25, 0.45, 0.15);

    return finishMusic("music_menu", song.mixdown(0.8, 0.9, 6, 0.3, 0.25), -18.0, -1.0);
}

Clip musicShowroom() {
    constexpr int kBars = 16;
    Song song(108.0, kBars, 202);
    const std::array<Chord, 8> progression = {{{36, {55, 60, 64}},    // C
                                               {35, {55, 59, 62}},    // G/B
                                               {33, {55, 60, 64}},    // Am7
                                               {41, {57, 60, 64}},    // Fmaj7
                                               {36, {55, 60, 64}},    // C
                                               {43, {55, 59, 62}},    // G
                                               {41, {57, 60, 64}},    // Fmaj7
                                               {43, {55, 60, 62}}}};  // Gsus4
    // Each note begins where the one before ends, and together they fill the bar. Over root 36 the
    // line jumps between 36 and 48, with 43 on step 12.
    const std::vector<BassStep> bounce = {{0, 0, 3, 0.9},   {3, 12, 1, 0.6},  {4, 0, 2, 0.75},
                                          {6, 12, 2, 0.65}, {8, 0, 3, 0.85},  {11, 12, 1, 0.6},
                                          {12, 7, 2, 0.7},  {14, 12, 2, 0.65}};

    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& chord = progression[bar % 8];
        const double step = bar * 16;
        song.add(pad(hertz(chord.voicing), song.seconds(16) - 0.1, 0.5, song.noise()), step, 0.09, 0.3);
        // The plucks fall between the beats, on steps 2, 6, 10 and 14.
        for (int k = 0; k < 4; ++k)
            for (int note : chord.voicing)
                song.add(pluck(midiToHz(note + 12), song.seconds(1.5), 0.7), step + 2 + 4 * k,
                         k % 2 ? 0.25 : -0.25, 0.28, 0.2, 0.1, 0.002);
        addBassBar(song, bar, chord.root, bounce, 0.36);
        addDrumBar(song, bar, "X.......x.x.....", 0.36, 0.0, 0.0, kickVoice);
        addDrumBar(song, bar, "....x.......x...", 1.1, 0.18, 0.002, clap);
        // Odd bars leave step 14 free for the open hat added below.
        addDrumBar(song, bar, bar % 2 ? "o.X.o.X.o.X.o..." : "o.X.o.X.o.X.o.X.", 0.22, 0.03, 0.003,
                   closedHat);
        if (bar % 2) addDrumBar(song, bar, "..............x.", 0.16, 0.05, 0.0, openHat);
        addDrumBar(song, bar, "xoxoxoxoxoxoxoxo", 0.08, 0.0, 0.003, shaker);
    }

    const char* motif[8] = {"E5:6 D5:2 C5:8", "D5:6 B4:2 G4:8", "C5:6 B4:2 A4:8", "A4:6 G4:2 F4:8",
                            "E5:6 D5:2 C5:8", "D5:6 B4:2 G4:8", "A4:4 C5:4 F5:8", "D5:8 .:8"};
    const char* tune[8] = {"E5:2 G5:2 .:2 E5:2 D5:2 C5:2 D5:4", "D5:2 G5:2 .:2 D5:2 B4:4 .:4",
                           "C5:2 E5:2 .:2 C5:2 A4:2 G4:2 A4:4", "A4:2 C5:2 .:2 F5:2 E5:4 .:4",
                           "E5:2 G5:2 .:2 E5:2 D5:2 C5:2 E5:4", "D5:2 B4:2 .:2 G4:2 B4:2 D5:2 G5:4",
                           "F5:2 E5:2 .:2 C5:2 A4:2 C5:2 F5:4", "E5:4 D5:4 .:8"};
    for (int k = 0; k < 8; ++k) {
        for (const Note& n : parseLine(motif[k], k * 16))
            song.add(bell(midiToHz(n.midi), 0.55), n.step, -0.15, 0.14, 0.4, 0.2);
        for (const Note& n : parseLine(tune[k], (8 + k) * 16)) {
            song.add(lead(midiToHz(n.midi), song.seconds(n.length) * 0.85, 0.8), n.step, 0.1, 0.26, 0.3, 0.3);
            song.add(bell(midiToHz(n.midi + 12), 0.35), n.step, 0.1, 0.05, 0.3);
        }
    }

    return finishMusic("music_showroom", song.mixdown(0.6, 0.7, 3, 0.3, 0.3), -17.0, -1.0);
}

// Two passes of the verse fill bars 0 to 15 and the bridge bars 16 to 23. The lead plays only over
// the second verse, from bar 8.
Clip musicGameplay() {
    constexpr int kBars = 24;
    Song song(112.0, kBars, 303);
    // Four notes in each chord, because the bridge arpeggio indexes up to 3. The verse's D chord
    // holds 54, an F sharp, which agrees with the F#5 in the second line of the tune.
    const Chord am7{33, {57, 60, 64, 67}}, d9{38, {54, 57, 60, 64}}, fmaj7{41, {53, 57, 60, 64}},
        g{43, {55, 59, 62, 67}}, em7{40, {55, 59, 62, 64}}, dm7{38, {53, 57, 60, 62}};
    const std::array<Chord, 8> verse = {am7, d9, am7, d9, fmaj7, g, em7, am7};
    const std::array<Chord, 8> bridge = {fmaj7, g, am7, am7, dm7, em7, fmaj7, g};
    // The note on step 7 is held across the beat at step 8, which has no strike of its own; this
    // makes the syncopation.
    const std::vector<BassStep> groove = {{0, 0, 3, 1.0},   {3, 0, 1, 0.55}, {6, 12, 1, 0.75},
                                          {7, 0, 2, 0.8},   {10, 7, 1, 0.7}, {11, 0, 1, 0.55},
                                          {12, 12, 2, 0.8}, {14, 7, 2, 0.7}};
    struct Stab {
        int step;
        double length;
        double velocity;
    };
    const Stab stabs[] = {{2, 2, 0.75}, {6, 1, 0.45}, {10, 3, 0.7}, {14, 1, 0.4}};

    for (int bar = 0; bar < kBars; ++bar) {
        const bool inBridge = bar >= 16;
        const Chord& chord = inBridge ? bridge[bar - 16] : verse[bar % 8];
        const double step = bar * 16;
        song.add(pad(hertz(chord.voicing), song.seconds(16) - 0.1, 0.5, song.noise()), step,
                 inBridge ? 0.12 : 0.06, 0.3);
        for (const Stab& s : stabs)
            for (int note : chord.voicing)
                song.add(electricPiano(midiToHz(note), song.seconds(s.length), s.velocity), step + s.step,
                         0.15, 0.16, 0.22, 0.0, 0.003);
        addBassBar(song, bar, chord.root, groove, 0.42);
        addDrumBar(song, bar, bar % 4 == 3 ? "X.....x.x.....x." : "X.....x.x.......", 0.38, 0.0, 0.0,
                   kickVoice);
        addDrumBar(song, bar, bar % 2 ? "....x......o.x.o" : "....x.......x...", 0.75, 0.15, 0.002, snare);
        addDrumBar(song, bar, bar % 2 ? "xoxoXoxoxoxoXo.." : "xoxoXoxoxoxoXoxo", 0.2, 0.02, 0.003, closedHat);
        if (bar % 2) addDrumBar(song, bar, "..............x.", 0.15, 0.05, 0.0, openHat);
        if (inBridge) {
            const int arp[8] = {0, 1, 2, 3, 2, 1, 2, 3};
            for (int k = 0; k < 8; ++k)
                song.add(pluck(midiToHz(chord.voicing[arp[k]] + 12), song.seconds(1.5), 0.6), step + 2 * k,
                         k % 2 ? 0.35 : -0.35, 0.22, 0.2, 0.35);
        }
    }

    const char* tune[8] = {"E5:3 G5:3 A5:2 .:2 G5:2 E5:2 D5:2", "E5:6 .:2 D5:2 E5:2 F#5:4",
                           "A5:3 G5:3 E5:2 .:2 D5:2 C5:2 D5:2", "E5:10 .:6",
                           "C5:3 D5:3 E5:2 .:2 G5:2 A5:2 G5:2", "D5:3 B4:3 G4:4 .:2 A4:2 B4:2",
                           "E5:3 D5:3 B4:2 .:2 G4:2 B4:2 D5:2", "C5:4 B4:2 A4:10"};
    for (int k = 0; k < 8; ++k)
        for (const Note& n : parseLine(tune[k], (8 + k) * 16))
            song.add(lead(midiToHz(n.midi), song.seconds(n.length) * 0.9, 0.85), n.step, -0.1, 0.3, 0.3, 0.4);

    return finishMusic("music_gameplay", song.mixdown(0.55, 0.7, 3, 0.32, 0.35), -16.0, -1.0);
}

}  // namespace synth
