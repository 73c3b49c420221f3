#pragma once
// The fresh-launch reset of the whole process: the engine layer and every static field of the game.
// The program calls it once at launch, before it opens the settings file; a test calls it to act as a
// fresh launch. The settings store is left alone: what it holds is what survives a restart.

namespace game {

// Resets the engine layer (world, Time, scenes, layers, registered services), then the game's statics.
void ResetProcessState();

}  // namespace game
