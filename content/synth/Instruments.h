#pragma once

#include <vector>

#include "Noise.h"
#include "Signal.h"

// The voices of the music and the jingles. Each renders one note, dry, from its start to the end of its
// release; hz is the pitch, gate the seconds the note is held, velocity 0..1 how hard it is played.
namespace synth {

/// Electric piano: two-operator FM with a short bright tine at the strike, decaying like a struck bar.
Signal electricPiano(double hz, double gate, double velocity);

/// Soft string-like pad playing a whole chord (pitches in Hz): detuned saws through a low-pass, slow attack
/// and release; wide stereo.
Stereo pad(const std::vector<double>& chord, double gate, double velocity, Noise& noise);

/// Round bass: a sine body with a filtered saw for definition on small speakers.
Signal bass(double hz, double gate, double velocity);

/// Short synth pluck: saw and square through a low-pass that closes quickly.
Signal pluck(double hz, double gate, double velocity);

/// Mellow lead: narrow pulse and triangle, low-passed, with delayed vibrato.
Signal lead(double hz, double gate, double velocity);

/// Breathy flute-like sine lead with delayed vibrato.
Signal flute(double hz, double gate, double velocity, Noise& noise);

/// Bell: inharmonic FM strike that rings out on its own (no gate).
Signal bell(double hz, double velocity);

/// Muted brass for the sad figure of a failed level: saw through a "wah" filter; bendSemitones bends the
/// pitch over the last part of the note.
Signal mutedBrass(double hz, double gate, double velocity, double bendSemitones);

/// Drum kit.
Signal kick(double velocity);
Signal snare(double velocity, Noise& noise);
Signal clap(double velocity, Noise& noise);
Signal hiHat(double velocity, bool open, Noise& noise);
Signal shaker(double velocity, Noise& noise);
Signal rimClick(double velocity, Noise& noise);

}  // namespace synth
