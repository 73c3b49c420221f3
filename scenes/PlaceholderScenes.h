#pragma once
// Builders for the scenes before gameplay (0 start-up to 5 loading) until their screens exist: each shows
// its name and a "Continue" button along the scene flow (vehicle selection goes on to level selection in
// career mode and to loading in free mode); the loading screen goes on to gameplay by itself.

namespace game {

class PlaceholderScenes {
public:
    // Registers the builders of scenes 0 to 5 with SceneManager (later registrations replace them).
    static void Register();
    // Builds placeholder scene index into the active scene now.
    static void Build(int index);
};

}  // namespace game
