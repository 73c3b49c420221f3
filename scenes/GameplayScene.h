#pragma once
// The gameplay scene (build index 6), built from the content: the city with its navigation mesh, every
// career and bonus level root, the start points, the seven vehicles (inactive; VehicleManager brings out the
// chosen one; only the buses this play can use are built in full), the follow camera, the HUD and its panels,
// the event system, and the object "EventHandling" with GameManager and its companions, every field filled
// from the scene and the content.

#include <memory>
#include <string>

#include "platform/core/Core.h"

namespace game {

struct GameContent;

struct GameplaySceneOptions {
    // Play the content's test level in place of career level 0.
    bool testLevel = false;
    // The generated sound folder; empty (or unreadable) gives silent clips.
    std::string soundsDirectory;
};

class GameplayScene {
public:
    static constexpr int kBuildIndex = 6;
    using Options = GameplaySceneOptions;

    // Makes SceneManager build the gameplay scene from content (kept alive by the builder).
    static void Register(std::shared_ptr<const GameContent> content, Options options = {});
    // Builds the scene into the active scene now (what the registered builder runs).
    static void Build(const GameContent& content, const Options& options = {});
};

}  // namespace game
