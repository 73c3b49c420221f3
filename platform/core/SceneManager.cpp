/*
 * Turns requests to change scene into one switch that destroys the old scene's objects, runs the
 * builder registered for the new index and then fires sceneLoaded. LoadScene and LoadSceneAsync
 * just record the request in the shared state g; EndOfFrame acts on it after the frame's
 * callbacks, while LoadSceneImmediate switches at once. An index without a builder still switches,
 * but creates nothing.
 */
#include "platform/core/SceneManager.h"

#include <map>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/World.h"

namespace platform {

namespace {
const std::vector<std::string> kBuildList = {"Splash",         "MainMenu", "ModeSelection", "VehicleSelection",
                                             "LevelSelection", "Loading",  "Gameplay"};
struct State {
    std::map<int, std::function<void()>> builders;
    Scene active;
    int nextHandle = 1;
    // -1 means no load is waiting; a later LoadScene in the same frame overwrites an earlier one.
    int pendingLoad = -1;
    std::shared_ptr<AsyncOperation> async;
    int asyncFrames = 0;
};
State g;

bool ValidIndex(int i) { return i >= 0 && i < static_cast<int>(kBuildList.size()); }

void DoLoad(int index) {
    World& w = World::Get();
    w.ProcessDestroys();
    w.UnloadSceneObjects();
    g.active = Scene{index, kBuildList[static_cast<std::size_t>(index)], g.nextHandle++};
    // Must be set before the builder runs, because World::NewObject stamps this handle on the
    // objects it creates.
    w.activeSceneHandle = g.active.handle;
    {
        // Delays Awake and OnEnable until the builder has made the whole scene; the inner block
        // ends the hold before sceneLoaded fires.
        ActivationHold hold;
        if (auto it = g.builders.find(index); it != g.builders.end() && it->second) it->second();
    }
    SceneManager::sceneLoaded.Invoke(g.active, LoadSceneMode::Single);
}
}  // namespace

Event<Scene, LoadSceneMode> SceneManager::sceneLoaded;

const std::vector<std::string>& SceneManager::BuildList() { return kBuildList; }
int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(kBuildList.size()); }

void SceneManager::SetBuilder(int buildIndex, std::function<void()> build) { g.builders[buildIndex] = std::move(build); }

void SceneManager::LoadScene(int buildIndex) {
    if (!ValidIndex(buildIndex)) {
        Debug::LogError("Scene with build index " + std::to_string(buildIndex) + " is not in the build list");
        return;
    }
    g.pendingLoad = buildIndex;
}

void SceneManager::LoadSceneImmediate(int buildIndex) {
    if (!ValidIndex(buildIndex)) {
        Debug::LogError("Scene with build index " + std::to_string(buildIndex) + " is not in the build list");
        return;
    }
    g.pendingLoad = -1;
    DoLoad(buildIndex);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncOperation>();
    op->buildIndex = buildIndex;
    if (!ValidIndex(buildIndex)) {
        Debug::LogError("Scene with build index " + std::to_string(buildIndex) + " is not in the build list");
        return op;
    }
    g.async = op;
    g.asyncFrames = 0;
    return op;
}

Scene SceneManager::GetActiveScene() { return g.active; }

void SceneManager::EndOfFrame() {
    if (g.async) {
        auto op = g.async;
        // With five frames progress goes 0.18, 0.36 and on to 0.9, so the switch comes on the
        // sixth call at the earliest.
        if (g.asyncFrames < kBackgroundLoadFrames) {
            ++g.asyncFrames;
            op->progress = 0.9f * static_cast<float>(g.asyncFrames) / static_cast<float>(kBackgroundLoadFrames);
        } else if (op->allowSceneActivation) {
            // Cleared before DoLoad so that a background load requested by a builder or handler is
            // kept.
            g.async.reset();
            DoLoad(op->buildIndex);
            op->progress = 1.0f;
            op->isDone = true;
            op->completed.Invoke(*op);
            // A waiting LoadScene is left for the next call, so one call switches scene at most
            // once.
            return;
        }
    }
    if (g.pendingLoad >= 0) {
        int index = g.pendingLoad;
        g.pendingLoad = -1;
        DoLoad(index);
    }
}

void SceneManager::Reset() {
    g.active = Scene{};
    g.pendingLoad = -1;
    g.async.reset();
    g.asyncFrames = 0;
    g.nextHandle = 1;
    sceneLoaded.Clear();
    // A fresh launch forgets the builders too: the program registers them after the reset, and a test's
    // builder must not outlive the test that made it.
    g.builders.clear();
}

}  // namespace platform
