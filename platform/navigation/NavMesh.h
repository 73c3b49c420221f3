#pragma once
// The level's navigation mesh and the queries on it. One mesh per process, baked by the scene builder from
// the level's walkable geometry; every surface is marked with an area 0..7 (0 plain walkable ground; the
// city uses the others for pavements, crossings and the road lanes of each heading). Queries take an area
// mask: bit i set means area i may be used; -1 allows all. The agents that walk on the mesh (NavMeshAgent)
// move once per frame, after the components' Update. ProcessState::ResetAll removes the mesh.

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/navigation/NavMeshBuildSettings.h"
#include "platform/navigation/NavMeshBuildSource.h"
#include "platform/navigation/NavMeshHit.h"
#include "platform/navigation/NavMeshPath.h"

namespace platform {

class NavMesh {
public:
    static constexpr int AreaCount = 8;
    static constexpr int AllAreas = -1;
    // The area of a source that blocks or removes walkable surface.
    static constexpr int NotWalkable = -1;

    // Replaces the mesh with one baked from sources. Returns false (with a log line naming the faulty
    // source) and keeps the old mesh when a source is malformed. Agents on the old mesh are placed again.
    // With a cache folder set, a mesh baked before from the same sources and settings is loaded from it
    // instead (the same mesh, bit for bit), and a new bake is stored there; a damaged or unreadable cache
    // file is baked again and replaced, with a warning naming it.
    static bool Bake(const std::vector<NavMeshBuildSource>& sources,
                     const NavMeshBuildSettings& settings = {});
    // The folder baked meshes are kept in (see NavMeshCache); empty (the default, and after a process
    // reset) keeps none. The program sets the user's cache folder at launch.
    static void SetCacheDirectory(const std::string& directory);
    static const std::string& cacheDirectory();
    // Where the last Bake got its mesh: "baked", "cache" or "none".
    static const char* lastSource();
    // Removes the mesh; agents stand where they are until a new one is baked.
    static void Clear();
    static bool HasMesh();
    static const NavMeshBuildSettings& settings();

    // Path from from to to over the allowed areas; fills path and returns true for a complete or partial
    // path, or leaves it with no corners and returns false. Both points may lie up to 3 m beside or 4 m
    // above or below the mesh.
    static bool CalculatePath(Vector3 from, Vector3 to, int areaMask, NavMeshPath& path);
    // Closest point of the allowed areas within maxDistance metres of point.
    static bool SamplePosition(Vector3 point, float maxDistance, int areaMask, NavMeshHit& hit);

    // Cost per metre of crossing an area (1 unless set); paths prefer cheap areas.
    static void SetAreaCost(int area, float cost);
    static float GetAreaCost(int area);

    // Figures for tests and the profiler.
    static int TileCount();
    static int PolygonCount();
    // Agents currently walking on the mesh.
    static int AgentCount();
};

}  // namespace platform
