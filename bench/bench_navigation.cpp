// Navigation costs on a city the size of the game's: the bake, one path query across it, and one frame of
// the crowd with the traffic and pedestrians of a busy level.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "platform/core/Core.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/RouteFollower.h"
#include "platform/navigation/WalkingCharacter.h"

namespace {

using platform::Engine;
using platform::GameObject;
using platform::NavMesh;
using platform::NavMeshBuildSource;
using platform::Vector3;

constexpr int kBlocks = 6;
constexpr float kBlock = 80.0f;
constexpr float kStreet = 14.0f;
constexpr float kPitch = kBlock + kStreet;
constexpr float kKerb = 0.15f;
constexpr int kPavement = 0, kCrossing = 1, kJunction = 3;
constexpr int kNorth = 4, kEast = 5, kSouth = 6, kWest = 7;

// Centre line of street i (x of a north-south street, z of an east-west one).
float Street(int i) {
    return i * kPitch;
}

// A 6 x 6 grid of blocks: kerbed pavement slabs with four buildings each, streets of two lanes each way
// (areas 4-7 by heading, traffic on the right), junction squares and a crossing at each junction arm.
std::vector<NavMeshBuildSource> City() {
    std::vector<NavMeshBuildSource> s;
    for (int bx = 0; bx < kBlocks; ++bx)
        for (int bz = 0; bz < kBlocks; ++bz) {
            const float cx = Street(bx) + kPitch / 2, cz = Street(bz) + kPitch / 2;
            s.push_back(NavMeshBuildSource::Box({cx, kKerb / 2, cz}, {kBlock, kKerb, kBlock}, kPavement));
            for (int q = 0; q < 4; ++q) {
                const float h = 8.0f + ((bx * 7 + bz * 3 + q) % 5) * 6.0f;
                const float ox = (q % 2 ? 1 : -1) * 19.0f, oz = (q / 2 ? 1 : -1) * 19.0f;
                s.push_back(
                    NavMeshBuildSource::Box({cx + ox, h / 2, cz + oz}, {34, h, 34}, NavMesh::NotWalkable));
            }
        }
    for (int i = 0; i <= kBlocks; ++i)
        for (int j = 0; j <= kBlocks; ++j) {
            s.push_back(NavMeshBuildSource::Quad({Street(i), 0, Street(j)}, kStreet, kStreet, kJunction));
            if (j == kBlocks) continue;
            const float mid = Street(j) + kPitch / 2;
            // North-south street i between junctions j and j+1, then the east-west street j likewise.
            s.push_back(NavMeshBuildSource::Quad({Street(i) + 3.5f, 0, mid}, 7, kBlock, kNorth));
            s.push_back(NavMeshBuildSource::Quad({Street(i) - 3.5f, 0, mid}, 7, kBlock, kSouth));
            s.push_back(NavMeshBuildSource::Quad({mid, 0, Street(i) - 3.5f}, kBlock, 7, kEast));
            s.push_back(NavMeshBuildSource::Quad({mid, 0, Street(i) + 3.5f}, kBlock, 7, kWest));
            for (float end : {Street(j) + kStreet / 2 + 2, Street(j + 1) - kStreet / 2 - 2}) {
                s.push_back(NavMeshBuildSource::AreaBox({Street(i), 0, end}, {kStreet, 2, 4}, kCrossing));
                s.push_back(NavMeshBuildSource::AreaBox({end, 0, Street(i)}, {4, 2, kStreet}, kCrossing));
            }
        }
    return s;
}

void BM_NavBakeCity(benchmark::State& state) {
    platform::ProcessState::ResetAll();
    const std::vector<NavMeshBuildSource> city = City();
    for (auto _ : state)
        if (!NavMesh::Bake(city)) state.SkipWithError("bake failed");
    state.counters["sources"] = static_cast<double>(city.size());
    state.counters["tiles"] = NavMesh::TileCount();
    state.counters["polygons"] = NavMesh::PolygonCount();
    platform::ProcessState::ResetAll();
}
BENCHMARK(BM_NavBakeCity)->Unit(benchmark::kMillisecond);

void BM_NavPathAcrossCity(benchmark::State& state) {
    platform::ProcessState::ResetAll();
    if (!NavMesh::Bake(City())) state.SkipWithError("bake failed");
    const int mask = static_cast<int>(state.range(0));
    // Corner pavement of the first block to the far corner of the last one.
    const Vector3 from{Street(0) + 9, 0, Street(0) + 9};
    const Vector3 to{Street(kBlocks) - 9, 0, Street(kBlocks) - 9};
    platform::NavMeshPath path;
    for (auto _ : state) {
        NavMesh::CalculatePath(from, to, mask, path);
        benchmark::DoNotOptimize(path.corners().data());
    }
    if (path.status() != platform::NavMeshPathStatus::PathComplete) state.SkipWithError("no complete path");
    state.counters["corners"] = static_cast<double>(path.corners().size());
    platform::ProcessState::ResetAll();
}
// Every area (a walker's or the plain route line), and the route line's mask for heading 0.
BENCHMARK(BM_NavPathAcrossCity)->Arg(-1)->Arg(159)->Unit(benchmark::kMicrosecond);

void BM_NavCrowdFrame(benchmark::State& state) {
    platform::ProcessState::ResetAll();
    if (!NavMesh::Bake(City())) state.SkipWithError("bake failed");
    // 30 cars looping round blocks on the road, 50 pedestrians walking across town on the pavements.
    for (int k = 0; k < 30; ++k) {
        const int bx = k % kBlocks, bz = (k / kBlocks) % kBlocks;
        GameObject* car = GameObject::Create("Car");
        car->transform().setPosition({Street(bx), 0, Street(bz)});
        auto* agent = car->AddComponent<platform::NavMeshAgent>();
        agent->speed = 9.0f;
        agent->radius = 1.2f;
        agent->areaMask = (1 << kCrossing) | (1 << kJunction) | (0xF << kNorth);
        auto* route = car->AddComponent<platform::RouteFollower>();
        const int start = k % 4;
        for (int q = 0; q < 4; ++q) {
            const int c = (start + q) % 4;
            route->points.push_back({Street(bx + (c == 1 || c == 2)), 0, Street(bz + (c >= 2))});
        }
    }
    for (int k = 0; k < 50; ++k) {
        const int bx = k % kBlocks, bz = (k / kBlocks) % kBlocks;
        GameObject* walker = GameObject::Create("Pick");
        walker->transform().setPosition({Street(bx) + 9, 0, Street(bz) + 9 + (k % 3) * 20.0f});
        auto* agent = walker->AddComponent<platform::NavMeshAgent>();
        agent->speed = 1.4f;
        agent->areaMask = (1 << kPavement) | (1 << kCrossing);
        GameObject* target = GameObject::Create("Drop");
        target->transform().setPosition({Street(kBlocks - 1 - bx) + kPitch - 9, 0,
                                         Street(kBlocks - 1 - bz) + kPitch - 9 - (k % 3) * 20.0f});
        walker->AddComponent<platform::WalkingCharacter>()->target = target;
    }
    Engine::RunSeconds(2.0f, 1.0f / 60.0f);
    if (NavMesh::AgentCount() != 80) state.SkipWithError("not every agent is on the mesh");
    for (auto _ : state) Engine::Tick(1.0f / 60.0f);
    state.counters["agents"] = NavMesh::AgentCount();
    platform::ProcessState::ResetAll();
}
BENCHMARK(BM_NavCrowdFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
