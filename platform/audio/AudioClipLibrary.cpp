/*
 * Collects a folder's WAV files into a map from clip name to shared clip. LoadFolder lists and
 * sorts the paths before loading, and Get builds on Find, turning a miss into an exception.
 */
#include "platform/audio/AudioClipLibrary.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <system_error>

namespace platform {

AudioClipLibrary AudioClipLibrary::LoadFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        throw std::runtime_error(folder.string() + ": no such folder of sound clips");
    std::vector<std::filesystem::path> files;
    // If the folder cannot be opened, ec is set and the loop has nothing to visit; the check after
    // it reports the error.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::string ext = entry.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (ext == ".wav" && !entry.is_directory()) files.push_back(entry.path());
    }
    if (ec) throw std::runtime_error(folder.string() + ": cannot be listed (" + ec.message() + ")");
    // Makes the load order predictable. With both a.WAV and a.wav present, a.wav sorts later and
    // replaces the other under the name "a".
    std::sort(files.begin(), files.end());

    AudioClipLibrary library;
    library.folder_ = folder;
    for (const auto& f : files) library.Add(AudioClip::Load(f));
    return library;
}

AudioClipPtr AudioClipLibrary::Find(std::string_view name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
}

AudioClipPtr AudioClipLibrary::Get(std::string_view name) const {
    if (AudioClipPtr clip = Find(name)) return clip;
    throw std::out_of_range("no sound clip named '" + std::string(name) + "' in " +
                            (folder_.empty() ? std::string("the clip library") : folder_.string()));
}

void AudioClipLibrary::Add(AudioClipPtr clip) {
    // A null clip is ignored, as it has no name to file it under.
    if (clip) clips_[clip->name()] = std::move(clip);
}

std::vector<std::string> AudioClipLibrary::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, clip] : clips_) names.push_back(name);
    return names;
}

}  // namespace platform
