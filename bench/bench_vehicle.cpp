// Cost of one physics step of the city bus driving through the test town: the raycast vehicle, its gear box
// and the rest of the frame loop around one fixed step.
#include <benchmark/benchmark.h>

#include "platform/core/Core.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleInput.h"
#include "scenes/TestScene.h"

using namespace platform;

namespace {

void BM_BusFixedStep(benchmark::State& state) {
    ProcessState::ResetAll();
    game::TestScene::City city = game::TestScene::Build();
    Engine::RunSeconds(1.0f, 0.02f);  // settle on the springs
    city.input->forwardDemand = 1.0f;
    const Vector3 start = game::TestScene::StartPosition(game::TestScene::Layout{});
    for (auto _ : state) {
        Engine::Tick(0.02f);  // exactly one fixed step
        // Keep it on the grid: back to the start, at speed, once it has driven two blocks.
        if (city.bus->transform().position().z > start.z + 100.0f) {
            state.PauseTiming();
            city.bus->transform().SetPositionAndRotation(start, Quaternion::identity());
            state.ResumeTiming();
        }
    }
    state.counters["speed_kmh"] = city.vehicle->speed() * 3.6f;
    ProcessState::ResetAll();
}
BENCHMARK(BM_BusFixedStep);

}  // namespace
