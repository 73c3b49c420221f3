/*
 * Owns the navigation mesh with the Detour query and crowd built on it, and steps the registered
 * agents through that crowd once a frame. SetMesh replaces all three together, because query and
 * crowd point into the mesh; RebuildCrowd replaces the crowd alone when it must grow. Area costs
 * and filter slots are kept here rather than in the crowd, so ApplyFilters can copy them into each
 * new one. Without a mesh, or after a failed allocation, the crowd is null.
 */
#include "platform/navigation/NavMeshWorld.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <type_traits>

#include "platform/core/Debug.h"
#include "platform/navigation/NavMeshAgent.h"

namespace platform {

static_assert(std::is_same_v<dtPolyRef, unsigned int>,
              "the corridor scratch space assumes 32-bit polygon refs");

namespace {

NavMeshWorld* g_world = nullptr;

// Upper bound on the nodes one path search can open; Detour accepts at most 65535.
constexpr int kQueryNodes = 32768;
constexpr int kFirstCrowdCapacity = 128;
// Larger agents still move; the crowd only searches neighbours this far out for them.
constexpr float kMaxAgentRadius = 3.0f;

}  // namespace

NavMeshWorld& NavMeshWorld::Get() {
    if (!g_world) {
        // Never freed: agents destroyed during exit still unregister from it.
        g_world = new NavMeshWorld();
        Engine::AddService(g_world);
        ProcessState::OnReset("platform.navigation", [] { g_world->Reset(); });
    }
    return *g_world;
}

NavMeshWorld* NavMeshWorld::IfExists() {
    return g_world;
}

NavMeshWorld::NavMeshWorld() : pathBuffer_(kMaxPathPolys) {
    std::fill(std::begin(areaCost_), std::end(areaCost_), 1.0f);
    std::fill(std::begin(slotMask_), std::end(slotMask_), 0xFF);
    std::fill(std::begin(slotUsers_), std::end(slotUsers_), 0);
}

void NavMeshWorld::SetMesh(dtNavMesh* mesh, const NavMeshBuildSettings& settings) {
    // Agents let go while the crowd their indices refer to still exists; crowd and query are then
    // freed before the mesh they point into.
    for (NavMeshAgent* a : agents_) a->Detach();
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    crowdCapacity_ = 0;
    dtFreeNavMeshQuery(query_);
    query_ = nullptr;
    dtFreeNavMesh(mesh_);
    mesh_ = mesh;
    settings_ = settings;
    // Raised ahead of the early return, so that clearing the mesh counts as a change too.
    ++meshVersion_;
    if (!mesh_) return;
    query_ = dtAllocNavMeshQuery();
    if (!query_ || dtStatusFailed(query_->init(mesh_, kQueryNodes))) {
        Debug::LogError("navigation: out of memory for the path query");
        // The mesh stays set on this path, but query and crowd are both null.
        dtFreeNavMeshQuery(query_);
        query_ = nullptr;
        return;
    }
    // Twice the agents, with a floor of 128: 10 agents get 128 places, 300 get 600.
    RebuildCrowd(std::max(kFirstCrowdCapacity, static_cast<int>(agents_.size()) * 2));
    for (NavMeshAgent* a : agents_) a->Attach(true);
}

void NavMeshWorld::RebuildCrowd(int capacity) {
    // Agents keep their simulated positions across the rebuild; their velocities start again from rest.
    std::vector<std::pair<NavMeshAgent*, Vector3>> placed;
    for (NavMeshAgent* a : agents_)
        if (a->rt_.crowdIndex >= 0) {
            placed.emplace_back(a, a->nextPosition());
            a->Detach();
        }
    // A Detour crowd gets its size in init, so growing means making a new one. If that fails, the
    // agents collected above stay detached.
    dtFreeCrowd(crowd_);
    crowd_ = dtAllocCrowd();
    if (!crowd_ || !crowd_->init(capacity, kMaxAgentRadius, mesh_)) {
        Debug::LogError("navigation: out of memory for " + std::to_string(capacity) + " agents");
        dtFreeCrowd(crowd_);
        crowd_ = nullptr;
        crowdCapacity_ = 0;
        return;
    }
    crowdCapacity_ = capacity;
    dtObstacleAvoidanceParams avoid = *crowd_->getObstacleAvoidanceParams(0);
    avoid.velBias = 0.5f;
    avoid.adaptiveDivs = 5;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 2;
    crowd_->setObstacleAvoidanceParams(0, &avoid);
    // A new crowd starts with Detour's default filters, so the slots are filled in before any
    // agent attaches.
    ApplyFilters();
    for (auto& [a, pos] : placed) a->Attach(true, &pos);
}

void NavMeshWorld::MakeFilter(int areaMask, dtQueryFilter& filter) const {
    // Detour passes a polygon when its flags share a bit with the include flags: mask 0x05 admits
    // those flagged with bit 0 or bit 2. Only the low 8 bits count, so -1 admits all eight areas.
    filter.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xFF));
    filter.setExcludeFlags(0);
    for (int i = 0; i < 8; ++i) filter.setAreaCost(i, areaCost_[i]);
}

