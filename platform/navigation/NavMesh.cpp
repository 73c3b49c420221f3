/*
 * Bakes or loads the walkable mesh and answers path, nearest-point and area-cost requests on it
 * through Detour. The mesh, its query object, the filters and the area costs are held by
 * NavMeshWorld; the cache folder and the last source are kept here. Bake checks the sources, tries
 * the stored file, bakes when that yields nothing and hands the result to the world, from which
 * the queries then read. Without a query object, path and position requests return false.
 */
#include "platform/navigation/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cmath>
#include <cstdint>
#include <filesystem>

#include "platform/core/Debug.h"
#include "platform/navigation/NavMeshBaker.h"
#include "platform/navigation/NavMeshCache.h"
#include "platform/core/Engine.h"
#include "platform/navigation/NavMeshWorld.h"

namespace platform {

namespace {

const float* F(const Vector3& v) {
    return &v.x;
}
float* F(Vector3& v) {
    return &v.x;
}

bool ValidArea(int area) {
    return area >= 0 && area < NavMesh::AreaCount;
}

}  // namespace

namespace {

struct CacheState {
    std::string directory;
    const char* lastSource = "none";
};

// First use creates the state and registers the reset hook, once, as a function static is
// initialised a single time. A reset empties the folder and returns the source to "none".
CacheState& Cache() {
    static CacheState s = [] {
        ProcessState::OnReset("platform.navigation.cache", [] { Cache() = CacheState{}; });
        return CacheState{};
    }();
    return s;
}

}  // namespace

// Both ways of getting a mesh end in SetMesh; faulty sources and a failed bake return before
// reaching it, which is what keeps the old mesh in place.
bool NavMesh::Bake(const std::vector<NavMeshBuildSource>& sources, const NavMeshBuildSettings& settings) {
    if (std::string fault = NavMeshBaker::Validate(sources, settings); !fault.empty()) {
        Debug::LogError(fault);
        return false;
    }
    CacheState& cache = Cache();
    std::filesystem::path file;
    std::uint64_t key = 0;
    if (!cache.directory.empty()) {
        key = NavMeshCache::Key(sources, settings);
        file = NavMeshCache::FileFor(cache.directory, key);
        std::string fault;
        if (dtNavMesh* stored = NavMeshCache::Load(file, key, &fault)) {
            NavMeshWorld::Get().SetMesh(stored, settings);
            cache.lastSource = "cache";
            return true;
        }
        if (!fault.empty())
            Debug::LogWarning("navigation cache " + file.string() + ": " + fault + "; baking it again");
    }
    std::string error;
    dtNavMesh* mesh = NavMeshBaker::Bake(sources, settings, error);
    if (!mesh) {
        Debug::LogError(error);
        return false;
    }
    // An empty file means no cache folder was set. A failed save costs just a warning: the new
    // mesh is still put to use and Bake returns true.
    if (!file.empty()) {
        std::string why;
        if (!NavMeshCache::Save(file, key, *mesh, &why))
            Debug::LogWarning("navigation cache: " + why + " (the mesh is baked again next time)");
    }
    NavMeshWorld::Get().SetMesh(mesh, settings);
    cache.lastSource = "baked";
    return true;
}

void NavMesh::SetCacheDirectory(const std::string& directory) {
    Cache().directory = directory;
}

const std::string& NavMesh::cacheDirectory() {
    return Cache().directory;
}

const char* NavMesh::lastSource() {
    return Cache().lastSource;
}

void NavMesh::Clear() {
    NavMeshWorld::Get().SetMesh(nullptr, {});
}

bool NavMesh::HasMesh() {
    return NavMeshWorld::Get().mesh() != nullptr;
}

const NavMeshBuildSettings& NavMesh::settings() {
    return NavMeshWorld::Get().settings();
}

bool NavMesh::CalculatePath(Vector3 from, Vector3 to, int areaMask, NavMeshPath& path) {
    path.ClearCorners();
    NavMeshWorld& w = NavMeshWorld::Get();
    dtNavMeshQuery* q = w.query();
    if (!q) return false;
    dtQueryFilter filter;
    w.MakeFilter(areaMask, filter);
    dtPolyRef startRef = 0, endRef = 0;
    Vector3 start, end;
    // Both references start at 0 and stay 0 when the search box holds no polygon the filter
    // allows; the check below relies on that.
    q->findNearestPoly(F(from), NavMeshWorld::kQueryExtents, &filter, &startRef, F(start));
    q->findNearestPoly(F(to), NavMeshWorld::kQueryExtents, &filter, &endRef, F(end));
    if (!startRef || !endRef) return false;

    std::vector<dtPolyRef>& polys = w.pathBuffer();
    int n = 0;
    if (dtStatusFailed(q->findPath(startRef, endRef, F(start), F(end), &filter, polys.data(), &n,
                                   NavMeshWorld::kMaxPathPolys)) ||
        n == 0)
        return false;
    // When the end cannot be reached, Detour still succeeds with a route to the polygon it got
    // closest with. So polygons 5, 9, 12 with end polygon 20 make a partial path.
    const bool partial = polys[n - 1] != endRef;
    // A partial path ends at the reachable point nearest the requested end.
    if (partial) {
        const Vector3 wanted = end;
        q->closestPointOnPoly(polys[n - 1], F(wanted), F(end), nullptr);
    }

    // Kept between calls to spare an allocation, so calls must not overlap. Each point takes three
    // floats: corner 1 lies in points[3] to points[5].
    static std::vector<float> points(NavMeshWorld::kMaxPathPolys * 3);
    int count = 0;
    if (dtStatusFailed(q->findStraightPath(F(start), F(end), polys.data(), n, points.data(), nullptr, nullptr,
                                           &count, NavMeshWorld::kMaxPathPolys)) ||
        count == 0)
        return false;
    path.corners_.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        path.corners_.push_back({points[i * 3], points[i * 3 + 1], points[i * 3 + 2]});
    path.status_ = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    return true;
}

// The search covers a box, whose corners reach beyond maxDistance, so the distance is checked
// afterwards. With maxDistance 2, a nearest point 1.5 m off in both x and z is about 2.12 m away
// and is refused.
bool NavMesh::SamplePosition(Vector3 point, float maxDistance, int areaMask, NavMeshHit& hit) {
    hit = {};
    NavMeshWorld& w = NavMeshWorld::Get();
    dtNavMeshQuery* q = w.query();
    if (!q || !(maxDistance >= 0.0f)) return false;
    dtQueryFilter filter;
    w.MakeFilter(areaMask, filter);
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    Vector3 nearest;
    q->findNearestPoly(F(point), extents, &filter, &ref, F(nearest));
    if (!ref) return false;
    const float d = Vector3::Distance(point, nearest);
    if (d > maxDistance) return false;
    unsigned char area = 0;
    w.mesh()->getPolyArea(ref, &area);
    hit.hit = true;
    hit.position = nearest;
    hit.distance = d;
    hit.mask = 1 << area;
    return true;
}

void NavMesh::SetAreaCost(int area, float cost) {
    // The negated test refuses NaN as well. Detour estimates the rest of a route by its straight
    // length, so a cost below 1 could make that estimate too high and the chosen path not the
    // cheapest.
    if (!ValidArea(area) || !(cost >= 1.0f && std::isfinite(cost))) {
        Debug::LogError("NavMesh::SetAreaCost: area " + std::to_string(area) + " cost " +
                        std::to_string(cost) + "; areas are 0 to 7 and costs at least 1");
        return;
    }
    NavMeshWorld::Get().SetAreaCost(area, cost);
}

// An area out of range gives 0, a cost SetAreaCost does not accept.
float NavMesh::GetAreaCost(int area) {
    return ValidArea(area) ? NavMeshWorld::Get().AreaCost(area) : 0.0f;
}

int NavMesh::TileCount() {
    const dtNavMesh* mesh = NavMeshWorld::Get().mesh();
    if (!mesh) return 0;
    int n = 0;
    // The loop runs over tile slots; an unused slot has no header.
    for (int i = 0; i < mesh->getMaxTiles(); ++i)
        if (const dtMeshTile* t = mesh->getTile(i); t && t->header) ++n;
    return n;
}

int NavMesh::PolygonCount() {
    const dtNavMesh* mesh = NavMeshWorld::Get().mesh();
    if (!mesh) return 0;
    int n = 0;
    for (int i = 0; i < mesh->getMaxTiles(); ++i)
        if (const dtMeshTile* t = mesh->getTile(i); t && t->header) n += t->header->polyCount;
    return n;
}

int NavMesh::AgentCount() {
    return NavMeshWorld::Get().CrowdAgentCount();
}

}  // namespace platform
