#pragma once
// The generated clips of a folder, decoded once per run and shared by every scene that plays them (a
// restart or a menu visit reloads the scene, not the sounds).

#include <string>

namespace platform {
class AudioClipLibrary;
}

namespace game {

class SceneSounds {
public:
    // The clips of folder; null when the folder has none (tests, a tree built without sounds) or cannot be
    // read (with a log line).
    static const platform::AudioClipLibrary* Library(const std::string& folder);
};

}  // namespace game
