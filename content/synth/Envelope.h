#pragma once

namespace synth {

/// Attack-decay-sustain-release envelope, evaluated at any time. The curves reach their targets exactly,
/// so a released note ends at 0 without a click.
struct Adsr {
    double attack = 0.005;  ///< seconds from 0 to 1
    double decay = 0.1;     ///< seconds from 1 to the sustain level
    double sustain = 1.0;   ///< level 0..1 while held
    double release = 0.05;  ///< seconds from the level at note-off to 0

    /// Level 0..1 at t seconds after note-on, for a note held for gate seconds.
    double at(double t, double gate) const;

    /// Seconds from note-on until the release has ended.
    double length(double gate) const { return gate + release; }

private:
    double held(double t) const;
};

/// Exponential-shaped fall from 1 at x = 0 to exactly 0 at x = 1.
double fallCurve(double x);

}  // namespace synth
