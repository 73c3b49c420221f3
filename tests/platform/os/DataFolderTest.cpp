/*
 * Checks that the data folder follows the store that is currently open: empty for one in memory,
 * otherwise the folder part of its file path.
 */
#include "platform/os/DataFolder.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/settings/KeyValueStore.h"

namespace fs = std::filesystem;
using platform::DataFolder;
using platform::KeyValueStore;

namespace {

class DataFolderTest : public game::GameTest {};

TEST_F(DataFolderTest, IsTheStoresFolderAndTheCurrentOneForABareFileName) {
    EXPECT_TRUE(DataFolder::Path().empty()) << "an in-memory store has no data folder";

    KeyValueStore::Open(TempDir() / "saves" / "s.db");
    EXPECT_EQ(DataFolder::Path(), TempDir() / "saves");

    // The working directory belongs to the whole process, so results are copied and the directory
    // restored before anything is checked.
    const fs::path before = fs::current_path();
    fs::current_path(TempDir());
    KeyValueStore::Open("ok.db");
    const fs::path bare = DataFolder::Path();
    const bool persistent = KeyValueStore::Current().IsPersistent();
    KeyValueStore::ResetForTests();
    fs::current_path(before);
    EXPECT_TRUE(persistent);
    EXPECT_EQ(bare, fs::path("."));
}

}  // namespace
