#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "Noise.h"
#include "Signal.h"

namespace synth {

/// A note of a written line: start and length in sixteenth-note steps from the start of the song.
struct Note {
    double step;
    double length;
    int midi;
};

/// A drum hit: step and how hard, 0..1.
struct Hit {
    int step;
    double velocity;
};

/// Reads a line such as "E5:3 G5:3 .:2 F#5:4" (note or "." rest, then ":" length in steps, default 1)
/// starting at startStep. Throws std::invalid_argument on a malformed token.
std::vector<Note> parseLine(std::string_view text, double startStep);

/// Reads a one-bar drum pattern, one character per step: 'X' accent, 'x' normal, 'o' ghost, '.' none.
std::vector<Hit> parsePattern(std::string_view pattern);

/// MIDI number of a note name such as "C4", "F#3" or "Bb2" (C4 = 60). Throws std::invalid_argument.
int noteNumber(std::string_view name);

/// A looping piece of music under construction: voices are placed on a sixteenth-note grid and wrap at the
/// end, so the last bar's tails sound under the first bar and the loop has no seam.
class Song {
public:
    /// bpm: quarter notes per minute; bars of 4/4; seed for the small timing and phase variations.
    Song(double bpm, int bars, std::uint64_t seed);

    /// Seconds of one sixteenth-note step.
    double stepSeconds() const { return stepSeconds_; }
    /// Seconds of a number of steps.
    double seconds(double steps) const { return steps * stepSeconds_; }
    /// The song's random source for voices that need one.
    Noise& noise() { return noise_; }

    /// Places a mono voice at step, panned -1 (left) .. 1 (right), with sends to the room and the echo.
    /// jitter: up to this many seconds early or late, so repeated hits do not sound machine-stamped.
    void add(const Signal& voice, double step, double pan, double gain, double reverbSend,
             double delaySend = 0.0, double jitter = 0.0);
    /// Places a stereo voice at step.
    void add(const Stereo& voice, double step, double gain, double reverbSend);

    /// The finished stereo loop: the dry mix plus the room (reverbLevel) and a ping-pong echo of
    /// delaySteps with delayFeedback, all looped so their tails wrap too.
    Stereo mixdown(double reverbSize, double reverbLevel, double delaySteps, double delayFeedback,
                   double delayLevel);

private:
    int sampleAt(double step) const;

    double stepSeconds_;
    Noise noise_;
    Stereo dry_;
    Signal reverbSend_;
    Signal delaySend_;
};

}  // namespace synth
