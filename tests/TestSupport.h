#pragma once
// The base fixture of the game's tests: every test starts as a fresh launch with an empty settings store.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "data/ProcessReset.h"
#include "loaders/GameContent.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/os/SystemBrowser.h"
#include "platform/settings/KeyValueStore.h"

namespace game {

// The content folder the game ships, loaded once for every test that builds a real scene from it.
inline const GameContent& ShippedContent() {
    static const GameContent content = GameContent::Load(GameContent::DefaultDirectory());
    return content;
}

// Steps frames of frameSeconds until done() holds after one of them, for at most seconds of simulated time;
// the simulated seconds taken, or -1 when done() never held.
inline float StepUntil(const std::function<bool()>& done, float seconds, float frameSeconds) {
    const double start = platform::Time::timeAsDouble();
    while (platform::Time::timeAsDouble() - start < seconds) {
        platform::Engine::Tick(frameSeconds);
        if (done()) return static_cast<float>(platform::Time::timeAsDouble() - start);
    }
    return -1.0f;
}

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::KeyValueStore::ResetForTests();
        ResetProcessState();
        // No test ever starts a browser: addresses are recorded instead.
        openedAddresses.clear();
        platform::SystemBrowser::SetOpener([this](const std::string& address) {
            openedAddresses.push_back(address);
            return true;
        });
    }
    void TearDown() override {
        // Closes any file store a test opened before its folder goes.
        platform::KeyValueStore::ResetForTests();
        platform::SystemBrowser::SetOpener([](const std::string&) { return true; });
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

    // Every address handed to the system browser during this test, in order.
    std::vector<std::string> openedAddresses;

private:
    std::filesystem::path tempDir_;
};

}  // namespace game
