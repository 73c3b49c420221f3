#pragma once
// Internal to the navigation layer: baked meshes kept on disk, so a level's mesh is baked once per content
// version and later loaded. A file holds Detour's tile data as baked, keyed by a hash of the bake's sources,
// its settings and the baker's own version; it is named after the key, so changed content or settings
// simply miss. The file is read whole and checked (magic, version, key, sizes, checksum) before any tile is
// used: a damaged or foreign file is a miss with the reason, never a crash. Writes go to a temporary file
// renamed into place, so a reader never sees half a file.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/navigation/NavMeshBuildSettings.h"
#include "platform/navigation/NavMeshBuildSource.h"

class dtNavMesh;

namespace platform {

class NavMeshCache {
public:
    // The user's cache folder for meshes: $XDG_CACHE_HOME/citybus/navmesh, else ~/.cache/citybus/navmesh;
    // empty when neither is known.
    static std::filesystem::path DefaultDirectory();

    // The key of a bake: changes with any source, setting or baker version.
    static std::uint64_t Key(const std::vector<NavMeshBuildSource>& sources, const NavMeshBuildSettings& settings);
    // The file of a key inside directory.
    static std::filesystem::path FileFor(const std::filesystem::path& directory, std::uint64_t key);

    // The mesh stored in file for key (free with dtFreeNavMesh); nullptr when there is none, with *fault
    // saying what is wrong when the file exists but cannot be used.
    static dtNavMesh* Load(const std::filesystem::path& file, std::uint64_t key, std::string* fault);
    // Writes mesh to file for key; false with *error on failure.
    static bool Save(const std::filesystem::path& file, std::uint64_t key, const dtNavMesh& mesh,
                     std::string* error);
};

}  // namespace platform
