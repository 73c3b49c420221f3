/*
 * Loads a folder's clip library on first request and returns a pointer to the cached copy, or null
 * if there is no clips.json or loading throws.
 */
#include "scenes/SceneSounds.h"

#include <filesystem>
#include <map>

#include "platform/audio/AudioClipLibrary.h"
#include "platform/core/Debug.h"

namespace game {

const platform::AudioClipLibrary* SceneSounds::Library(const std::string& folder) {
    if (folder.empty() || !std::filesystem::exists(std::filesystem::path(folder) / "clips.json")) return nullptr;
    // Map entries stay in place as others are added, so pointers given out earlier remain valid.
    static std::map<std::string, platform::AudioClipLibrary> loaded;
    auto it = loaded.find(folder);
    if (it == loaded.end()) {
        try {
            it = loaded.emplace(folder, platform::AudioClipLibrary::LoadFolder(folder)).first;
        } catch (const std::exception& e) {
            platform::Debug::LogWarning(std::string("sounds: ") + e.what() + "; playing silence");
            return nullptr;
        }
    }
    return &it->second;
}

}  // namespace game
