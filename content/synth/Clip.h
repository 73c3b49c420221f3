#pragma once

#include <string>

#include "Dsp.h"
#include "Signal.h"

namespace synth {

/// One finished sound: what the game loads from <name>.wav.
struct Clip {
    std::string name;    ///< snake_case file name without ".wav"
    Signal left;         ///< the only channel of a mono clip
    Signal right;        ///< empty for mono
    bool loops = false;  ///< made to repeat without a seam
    double baseRpm = 0;  ///< engine loops: the revolutions per minute the loop sounds at; 0 otherwise

    int channels() const { return right.empty() ? 1 : 2; }
    double seconds() const { return static_cast<double>(left.size()) / kSampleRate; }
};

/// Finishes a mono one-shot: removes DC, softens the first and last milliseconds and sets the peak level.
Clip finishOneShot(std::string name, Signal signal, double peakDb);

/// Finishes a mono loop: removes DC without disturbing the seam and sets the peak level.
Clip finishLoop(std::string name, Signal signal, double peakDb);

/// Finishes a stereo music loop: level to targetRmsDb with the peaks held below ceilingDb.
Clip finishMusic(std::string name, Stereo mix, double targetRmsDb, double ceilingDb);

}  // namespace synth
