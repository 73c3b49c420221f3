#pragma once
// How the navigation bake samples the level. The agent figures shape the mesh itself: surfaces are kept
// agentRadius away from walls and drops, and need agentHeight of clearance above them.

namespace platform {

struct NavMeshBuildSettings {
    float agentRadius = 0.4f;  // metres
    float agentHeight = 1.8f;  // metres
    float agentClimb = 0.3f;   // metres: highest step (a kerb) an agent walks up
    float agentSlope = 45.0f;  // degrees: steepest walkable incline
    // Voxel size in metres: smaller follows edges and area borders more closely and bakes slower.
    float cellSize = 0.4f;
    float cellHeight = 0.05f;
    // Voxels per side of one mesh tile.
    int tileSize = 128;
};

}  // namespace platform
