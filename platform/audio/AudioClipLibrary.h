#pragma once
// The game's clips by name: every .wav file of one folder (the sounds generated at build time), each named
// after its file without the extension.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace platform {

class AudioClipLibrary {
public:
    AudioClipLibrary() = default;
    // Loads every *.wav in folder (not its subfolders). Throws std::runtime_error naming the folder when it
    // is missing, or naming the file when one cannot be loaded (see AudioClip::Load).
    static AudioClipLibrary LoadFolder(const std::filesystem::path& folder);

    // The clip called name. Throws std::out_of_range naming the clip and the folder when there is none.
    AudioClipPtr Get(std::string_view name) const;
    // The clip called name, or null.
    AudioClipPtr Find(std::string_view name) const;
    // Adds or replaces a clip under its own name.
    void Add(AudioClipPtr clip);
    // Every clip name, sorted.
    std::vector<std::string> Names() const;
    int size() const { return static_cast<int>(clips_.size()); }
    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
    std::map<std::string, AudioClipPtr, std::less<>> clips_;
};

}  // namespace platform
