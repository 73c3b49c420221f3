#pragma once

#include "Clip.h"

// The bus's diesel: steady loops for the engine sound component to re-pitch, and the start and stop.
namespace synth {

/// Revolutions per minute the engine loops are made at; the game's pitch is rpm / kEngineLoopRpm.
constexpr double kEngineLoopRpm = 720.0;

/// Idle heard from the cabin: muffled, more boom than clatter.
Clip engineInsideLoop();

/// Idle heard from outside: exhaust burble with the diesel's knock.
Clip engineOutsideLoop();

/// Starter cranking, the engine catching, a rev flare and settling to idle, then fading out.
Clip engineStart();

/// Fuel cut: the engine runs down through its last compressions and rocks to a stop.
Clip engineStop();

}  // namespace synth
