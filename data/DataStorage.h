#pragma once
// The player's progress and settings, kept in the settings store between launches, and the run state the
// menus hand to the gameplay scene. Every operation is static and usable with or without a DataStorage
// object in the scene; the object only writes the launch defaults and survives scene loads.
//
// Getters read the store on every call (no caching), so a value written anywhere is seen everywhere.
// A key never written reads 0 / 0.0f, which the game relies on for "no progress yet".

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneManager.h"

namespace game {

class DataStorage : public platform::Component {
public:
    // ---- run state: lives until the app closes, never persisted ----

    // The single live store object; null before the first one wakes and once it is destroyed.
    static inline platform::Ref<DataStorage> instance;
    // Career level 0..9 being played; -1 while a bonus level is played.
    static inline int current_level = 0;
    // Bonus level 0..2 being played; -1 for a career level or free mode.
    static inline int bonus_level = -1;
    // 0 = career, 1 = free mode.
    static inline int current_mode = 0;
    // Index of the chosen vehicle; also picks the upgrade key.
    static inline int current_vehicle = 0;
    // Bus stops served in the current level.
    static inline int count_stop = 0;
    // The last stop of the current level has been served.
    static inline bool level_complete = false;
    // Cash earned in the current level.
    static inline int current_level_cash = 0;
    // Cash paid for the earn-cash rewarded video in the menus.
    static inline int cashReward = 1000;
    // Upgrade steps a vehicle can receive.
    static inline int maxUpgradeVersion = 4;

    // ---- persisted settings and progress ----

    // Sound-effects volume 0..1, key "Sound".
    static void SoundVolume(float volume);
    static float SoundVolume();
    // Music volume 0..1, key "Music".
    static void MusicVolume(float volume);
    static float MusicVolume();
    // Steering control (0 buttons, 1 tilt, 2 wheel), key "SteeringInput".
    static void SteeringSelection(int selection);
    static int SteeringSelection();
    // Driving control (1 gear lever, other = automatic), key "DrivingInput".
    static void DrivingSelection(int selection);
    static int DrivingSelection();
    // Highest unlocked career level, key "Level"; writes above 9 are ignored.
    static void Level(int level);
    static int Level();
    // 1 once the player pressed "Rate", key "Rate_Us".
    static void Rating(int rating);
    static int Rating();
    // XP of the current level, key "XP".
    static void ExperiencePoints(int xp);
    static int ExperiencePoints();
    // Cash balance, key "Cash"; callers do the arithmetic.
    static void Cash(int cash);
    static int Cash();
    // Ownership of vehicle car_number (1 = owned), key "Bus " + car_number.
    static void VehicleStatus(int car_number, int value);
    static int VehicleStatus(int car_number);
    // Upgrade steps bought for current_vehicle, key "UpgradeVersion" + current_vehicle.
    static int UpgradeVersion();
    static void UpgradeVersion(int version);
    // Whether current_vehicle can take another upgrade step.
    static bool ShouldUpgrade();
    // Free mode unlocked for good, key "FreeMode" (written as 1 / 0).
    static bool FreeMode();
    static void FreeMode(bool unlocked);
    // Free mode playable: unlocked for good, or unlocked for this run (the setter touches only the run flag).
    static bool HasFreeMode();
    static void HasFreeMode(bool unlocked);
    // Steering wheel unlocked for good, key "Steering" (written as 1 / 0).
    static bool UnlockSteering();
    static void UnlockSteering(bool unlocked);
    // Steering wheel usable: unlocked for good, or for this run (the setter touches only the run flag).
    static bool HasSteering();
    static void HasSteering(bool unlocked);
    // Tilt unlocked for good, key "Tilt" (written as 1 / 0).
    static bool UnlockTilt();
    static void UnlockTilt(bool unlocked);
    // Tilt usable: unlocked for good, or for this run (the setter touches only the run flag).
    static bool HasTilt();
    static void HasTilt(bool unlocked);
    // Minimap unlocked for this run only.
    static bool HasMap();
    static void HasMap(bool unlocked);

    // Back to the values of a fresh launch (every static above, and the run-only unlock flags).
    static void ResetStatics();

    // Makes every value written so far safe on the disk, against a power cut too, retrying any write that
    // failed. Called where a moment's wait is unnoticed: at each scene change (by the store object), at the
    // end of a level and when the game quits.
    static void Save();

    // A second store object removes itself; the first becomes instance, survives scene loads and writes
    // the launch defaults: "Sound" 0.5, "Music" 0.5, vehicle 0 owned, "SteeringInput" 0. It saves at every
    // scene change.
    void Awake() override;
    void OnDestroy() override;

private:
    void OnSceneLoaded(platform::Scene scene, platform::LoadSceneMode mode);
    bool subscribed_ = false;

    // The key of a per-vehicle value: prefix followed by the index in decimal ("Bus " + 2 = "Bus 2").
    static std::string VehicleKey(const std::string& prefix, int index);

    // Run-only unlocks: once a persisted unlock is seen they stay set until the app closes.
    static inline bool steering = false;
    static inline bool tilt = false;
    static inline bool map = false;
    static inline bool freeMode = false;
};

}  // namespace game
