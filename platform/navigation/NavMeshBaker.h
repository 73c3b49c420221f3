#pragma once
// Internal to the navigation layer: bakes build sources into a tiled Detour mesh with Recast. The game
// bakes through NavMesh::Bake.

#include <string>
#include <vector>

#include "platform/navigation/NavMeshBuildSettings.h"
#include "platform/navigation/NavMeshBuildSource.h"

class dtNavMesh;

namespace platform {

class NavMeshBaker {
public:
    // What is wrong with the sources or settings, naming the first faulty one; empty when they are sound.
    static std::string Validate(const std::vector<NavMeshBuildSource>& sources,
                                const NavMeshBuildSettings& settings);
    // A new mesh (free with dtFreeNavMesh), or nullptr with error set. Sources must have passed Validate.
    static dtNavMesh* Bake(const std::vector<NavMeshBuildSource>& sources,
                           const NavMeshBuildSettings& settings, std::string& error);
};

}  // namespace platform