void NavMeshWorld::ApplyFilters() {
    // Without a crowd, costs and masks wait in the arrays until RebuildCrowd calls this again.
    if (!crowd_) return;
    for (int i = 0; i < kFilterSlots; ++i) MakeFilter(slotMask_[i], *crowd_->getEditableFilter(i));
}

void NavMeshWorld::SetAreaCost(int area, float cost) {
    // area must be 0 to 7, as it indexes the array unchecked.
    areaCost_[area] = cost;
    ApplyFilters();
}

int NavMeshWorld::AcquireFilterSlot(int areaMask) {
    const int key = areaMask & 0xFF;
    // Slot 0 always passes every area.
    if (key == 0xFF) return 0;
    // Look for a slot in use with the same mask before taking a free one, so that equal masks
    // share. Two agents with 0x05 both get slot 1, with a user count of 2; a third with 0x03 gets
    // slot 2.
    for (int i = 1; i < kFilterSlots; ++i)
        if (slotUsers_[i] > 0 && slotMask_[i] == key) {
            ++slotUsers_[i];
            return i;
        }
    for (int i = 1; i < kFilterSlots; ++i)
        if (slotUsers_[i] == 0) {
            slotUsers_[i] = 1;
            slotMask_[i] = key;
            if (crowd_) MakeFilter(key, *crowd_->getEditableFilter(i));
            return i;
        }
    if (!warnedSlots_) {
        warnedSlots_ = true;
        Debug::LogWarning(
            "navigation: more than 15 different agent area masks; further agents may use every area");
    }
    return 0;
}

void NavMeshWorld::ReleaseFilterSlot(int slot) {
    // Slot 0 is not counted, so releasing it does nothing. A slot that drops to zero users keeps
    // its old mask until it is taken again.
    if (slot > 0 && slot < kFilterSlots && slotUsers_[slot] > 0) --slotUsers_[slot];
}

int NavMeshWorld::AddCrowdAgent(const float* position, const dtCrowdAgentParams& params) {
    if (!crowd_) return -1;
    int idx = crowd_->addAgent(position, &params);
    if (idx >= 0) return idx;
    // A full crowd doubles, for example from 128 to 256. This replaces crowd_ and re-attaches the
    // agents in it, so crowd pointers taken earlier are stale.
    RebuildCrowd(crowdCapacity_ * 2);
    return crowd_ ? crowd_->addAgent(position, &params) : -1;
}

void NavMeshWorld::Register(NavMeshAgent* agent) {
    // Keeps the list free of duplicates; an agent listed twice would get its frame hooks twice.
    if (std::find(agents_.begin(), agents_.end(), agent) == agents_.end()) agents_.push_back(agent);
}

void NavMeshWorld::Unregister(NavMeshAgent* agent) {
    std::erase(agents_, agent);
}

int NavMeshWorld::CrowdAgentCount() const {
    return static_cast<int>(std::count_if(agents_.begin(), agents_.end(),
                                          [](const NavMeshAgent* a) { return a->rt_.crowdIndex >= 0; }));
}

void NavMeshWorld::FrameUpdate(float dt) {
    if (!crowd_ || dt <= 0.0f) return;
    // All agents prepare before the single crowd step and read results after it. The hooks must
    // not register or unregister agents, which would alter the list being walked.
    for (NavMeshAgent* a : agents_) a->BeforeCrowdUpdate(dt);
    crowd_->update(dt, nullptr);
    for (NavMeshAgent* a : agents_) a->AfterCrowdUpdate(dt);
}

void NavMeshWorld::Reset() {
    for (NavMeshAgent* a : agents_) {
        a->Detach();
        a->rt_.registered = false;
    }
    agents_.clear();
    // The list is already empty, so SetMesh attaches nobody; it still raises meshVersion_, which
    // is not set back to 0.
    SetMesh(nullptr, {});
    std::fill(std::begin(areaCost_), std::end(areaCost_), 1.0f);
    std::fill(std::begin(slotMask_), std::end(slotMask_), 0xFF);
    std::fill(std::begin(slotUsers_), std::end(slotUsers_), 0);
    warnedSlots_ = false;
}

}  // namespace platform
