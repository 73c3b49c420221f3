// The gameplay scene's cost without drawing: one frame of the test level with the bus driving (with the
// city's traffic and pedestrians, and with them taken out, so their share shows), the scene build itself
// (without a navigation cache, and with a cold and a warm one),
// and scripted runs at full speed reported as simulated seconds per real second: the bus held on the
// accelerator, the whole test level and the whole of the biggest career level played by the driving aid.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <filesystem>
#include <string>
#include <memory>

#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "data/DataStorage.h"
#include "data/ProcessReset.h"
#include "level/GameManager.h"
#include "platform/core/Core.h"
#include "platform/navigation/NavMesh.h"
#include "platform/settings/KeyValueStore.h"
#include "loaders/GameContent.h"
#include "loaders/LevelTable.h"
#include "scenes/GameplayScene.h"
#include "traffic/TrafficStop.h"
#include "vehicle/VehicleControl.h"

namespace {

using game::GameContent;
using game::GameplayScene;

const GameContent& Content() {
    static const GameContent content = GameContent::Load(GameContent::DefaultDirectory());
    return content;
}

// The shipped content without the city's traffic and pedestrians, nor the levels' own.
const GameContent& ContentWithoutLife() {
    static const GameContent content = [] {
        GameContent c = Content();
        c.city.traffic.clear();
        c.city.pedestrians.clear();
        for (auto* l : {&c.levels.test}) {
            l->traffic.clear();
            l->agentAreas.clear();
        }
        for (auto& l : c.levels.career) {
            l.traffic.clear();
            l.agentAreas.clear();
        }
        return c;
    }();
    return content;
}

// A fresh launch straight into the test level, the launch defaults written as the start-up scene would;
// with a navigation cache folder when one is given (the program uses the user's).
// With careerLevel >= 0 that career level instead.
void LaunchTestLevel(const GameContent& content = Content(), const std::string& navigationCache = "",
                     int careerLevel = -1) {
    platform::KeyValueStore::ResetForTests();
    game::ResetProcessState();
    platform::NavMesh::SetCacheDirectory(navigationCache);
    platform::GameObject* store = platform::GameObject::Create("DataStorage");
    store->AddComponent<game::DataStorage>();
    platform::DontDestroyOnLoad(store);
    game::GameplaySceneOptions options;
    options.testLevel = careerLevel < 0;
    if (careerLevel >= 0) {
        game::DataStorage::current_level = careerLevel;
        game::DataStorage::bonus_level = -1;
    }
    GameplayScene::Register(std::make_shared<GameContent>(content), options);
    platform::SceneManager::LoadSceneImmediate(GameplayScene::kBuildIndex);
}

void BM_GameplaySceneBuild(benchmark::State& state) {
    for (auto _ : state) {
        LaunchTestLevel();
        platform::Engine::Tick(1.0f / 60.0f);
    }
    state.counters["objects"] = platform::Engine::ObjectCount();
}
BENCHMARK(BM_GameplaySceneBuild)->Unit(benchmark::kMillisecond)->Iterations(3);

// The scene build as the program does it, with the navigation cache in a folder of its own: arg 0 cold
// (the folder emptied before each build, so the mesh is baked and written), arg 1 warm (loaded).
void BM_GameplaySceneBuildNavigationCache(benchmark::State& state) {
    const bool warm = state.range(0) == 1;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("citybus-bench-navcache-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    if (warm) LaunchTestLevel(Content(), dir.string());
    for (auto _ : state) {
        if (!warm) {
            state.PauseTiming();
            std::filesystem::remove_all(dir);
            state.ResumeTiming();
        }
        LaunchTestLevel(Content(), dir.string());
        platform::Engine::Tick(1.0f / 60.0f);
    }
    state.SetLabel(std::string("navigation mesh ") + platform::NavMesh::lastSource());
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_GameplaySceneBuildNavigationCache)->ArgName("warm")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// Arg 1: the scene as shipped; arg 0: without the traffic and the pedestrians.
void BM_GameplayFrame(benchmark::State& state) {
    LaunchTestLevel(state.range(0) ? Content() : ContentWithoutLife());
    platform::Engine::Tick(1.0f / 60.0f);
    game::GameManager* gm = game::GameManager::instance.get();
    gm->ToggleEngine();
    gm->vehicle_controller->VelocityInput(1);
    platform::Engine::RunSeconds(2.0f);
    for (auto _ : state) platform::Engine::Tick(1.0f / 60.0f);
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // What walks and drives: every agent on the navigation mesh, and of them the traffic.
    state.counters["agents"] = platform::NavMesh::AgentCount();
    state.counters["traffic"] = static_cast<double>(platform::FindObjectsOfType<game::TrafficStop>().size());
}
BENCHMARK(BM_GameplayFrame)->ArgName("life")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The scripted run of the headless program at --speed max: engine on, accelerator held, 60 s of driving.
void BM_ScriptedRunMaxSpeed(benchmark::State& state) {
    const game::Script script =
        game::Script::Parse("tap Engine\npress Accelerator\nwait 30\nrelease Accelerator\nwait 30\n");
    double simulated = 0.0, wall = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        LaunchTestLevel();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        game::ScriptRunner::Options o;
        game::ScriptRunner runner(o);
        if (!runner.Run(script)) state.SkipWithError(runner.error().c_str());
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        simulated += runner.simulatedSeconds();
    }
    state.counters["simulated_s_per_real_s"] = simulated / wall;
}
BENCHMARK(BM_ScriptedRunMaxSpeed)->Unit(benchmark::kMillisecond)->Iterations(2);

// Plays script to the level-complete panel after each launch; the counters are the simulated seconds, and
// simulated seconds per real second of the play alone.
template <class Launch>
void PlayToTheEnd(benchmark::State& state, const game::Script& script, Launch launch) {
    double simulated = 0.0, wall = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        launch();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        game::ScriptRunner runner;
        if (!runner.Run(script)) state.SkipWithError(runner.error().c_str());
        if (!game::DataStorage::level_complete) state.SkipWithError("the level was not completed");
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        simulated += runner.simulatedSeconds();
    }
    state.counters["simulated_s_per_real_s"] = simulated / wall;
    state.counters["simulated_s"] = simulated / static_cast<double>(state.iterations());
}

