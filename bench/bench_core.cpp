// Frame cost of the object model: many objects with an Update each, many running routines.
#include <benchmark/benchmark.h>

#include "platform/core/Core.h"

using namespace platform;

namespace {

// Gives every frame real work: the angle grows by 90 degrees per second, 1.5 at a 1/60 s step, and
// is never wrapped.
struct Spinner : Component {
    float angle = 0.0f;
    void Update() override {
        angle += 90.0f * Time::deltaTime();
        transform().setLocalRotation(Quaternion::Euler(0, angle, 0));
    }
};

struct Waiter : Component {
    int wakes = 0;
    // Loops without an exit, so a started routine stays live for the whole measurement. The 0.05 s
    // wait spans about three 1/60 s frames, so on most frames the routine is waiting rather than
    // counting a wake.
    Routine Loop() {
        for (;;) {
            co_await WaitSeconds(0.05f);
            ++wakes;
            co_await NextFrame();
        }
    }
};

void BM_FrameWithUpdates(benchmark::State& state) {
    ProcessState::ResetAll();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) GameObject::Create("Spinner")->AddComponent<Spinner>();
    // One untimed frame first, which keeps first-frame work out of the measured loop.
    Engine::Tick(1.0f / 60.0f);
    for (auto _ : state) Engine::Tick(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * n);
    ProcessState::ResetAll();
}
BENCHMARK(BM_FrameWithUpdates)->Arg(1000);

void BM_FrameWithRoutines(benchmark::State& state) {
    ProcessState::ResetAll();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        auto* w = GameObject::Create("Waiter")->AddComponent<Waiter>();
        w->StartCoroutine(w->Loop());
    }
    for (auto _ : state) Engine::Tick(1.0f / 60.0f);
    // Counts every routine on every frame, including those still waiting, so 1000 routines over 10
    // frames give 10000 items.
    state.SetItemsProcessed(state.iterations() * n);
    ProcessState::ResetAll();
}
BENCHMARK(BM_FrameWithRoutines)->Arg(1000);

// Puts both components on the same 1000 objects, so updates and routines share one frame; only
// time per frame is reported.
void BM_FrameWithBoth(benchmark::State& state) {
    ProcessState::ResetAll();
    for (int i = 0; i < 1000; ++i) {
        GameObject* g = GameObject::Create("Obj");
        g->AddComponent<Spinner>();
        auto* w = g->AddComponent<Waiter>();
        w->StartCoroutine(w->Loop());
    }
    for (auto _ : state) Engine::Tick(1.0f / 60.0f);
    ProcessState::ResetAll();
}
BENCHMARK(BM_FrameWithBoth);

}  // namespace
