#pragma once
// The stored progress as the menus read it: a value out of its range (a hand-edited or damaged store) reads
// as the nearest sound value, with one log line per key and value, and is never written back by reading.
// Nothing here unlocks what the store does not hold: a level above 9 reads as 9, negative cash as 0.

#include <string>

namespace game {

class MenuValues {
public:
    // Highest unlocked career level, 0..9.
    static int Level();
    // Cash balance, 0 or more.
    static int Cash();
    // Steering choice 0..2.
    static int SteeringSelection();
    // Upgrade steps bought for the current vehicle, 0..DataStorage::maxUpgradeVersion.
    static int UpgradeVersion();
    // Whether vehicle index is owned ("Bus N" nonzero; vehicle 0 always).
    static bool Owned(int vehicle);
    // Volumes 0..1.
    static float MusicVolume();
    static float SoundVolume();

    // Forgets which bad values were logged (a fresh launch).
    static void ResetStatics();

private:
    static int Clamp(const std::string& key, int value, int lo, int hi);
    static float Clamp(const std::string& key, float value, float lo, float hi);
};

}  // namespace game
