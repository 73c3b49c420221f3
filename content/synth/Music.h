#pragma once

#include "Clip.h"

// The three music loops, one per group of scenes. Each is a whole number of bars and loops without a seam.
namespace synth {

/// Calm loop for the start-up and main menus: warm pad, electric-piano arpeggios, a flute tune.
Clip musicMenu();

/// Lighter, bouncier loop for the showroom (vehicle selection).
Clip musicShowroom();

/// Steady groove while driving: drums, a syncopated bass, piano stabs, a lead in the middle section.
Clip musicGameplay();

}  // namespace synth
