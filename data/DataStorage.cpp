/*
 * Static accessors translate each setting into a key of the current settings store, while the run
 * state lives in static fields. The unlock queries join the two: a persisted unlock or a run-only
 * flag is enough. Setters only hand values to the store; Save makes them durable, and the one live
 * scene object calls it whenever a scene has loaded.
 */
#include "data/DataStorage.h"

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/settings/KeyValueStore.h"

namespace game {

namespace {

// Fetched on each call, so no reference to a particular store is held here.
platform::KeyValueStore& Store() {
    return platform::KeyValueStore::Current();
}

constexpr int kLastCareerLevel = 9;

}  // namespace

void DataStorage::SoundVolume(float volume) {
    Store().SetFloat("Sound", volume);
}
float DataStorage::SoundVolume() {
    return Store().GetFloat("Sound");
}

void DataStorage::MusicVolume(float volume) {
    Store().SetFloat("Music", volume);
}
float DataStorage::MusicVolume() {
    return Store().GetFloat("Music");
}

void DataStorage::SteeringSelection(int selection) {
    Store().SetInt("SteeringInput", selection);
}
int DataStorage::SteeringSelection() {
    return Store().GetInt("SteeringInput");
}

void DataStorage::DrivingSelection(int selection) {
    Store().SetInt("DrivingInput", selection);
}
int DataStorage::DrivingSelection() {
    return Store().GetInt("DrivingInput");
}

// A level above 9 is dropped, not clamped: Level(10) after level 9 leaves 9 stored. A lower level
// does overwrite a higher one, so the caller must compare first if progress is not to go back.
void DataStorage::Level(int level) {
    if (level <= kLastCareerLevel) Store().SetInt("Level", level);
}
int DataStorage::Level() {
    return Store().GetInt("Level");
}

void DataStorage::Rating(int rating) {
    Store().SetInt("Rate_Us", rating);
}
int DataStorage::Rating() {
    return Store().GetInt("Rate_Us");
}

void DataStorage::ExperiencePoints(int xp) {
    Store().SetInt("XP", xp);
}
int DataStorage::ExperiencePoints() {
    return Store().GetInt("XP");
}

void DataStorage::Cash(int cash) {
    Store().SetInt("Cash", cash);
}
int DataStorage::Cash() {
    return Store().GetInt("Cash");
}

// Adds no separator, which is why "Bus " carries its own space while "UpgradeVersion" and 2 give
// "UpgradeVersion2". Saved values are found by these exact strings, so changing a prefix loses
// them.
std::string DataStorage::VehicleKey(const std::string& prefix, int index) {
    return prefix + std::to_string(index);
}

void DataStorage::VehicleStatus(int car_number, int value) {
    Store().SetInt(VehicleKey("Bus ", car_number), value);
}
int DataStorage::VehicleStatus(int car_number) {
    return Store().GetInt(VehicleKey("Bus ", car_number));
}

// Both overloads follow current_vehicle, so it must be set to the intended vehicle before either
// is called.
int DataStorage::UpgradeVersion() {
    return Store().GetInt(VehicleKey("UpgradeVersion", current_vehicle));
}
void DataStorage::UpgradeVersion(int version) {
    Store().SetInt(VehicleKey("UpgradeVersion", current_vehicle), version);
}

// With the limit at 4, stored versions 0 to 3 return true and 4 returns false.
bool DataStorage::ShouldUpgrade() {
    return UpgradeVersion() < maxUpgradeVersion;
}

bool DataStorage::FreeMode() {
    return Store().GetInt("FreeMode") != 0;
}
void DataStorage::FreeMode(bool unlocked) {
    Store().SetInt("FreeMode", unlocked ? 1 : 0);
}

// Reading has a side effect: a persisted unlock is copied into the run flag. Clearing only the
// persisted value afterwards therefore still returns true, and clearing only the run flag is
// undone by the next read.
bool DataStorage::HasFreeMode() {
    if (FreeMode()) freeMode = true;
    return freeMode;
}
void DataStorage::HasFreeMode(bool unlocked) {
    freeMode = unlocked;
}

bool DataStorage::UnlockSteering() {
    return Store().GetInt("Steering") != 0;
}
void DataStorage::UnlockSteering(bool unlocked) {
    Store().SetInt("Steering", unlocked ? 1 : 0);
}

// Latches like HasFreeMode, from the "Steering" key.
bool DataStorage::HasSteering() {
    if (UnlockSteering()) steering = true;
    return steering;
}
void DataStorage::HasSteering(bool unlocked) {
    steering = unlocked;
}

bool DataStorage::UnlockTilt() {
    return Store().GetInt("Tilt") != 0;
}
void DataStorage::UnlockTilt(bool unlocked) {
    Store().SetInt("Tilt", unlocked ? 1 : 0);
}

bool DataStorage::HasTilt() {
    if (UnlockTilt()) tilt = true;
    return tilt;
}
void DataStorage::HasTilt(bool unlocked) {
    tilt = unlocked;
}

// No stored key backs this flag, so it changes only through the setter and ResetStatics.
bool DataStorage::HasMap() {
    return map;
}
void DataStorage::HasMap(bool unlocked) {
    map = unlocked;
}

// Leaves the store untouched. These values repeat the initialisers in the header, so the two must
// be changed together.
void DataStorage::ResetStatics() {
    instance.reset();
    current_level = 0;
    bonus_level = -1;
    current_mode = 0;
    current_vehicle = 0;
    count_stop = 0;
    level_complete = false;
    current_level_cash = 0;
    cashReward = 1000;
    maxUpgradeVersion = 4;
    steering = false;
    tilt = false;
    map = false;
    freeMode = false;
}

void DataStorage::Awake() {
    // A duplicate leaves before subscribing or writing the launch defaults, so its subscribed_
    // stays false and volumes changed since launch are kept.
    if (instance && instance.get() != this) {
        platform::Debug::Log("Destroy duplicate instance");
        platform::Destroy(gameObject());
        return;
    }
    instance = this;
    platform::DontDestroyOnLoad(gameObject());
    platform::SceneManager::sceneLoaded.Subscribe(this, &DataStorage::OnSceneLoaded);
    subscribed_ = true;
    // Written at every launch on purpose: volumes and steering always start from these, vehicle 0 is always
    // owned.
    SoundVolume(0.5f);
    MusicVolume(0.5f);
    VehicleStatus(0, 1);
    SteeringSelection(0);
}

// Only the object that subscribed unsubscribes; clearing the flag makes a repeated call do
// nothing.
void DataStorage::OnDestroy() {
    if (subscribed_) platform::SceneManager::sceneLoaded.Unsubscribe(this, &DataStorage::OnSceneLoaded);
    subscribed_ = false;
}

// The scene and mode do not matter: any load triggers a save.
void DataStorage::OnSceneLoaded(platform::Scene, platform::LoadSceneMode) {
    Save();
}

void DataStorage::Save() {
    Store().Save();
}

}  // namespace game
