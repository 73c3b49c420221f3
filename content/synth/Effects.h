#pragma once

#include "Clip.h"

// The game's sound effects, one function per clip. All mono.
namespace synth {

Clip buttonClick();        ///< soft, short interface click
Clip horn();               ///< the bus's two-tone horn, about a second
Clip doorPressure();       ///< pneumatic hiss of the door ram, then the door's thunk
Clip levelComplete();      ///< bright rising jingle
Clip levelFailed();        ///< sad descending figure
Clip alert();              ///< two-tone warning chime
Clip brake();              ///< air-brake squeal, then the release hiss
Clip indicatorTickLoop();  ///< relay tick-tock, one second, loops (0.5 s on, 0.5 s off)
Clip reverseBeepLoop();    ///< reversing beeper, one second, loops (0.5 s beep, 0.5 s pause)
Clip gearShiftUp();        ///< gearbox clunk with a short air puff
Clip gearShiftDown();      ///< deeper double clunk
Clip cashPickup();         ///< coin-like two-note sparkle
Clip xpGain();             ///< quick rising chime
Clip xpLoss();             ///< short falling "bwomp"

}  // namespace synth
