#pragma once
// The game's persistent data folder and the file operations the game needs in it. The folder is the one the
// settings store lives in (see KeyValueStore::ResolvePath), unless one is set; a run whose store is kept in
// memory has no data folder, and the operations that need one report it.
//
// Every call names its file with a full path; nothing here interprets a path or runs a command.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

class DataFolder {
public:
    // The data folder: the one set, else the folder of the current settings file ("." for a bare
    // file name); empty when neither.
    static std::filesystem::path Path();
    // Uses folder from now on (tests, a portable run); an empty path goes back to the store's folder.
    static void SetPath(std::filesystem::path folder);

    static bool Exists(const std::filesystem::path& file);
    static bool IsFile(const std::filesystem::path& file);
    // Makes the folder and its parents; true when it exists afterwards.
    static bool CreateFolder(const std::filesystem::path& folder, std::string* error = nullptr);
    // Removes a file or a folder with everything in it; true when nothing is left.
    static bool RemoveAll(const std::filesystem::path& path, std::string* error = nullptr);
    // Names (without folder) of the regular files directly in folder, sorted so every run lists them alike.
    static std::vector<std::string> ListFiles(const std::filesystem::path& folder);
    // The whole file, or false with the reason.
    static bool ReadAll(const std::filesystem::path& file, std::vector<std::uint8_t>& bytes,
                        std::string* error = nullptr);

    // Back to a fresh launch: no folder set.
    static void Reset();
};

}  // namespace platform
