#pragma once
// The base fixture of the game's tests: every test starts as a fresh launch with an empty settings store.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "data/ProcessReset.h"
#include "platform/settings/KeyValueStore.h"

namespace game {

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::KeyValueStore::ResetForTests();
        ResetProcessState();
    }
    void TearDown() override {
        // Closes any file store a test opened before its folder goes.
        platform::KeyValueStore::ResetForTests();
        std::error_code ignored;
        if (!tempDir_.empty()) std::filesystem::remove_all(tempDir_, ignored);
    }

    // A folder of this test's own, removed after the test.
    const std::filesystem::path& TempDir() {
        if (tempDir_.empty()) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            // The process id keeps runs of several build trees at once apart.
            std::string leaf = std::string("citybus-") + std::to_string(::getpid()) + "-" +
                               info->test_suite_name() + "-" + info->name();
            std::replace(leaf.begin(), leaf.end(), '/', '_');
            tempDir_ = std::filesystem::path(::testing::TempDir()) / leaf;
            std::filesystem::remove_all(tempDir_);
            std::filesystem::create_directories(tempDir_);
        }
        return tempDir_;
    }

private:
    std::filesystem::path tempDir_;
};

}  // namespace game