// The test level played start to finish by content/scripts/test-level-complete.txt (the driving aid).
void BM_TestLevelCompleteMaxSpeed(benchmark::State& state) {
    const game::Script script =
        game::Script::Load(game::GameContent::DefaultDirectory() + "/scripts/test-level-complete.txt");
    PlayToTheEnd(state, script, [] { LaunchTestLevel(); });
}
BENCHMARK(BM_TestLevelCompleteMaxSpeed)->Unit(benchmark::kMillisecond)->Iterations(2);

// The biggest career level, start to finish, as a player with the driving aid plays it: to each stop, the
// doors open as long as its walkers need, closed, the engine started for the next leg. Timed without the
// scene build (the launch is BM_GameplaySceneBuildNavigationCache); the program's own figure with its
// start-up is in bench/figures.
void BM_CareerLevelCompleteMaxSpeed(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const auto& stops = Content().levels.career.at(static_cast<std::size_t>(level)).stops;
    std::ostringstream text;
    text << "tap Engine\nwait 0.5\n";
    for (std::size_t k = 0; k < stops.size(); ++k) {
        const int leaving = game::LevelTable::RidersLeaving(level, static_cast<int>(k));
        // Boarders walk in pairs from the shelter, leavers step out one every 1.5 s.
        const float doors = 6.0f + 2.0f * static_cast<float>(std::max(stops[k].waiting, leaving)) + 1.5f * leaving;
        text << "drive-to Stop" << k << "\nwait 1\ntap DoorOpen\nwait " << doors << "\ntap DoorClose\nwait 2\n"
             << (k + 1 < stops.size() ? "tap Engine\nwait 0.5\n" : "wait 2\n");
    }
    PlayToTheEnd(state, game::Script::Parse(text.str()), [level] { LaunchTestLevel(Content(), "", level); });
}
BENCHMARK(BM_CareerLevelCompleteMaxSpeed)->ArgName("level")->Arg(9)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
