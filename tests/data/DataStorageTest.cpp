/*
 * Checks the static DataStorage calls against the key-value store beneath them, writing through
 * one side and reading through the other. Two kinds of state are told apart: values kept under a
 * key, and run fields that ResetProcessState puts back. The fixture makes a template that Launch
 * turns into the store object, and creating that object writes the launch defaults. Tests that
 * imitate a restart must make the template again before they launch. The parameterised suites run
 * one body over a table of keys and function pointers.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "TestSupport.h"
#include "data/DataStorage.h"
#include "data/ProcessReset.h"
#include "platform/core/Core.h"
#include "platform/settings/KeyValueStore.h"

using namespace platform;

namespace game {
namespace {

// Asks for the current store on each call, so a test that has opened another store never reads
// through a stale reference.
KeyValueStore& Store() {
    return KeyValueStore::Current();
}

// What the main menu does once per run: copy the store's template into the scene.
DataStorage* Launch(GameObject* storeTemplate) {
    // The tests read the defaults straight after this call with no tick between, so creating the
    // object must already have written them.
    return Instantiate(storeTemplate)->GetComponent<DataStorage>();
}

class DataStorageTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        MakeTemplate();
    }
    // The main menu's template; a scene load or a fresh launch takes it away.
    void MakeTemplate() {
        storeTemplate = GameObject::CreateTemplate("DataStorage");
        storeTemplate->AddComponent<DataStorage>();
    }
    // Valid only until a process reset or a scene load; call MakeTemplate again before the next
    // Launch.
    GameObject* storeTemplate = nullptr;
};

TEST_F(DataStorageTest, FirstLaunchWritesDefaultsAndLeavesTheRestUnset) {
    DataStorage* store = Launch(storeTemplate);

    EXPECT_EQ(DataStorage::instance.get(), store);
    EXPECT_EQ(DataStorage::Level(), 0);
    EXPECT_EQ(DataStorage::Cash(), 0);
    EXPECT_FLOAT_EQ(DataStorage::SoundVolume(), 0.5f);
    EXPECT_FLOAT_EQ(DataStorage::MusicVolume(), 0.5f);
    EXPECT_EQ(DataStorage::SteeringSelection(), 0);
    // SteeringSelection reads 0 whether the key is missing or holds 0, so only HasKey shows that
    // the launch wrote it. DrivingInput below is the opposite case and stays unset.
    EXPECT_TRUE(Store().HasKey("SteeringInput"));
    EXPECT_EQ(DataStorage::VehicleStatus(0), 1);
    EXPECT_EQ(DataStorage::VehicleStatus(1), 0);
    EXPECT_FALSE(Store().HasKey("DrivingInput"));
    EXPECT_FALSE(DataStorage::FreeMode());
    EXPECT_FALSE(DataStorage::HasSteering());
    EXPECT_FALSE(DataStorage::HasTilt());
    EXPECT_FALSE(DataStorage::HasMap());
    EXPECT_TRUE(DataStorage::ShouldUpgrade());
}

// Each field is first given a value that differs from its starting one, so a field left out of the
// reset shows up. A new run field needs a line in both halves.
TEST_F(DataStorageTest, FreshLaunchPutsEveryRunFieldBack) {
    Launch(storeTemplate);
    DataStorage::current_level = 7;
    DataStorage::bonus_level = 2;
    DataStorage::current_mode = 1;
    DataStorage::current_vehicle = 3;
    DataStorage::count_stop = 4;
    DataStorage::level_complete = true;
    DataStorage::current_level_cash = 1500;
    DataStorage::cashReward = 5;
    DataStorage::maxUpgradeVersion = 9;
    DataStorage::HasSteering(true);
    DataStorage::HasTilt(true);
    DataStorage::HasMap(true);
    DataStorage::HasFreeMode(true);

    ResetProcessState();

    EXPECT_EQ(DataStorage::instance.get(), nullptr);
    EXPECT_EQ(DataStorage::current_level, 0);
    // Not every field starts at zero: this one returns to -1, cashReward to 1000 and
    // maxUpgradeVersion to 4, so a reset that merely cleared everything would fail.
    EXPECT_EQ(DataStorage::bonus_level, -1);
    EXPECT_EQ(DataStorage::current_mode, 0);
    EXPECT_EQ(DataStorage::current_vehicle, 0);
    EXPECT_EQ(DataStorage::count_stop, 0);
    EXPECT_FALSE(DataStorage::level_complete);
    EXPECT_EQ(DataStorage::current_level_cash, 0);
    EXPECT_EQ(DataStorage::cashReward, 1000);
    EXPECT_EQ(DataStorage::maxUpgradeVersion, 4);
    EXPECT_FALSE(DataStorage::HasSteering());
    EXPECT_FALSE(DataStorage::HasTilt());
    EXPECT_FALSE(DataStorage::HasMap());
    EXPECT_FALSE(DataStorage::HasFreeMode());
}

TEST_F(DataStorageTest, RestartKeepsChoicesButPutsVolumesAndSteeringBack) {
    const auto file = TempDir() / "settings.db";
    KeyValueStore::Open(file);
    Launch(storeTemplate);
    DataStorage::MusicVolume(0.2f);
    DataStorage::SoundVolume(0.1f);
    DataStorage::SteeringSelection(2);
    DataStorage::DrivingSelection(1);
    DataStorage::Level(4);
    // Set to 0 so that the 1 expected after the restart can only come from the launch writing its
    // default again.
    DataStorage::VehicleStatus(0, 0);
    DataStorage::HasFreeMode(true);
    ASSERT_TRUE(DataStorage::HasFreeMode());

    // The app closes and starts again on the same file.
    KeyValueStore::UseInstance(nullptr);
    // Swapping the store alone would leave the run fields standing, and HasFreeMode would still be
    // true at the end.
    ResetProcessState();
    // Fatal, so a failed reopening is reported here and not as a lost level or driving choice
    // further down.
    ASSERT_TRUE(KeyValueStore::Open(file).IsPersistent());
    MakeTemplate();
    Launch(storeTemplate);

    EXPECT_FLOAT_EQ(DataStorage::MusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(DataStorage::SoundVolume(), 0.5f);
    EXPECT_EQ(DataStorage::SteeringSelection(), 0);
    EXPECT_EQ(DataStorage::VehicleStatus(0), 1);
    EXPECT_EQ(DataStorage::DrivingSelection(), 1);
    EXPECT_EQ(DataStorage::Level(), 4);
    // Only the run flag was set and the FreeMode key was never written, so nothing in the file
    // brings it back.
    EXPECT_FALSE(DataStorage::HasFreeMode());
}

// The volume and steering values differ from the launch defaults, which shows that the duplicate
// leaves without writing those defaults over the player's settings.
TEST_F(DataStorageTest, SecondStoreObjectRemovesItselfAndKeepsTheFirst) {
    DataStorage* first = Launch(storeTemplate);
    DataStorage::MusicVolume(0.2f);
    DataStorage::SteeringSelection(2);

    DataStorage* second = Launch(storeTemplate);
    // Taken before the tick because the raw pointer must not be used once the object is gone,
    // while the Ref reads as null.
    Ref<GameObject> secondObject = second->gameObject();
    Engine::Tick(0.02f);

    EXPECT_TRUE(Debug::Contains("Destroy duplicate instance"));
    EXPECT_EQ(secondObject.get(), nullptr);
    EXPECT_EQ(DataStorage::instance.get(), first);
    EXPECT_FLOAT_EQ(DataStorage::MusicVolume(), 0.2f);
    EXPECT_EQ(DataStorage::SteeringSelection(), 2);
}

TEST_F(DataStorageTest, StoreObjectSurvivesSceneLoadsAndADestroyedOneIsReplaced) {
    DataStorage* first = Launch(storeTemplate);
    SceneManager::LoadSceneImmediate(2);
    EXPECT_EQ(DataStorage::instance.get(), first);
    MakeTemplate();

    Destroy(first->gameObject());
    Engine::Tick(0.02f);
    ASSERT_EQ(DataStorage::instance.get(), nullptr);

    // Written while no store object exists, so the 0.5 read later proves that the replacement ran
    // the full launch and wrote its defaults.
    DataStorage::MusicVolume(0.2f);
    DataStorage* next = Launch(storeTemplate);
    EXPECT_EQ(DataStorage::instance.get(), next);
    EXPECT_FALSE(Debug::Contains("Destroy duplicate instance"));
    EXPECT_FLOAT_EQ(DataStorage::MusicVolume(), 0.5f);
}

// The template exists but is never launched. The missing Sound key shows that defaults come from
// the launch and not from the first access.
TEST_F(DataStorageTest, OperationsWorkWithoutAStoreObject) {
    DataStorage::Cash(250);
    EXPECT_EQ(DataStorage::Cash(), 250);
    EXPECT_EQ(DataStorage::instance.get(), nullptr);
    EXPECT_FALSE(Store().HasKey("Sound"));
}

// Names each case after its key.
template <class Case>
std::string KeyName(const ::testing::TestParamInfo<Case>& info) {
    // GoogleTest accepts only letters, digits and underscores in case names and needs them unique
    // within the suite. A key with a space, such as "Bus 2", could not be used here.
    return info.param.key;
}

// The setter and getter share one name in DataStorage; the pointer types of these members pick the
// right overload in the table below.
struct IntKeyCase {
    const char* key;
    void (*set)(int);
    int (*get)();
};
// GoogleTest finds this by its argument type and prints the key instead of the raw bytes of the
// struct.
void PrintTo(const IntKeyCase& c, std::ostream* os) {
    *os << c.key;
}

class DataStorageIntKeys : public GameTest, public ::testing::WithParamInterface<IntKeyCase> {};

// Each getter reads the store afresh, so a value written behind its back is seen at once.
TEST_P(DataStorageIntKeys, WritesAndReadsItsKey) {
    const IntKeyCase& c = GetParam();
    // The value has to suit every key in the table: Level ignores anything above nine, so 7 works
    // where 10 would not.
    c.set(7);
    EXPECT_EQ(Store().GetInt(c.key), 7);
    Store().SetInt(c.key, 3);
    EXPECT_EQ(c.get(), 3);
}

INSTANTIATE_TEST_SUITE_P(Keys, DataStorageIntKeys,
                         ::testing::Values(IntKeyCase{"SteeringInput", DataStorage::SteeringSelection,
                                                      DataStorage::SteeringSelection},
                                           IntKeyCase{"DrivingInput", DataStorage::DrivingSelection,
                                                      DataStorage::DrivingSelection},
                                           IntKeyCase{"Level", DataStorage::Level, DataStorage::Level},
                                           IntKeyCase{"Rate_Us", DataStorage::Rating, DataStorage::Rating},
                                           IntKeyCase{"XP", DataStorage::ExperiencePoints,
                                                      DataStorage::ExperiencePoints},
                                           IntKeyCase{"Cash", DataStorage::Cash, DataStorage::Cash}),
                         KeyName<IntKeyCase>);

TEST_F(DataStorageTest, VolumesAreFloatKeys) {
    DataStorage::SoundVolume(0.25f);
    DataStorage::MusicVolume(0.75f);
    EXPECT_FLOAT_EQ(Store().GetFloat("Sound"), 0.25f);
    EXPECT_FLOAT_EQ(Store().GetFloat("Music"), 0.75f);
    EXPECT_EQ(Store().GetInt("Sound"), 0);
}

// Too high a level is dropped, not clamped: after 3, writing 10 leaves 3 and not 9. Nine itself is
// still accepted.
TEST_F(DataStorageTest, LevelAboveNineIsIgnored) {
    DataStorage::Level(3);
    DataStorage::Level(10);
    EXPECT_EQ(DataStorage::Level(), 3);
    DataStorage::Level(9);
    EXPECT_EQ(DataStorage::Level(), 9);
}

// The two families of keys are spelt differently, "Bus 2" with a space and "UpgradeVersion2"
// without, and saved data depends on both. UpgradeVersion takes no index and uses current_vehicle.
TEST_F(DataStorageTest, PerVehicleKeysAppendTheIndex) {
    DataStorage::VehicleStatus(2, 1);
    DataStorage::VehicleStatus(12, 1);
    EXPECT_EQ(Store().GetInt("Bus 2"), 1);
    EXPECT_EQ(Store().GetInt("Bus 12"), 1);
    EXPECT_EQ(DataStorage::VehicleStatus(2), 1);
    EXPECT_EQ(DataStorage::VehicleStatus(3), 0);

    DataStorage::current_vehicle = 2;
    DataStorage::UpgradeVersion(3);
    EXPECT_EQ(Store().GetInt("UpgradeVersion2"), 3);
    EXPECT_FALSE(Store().HasKey("UpgradeVersion 2"));
}

// An upgrade is due while the selected vehicle's version is below maxUpgradeVersion, which starts
// at 4: version 3 gives true and 4 gives false. Vehicle 1 has no key yet, reads as 0 and so is
// due.
TEST_F(DataStorageTest, ShouldUpgradeFollowsTheSelectedVehicle) {
    DataStorage::current_vehicle = 2;
    Store().SetInt("UpgradeVersion2", 3);
    EXPECT_EQ(DataStorage::UpgradeVersion(), 3);
    EXPECT_TRUE(DataStorage::ShouldUpgrade());
    Store().SetInt("UpgradeVersion2", 4);
    EXPECT_FALSE(DataStorage::ShouldUpgrade());

    DataStorage::current_vehicle = 1;
    EXPECT_EQ(DataStorage::UpgradeVersion(), 0);
    EXPECT_TRUE(DataStorage::ShouldUpgrade());
    DataStorage::UpgradeVersion(4);
    EXPECT_EQ(Store().GetInt("UpgradeVersion1"), 4);
    EXPECT_EQ(Store().GetInt("UpgradeVersion2"), 4);
    EXPECT_FALSE(DataStorage::ShouldUpgrade());
}

// The first pair of functions works on the stored key, the second on the run flag, whose getter
// also answers true while the key is set.
struct UnlockCase {
    const char* key;
    bool (*persisted)();
    void (*persist)(bool);
    bool (*has)();
    void (*setHas)(bool);
};
void PrintTo(const UnlockCase& c, std::ostream* os) {
    *os << c.key;
}

class DataStorageUnlocks : public GameTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(DataStorageUnlocks, PersistedUnlockWritesOneOrZero) {
    const UnlockCase& c = GetParam();
    c.persist(true);
    EXPECT_EQ(Store().GetInt(c.key), 1);
    c.persist(false);
    EXPECT_EQ(Store().GetInt(c.key), 0);
    // Writes use only 0 and 1, but reading accepts 5 as unlocked too.
    Store().SetInt(c.key, 5);
    EXPECT_TRUE(c.persisted());
}

TEST_P(DataStorageUnlocks, RunFlagAloneLastsUntilCleared) {
    const UnlockCase& c = GetParam();
    c.setHas(true);
    EXPECT_TRUE(c.has());
    EXPECT_FALSE(Store().HasKey(c.key));
    c.setHas(false);
    EXPECT_FALSE(c.has());
}

TEST_P(DataStorageUnlocks, PersistedUnlockKeepsTheRunFlagSet) {
    const UnlockCase& c = GetParam();
    Store().SetInt(c.key, 1);
    EXPECT_TRUE(c.has());
    // Clearing the run flag has no visible effect while the key holds 1. With no key set, as in
    // the test above, the same call does clear it.
    c.setHas(false);
    EXPECT_TRUE(c.has());

    // Once seen, the run flag outlives the persisted unlock until the app closes.
    Store().SetInt(c.key, 0);
    EXPECT_TRUE(c.has());
    // The key is already 0 here; with it still at 1, has() would be true again after the reset.
    ResetProcessState();
    EXPECT_FALSE(c.has());
}

// FreeMode names its stored pair plainly, without the Unlock prefix of the other two. No name
// function is given, so these cases are numbered.
INSTANTIATE_TEST_SUITE_P(
    Unlocks, DataStorageUnlocks,
    ::testing::Values(UnlockCase{"Steering", DataStorage::UnlockSteering, DataStorage::UnlockSteering,
                                 DataStorage::HasSteering, DataStorage::HasSteering},
                      UnlockCase{"Tilt", DataStorage::UnlockTilt, DataStorage::UnlockTilt,
                                 DataStorage::HasTilt, DataStorage::HasTilt},
                      UnlockCase{"FreeMode", DataStorage::FreeMode, DataStorage::FreeMode,
                                 DataStorage::HasFreeMode, DataStorage::HasFreeMode}));

// HasMap is tested apart from the table because the table's cases need a stored key.
TEST_F(DataStorageTest, MapIsARunFlagOnly) {
    DataStorage::HasMap(true);
    EXPECT_TRUE(DataStorage::HasMap());
    ResetProcessState();
    EXPECT_FALSE(DataStorage::HasMap());
}

}  // namespace
}  // namespace game
