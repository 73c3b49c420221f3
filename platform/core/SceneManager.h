#pragma once
// Scenes by build index. Each index has a builder that creates the scene's objects. Loading replaces every
// object except those kept with DontDestroyOnLoad. A load requested during a frame happens at the end of
// that frame; a background load advances over a few frames (progress 0..0.9), then switches once
// allowSceneActivation is set, and reports done.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"

namespace platform {

struct Scene {
    int buildIndex = -1;
    std::string name;
    int handle = 0;
    bool isValid() const { return buildIndex >= 0; }
};

enum class LoadSceneMode { Single };

class AsyncOperation {
public:
    // 0..0.9 while loading, 1 once done.
    float progress = 0.0f;
    bool isDone = false;
    // While false the load stops at 0.9 and waits.
    bool allowSceneActivation = true;
    Event<AsyncOperation&> completed;
    int buildIndex = -1;
};

class SceneManager {
public:
    // The game's build list: "Splash", "MainMenu", "ModeSelection", "VehicleSelection", "LevelSelection",
    // "Loading", "Gameplay".
    static const std::vector<std::string>& BuildList();
    static int sceneCountInBuildSettings();
    // The function that creates the objects of a scene index. The process-lifetime reset forgets them all,
    // so register builders after it.
    static void SetBuilder(int buildIndex, std::function<void()> build);
    // Loads at the end of the current frame. An index outside the list is refused with a log line.
    static void LoadScene(int buildIndex);
    // Loads now; for the program's start and for tests outside a frame.
    static void LoadSceneImmediate(int buildIndex);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    static Scene GetActiveScene();
    // Fires once per load, after the new scene's Awake and OnEnable and before its Start.
    static Event<Scene, LoadSceneMode> sceneLoaded;
    // Frames a background load takes to reach 0.9.
    static constexpr int kBackgroundLoadFrames = 5;

    // Called by the frame loop.
    static void EndOfFrame();
    static void Reset();
};

}  // namespace platform
