#pragma once
// Internal to the navigation layer: the baked Detour mesh, its query object, the crowd that moves the
// agents and the list of enabled agents. Game code uses NavMesh and NavMeshAgent instead.

#include <vector>

#include "platform/core/Engine.h"
#include "platform/navigation/NavMeshBuildSettings.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;
class dtCrowd;
struct dtCrowdAgentParams;

namespace platform {

class NavMeshAgent;

class NavMeshWorld final : public EngineService {
public:
    // Half size of the box searched for the mesh point nearest a query point, metres (x, y, z).
    static constexpr float kQueryExtents[3] = {3.0f, 4.0f, 3.0f};
    // Longest polygon corridor a query follows.
    static constexpr int kMaxPathPolys = 4096;

    // The one instance; the first call registers it with the frame loop and the process reset.
    static NavMeshWorld& Get();
    // The instance if it was ever made (destructors must not make one).
    static NavMeshWorld* IfExists();

    // Takes ownership of mesh (nullptr clears) and places every enabled agent again.
    void SetMesh(dtNavMesh* mesh, const NavMeshBuildSettings& settings);
    dtNavMesh* mesh() const { return mesh_; }
    dtNavMeshQuery* query() const { return query_; }
    dtCrowd* crowd() const { return crowd_; }
    const NavMeshBuildSettings& settings() const { return settings_; }
    // Bumped at each bake or clear, so agents that could not be placed try again.
    int meshVersion() const { return meshVersion_; }

    // A query filter passing the polygons of the areas in areaMask, with the area costs.
    void MakeFilter(int areaMask, dtQueryFilter& filter) const;
    void SetAreaCost(int area, float cost);
    float AreaCost(int area) const { return areaCost_[area]; }

    // The crowd's filter slot for areaMask, shared by agents with the same mask.
    int AcquireFilterSlot(int areaMask);
    void ReleaseFilterSlot(int slot);

    // Adds an agent to the crowd at a mesh point, making room when full; -1 without a mesh.
    int AddCrowdAgent(const float* position, const dtCrowdAgentParams& params);

    void Register(NavMeshAgent* agent);
    void Unregister(NavMeshAgent* agent);
    int CrowdAgentCount() const;

    // Scratch space for corridors, shared by every query of the frame.
    std::vector<unsigned int>& pathBuffer() { return pathBuffer_; }

    void FrameUpdate(float dt) override;
    // Back to a fresh launch: no mesh, no agents, default costs.
    void Reset();

private:
    NavMeshWorld();
    void RebuildCrowd(int capacity);
    void ApplyFilters();

    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    dtCrowd* crowd_ = nullptr;
    int crowdCapacity_ = 0;
    NavMeshBuildSettings settings_;
    int meshVersion_ = 0;
    float areaCost_[8];
    static constexpr int kFilterSlots = 16;
    int slotMask_[kFilterSlots];
    int slotUsers_[kFilterSlots];
    bool warnedSlots_ = false;
    std::vector<NavMeshAgent*> agents_;
    std::vector<unsigned int> pathBuffer_;
};

}  // namespace platform
