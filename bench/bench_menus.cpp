// The menu scenes' cost: each scene's build (the objects, widgets and, for the showroom, the six buses) and
// its first frame, without drawing. The launch to the first drawn frame of the start-up scene is measured by
// the program itself: citybus --scene 0 --benchmark=1 prints "launch to first frame".

#include <benchmark/benchmark.h>

#include <memory>

#include "data/ProcessReset.h"
#include "loaders/GameContent.h"
#include "platform/core/Core.h"
#include "platform/settings/KeyValueStore.h"
#include "scenes/MenuScenes.h"

namespace {

std::shared_ptr<const game::GameContent> Content() {
    static auto content = std::make_shared<const game::GameContent>(
        game::GameContent::Load(game::GameContent::DefaultDirectory()));
    return content;
}

// Builds menu scene index from a fresh launch and runs its first frame, once per iteration.
void BM_MenuSceneBuild(benchmark::State& state) {
    const int index = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        platform::KeyValueStore::ResetForTests();
        game::ResetProcessState();
        game::MenuScenes::Register(Content());
        state.ResumeTiming();
        platform::SceneManager::LoadSceneImmediate(index);
        platform::Engine::Tick(1.0f / 60.0f);
    }
    state.SetLabel(platform::SceneManager::BuildList()[static_cast<std::size_t>(index)]);
}
BENCHMARK(BM_MenuSceneBuild)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// One frame of the showroom once its buses are in (the camera glide and the property bars).
void BM_ShowroomFrame(benchmark::State& state) {
    platform::KeyValueStore::ResetForTests();
    game::ResetProcessState();
    game::MenuScenes::Register(Content());
    platform::SceneManager::LoadSceneImmediate(3);
    platform::Engine::RunSeconds(3.0f);
    for (auto _ : state) platform::Engine::Tick(1.0f / 60.0f);
}
BENCHMARK(BM_ShowroomFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
