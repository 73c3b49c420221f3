// One physics step of a city: 36 blocks of buildings on a ground slab, a stop line at every junction, a
// bus-sized dynamic box driving down a street, 30 kinematic cars and 50 kinematic walkers with trigger
// capsules, all moved by the game between steps.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/core/Core.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace {

using namespace platform;

constexpr int kBlocks = 6;       // per side
constexpr float kPitch = 60.0f;  // block plus street, metres
constexpr float kBlock = 40.0f;
constexpr float kHalfCity = kBlocks * kPitch * 0.5f;

GameObject* Box(const char* name, Vector3 position, Vector3 size, Transform* parent = nullptr) {
    GameObject* g = GameObject::Create(name, parent);
    g->transform().setPosition(position);
    g->AddComponent<BoxCollider>()->setSize(size);
    return g;
}

// Street centre line i (0..kBlocks) along either axis.
float Street(int i) {
    return -kHalfCity + kPitch * static_cast<float>(i) - kPitch * 0.5f + kPitch * 0.5f;
}

struct City {
    GameObject* bus = nullptr;
    std::vector<GameObject*> cars;
    std::vector<GameObject*> walkers;
    int frame = 0;

    City() {
        ProcessState::ResetAll();
        Box("Ground", {0, -0.5f, 0}, {kHalfCity * 2 + 100, 1, kHalfCity * 2 + 100});
        for (int bx = 0; bx < kBlocks; ++bx)
            for (int bz = 0; bz < kBlocks; ++bz) {
                const float cx = Street(bx) + kPitch * 0.5f, cz = Street(bz) + kPitch * 0.5f;
                GameObject* block = GameObject::Create("Block");
                block->transform().setPosition({cx, 0, cz});
                Box("Pavement", {cx, 0.1f, cz}, {kBlock + 4, 0.2f, kBlock + 4}, &block->transform());
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j) {
                        const float h = 10.0f + static_cast<float>((bx * 7 + bz * 3 + i * 5 + j) % 5) * 5.0f;
                        Box("Building",
                            {cx - 13 + 13 * static_cast<float>(i), h * 0.5f,
                             cz - 13 + 13 * static_cast<float>(j)},
                            {10, h, 10}, &block->transform());
                    }
                GameObject* line = Box("StopLine", {Street(bx) + 3, 0.5f, Street(bz) + 10}, {6, 1, 0.5f});
                line->GetComponent<Collider>()->setIsTrigger(true);
            }

        bus = Box("Bus", {-kHalfCity, 1.6f, Street(3) + 3}, {2.5f, 3.2f, 12});
        bus->transform().setRotation(Quaternion::Euler(0, 90, 0));
        auto* body = bus->AddComponent<Rigidbody>();
        body->setMass(12000);
        body->setCenterOfMass({0, -0.6f, 0});
        for (float z : {-6.5f, 6.5f}) {
            GameObject* sensor = Box("Sensor", {}, {2.5f, 1, 1}, &bus->transform());
            sensor->transform().setLocalPosition({0, 0, z});
            sensor->GetComponent<Collider>()->setIsTrigger(true);
        }

        for (int i = 0; i < 30; ++i) {
            GameObject* car = Box("Car", {}, {2, 1.6f, 4.5f});
            car->AddComponent<Rigidbody>()->setIsKinematic(true);
            cars.push_back(car);
        }
        for (int i = 0; i < 50; ++i) {
            GameObject* w = GameObject::Create("Walker");
            auto* capsule = w->AddComponent<CapsuleCollider>();
            capsule->setRadius(0.3f);
            capsule->setHeight(1.8f);
            capsule->setIsTrigger(true);
            w->AddComponent<Rigidbody>()->setIsKinematic(true);
            walkers.push_back(w);
        }
        Move();
        PhysicsWorld::Get().FixedStep(0.02f);
    }

    // What the traffic and the walkers' agents do between two steps.
    void Move() {
        const float t = static_cast<float>(frame) * 0.02f;
        for (std::size_t i = 0; i < cars.size(); ++i) {
            const int street = static_cast<int>(i % 7);
            const float along =
                std::fmod(10.0f * t + 37.0f * static_cast<float>(i), kHalfCity * 2) - kHalfCity;
            // Resting on the road, as the traffic agents keep them.
            const Vector3 p =
                i % 2 ? Vector3{Street(street) - 3, 0.8f, along} : Vector3{along, 0.8f, Street(street) + 3};
            cars[i]->transform().setPosition(p);
            cars[i]->transform().setRotation(Quaternion::Euler(0, i % 2 ? 0.0f : 90.0f, 0));
        }
        for (std::size_t i = 0; i < walkers.size(); ++i) {
            const int block = static_cast<int>(i % 36);
            const float cx = Street(block / 6) + kPitch * 0.5f, cz = Street(block % 6) + kPitch * 0.5f;
            const float s = std::sin(0.1f * t + static_cast<float>(i));
            // Up and down the crossing by the junction's stop line.
            walkers[i]->transform().setPosition(
                {cx - kPitch * 0.5f + 3.0f, 0.91f, cz + s * (kBlock * 0.5f + 6)});
        }
        // The bus keeps driving down its street and starts over at the far end.
        auto* body = bus->GetComponent<Rigidbody>();
        if (bus->transform().position().x > kHalfCity)
            bus->transform().setPosition({-kHalfCity, 1.6f, Street(3) + 3});
        const Vector3 v = body->velocity();
        body->setVelocity({10.0f, v.y, 0});
        ++frame;
    }
};

void BM_PhysicsCityStep(benchmark::State& state) {
    City city;
    for (auto _ : state) {
        city.Move();
        PhysicsWorld::Get().FixedStep(0.02f);
    }
    state.counters["pairs"] = static_cast<double>(PhysicsWorld::Get().contactPairCount());
    state.counters["colliders"] = static_cast<double>(FindObjectsOfType<Collider>().size());
}
BENCHMARK(BM_PhysicsCityStep)->Unit(benchmark::kMicrosecond);

// The step's fixed cost: nothing moved since the last step.
void BM_PhysicsCityStepAtRest(benchmark::State& state) {
    City city;
    for (auto _ : state) PhysicsWorld::Get().FixedStep(0.02f);
}
BENCHMARK(BM_PhysicsCityStepAtRest)->Unit(benchmark::kMicrosecond);

// Copying the scene into Bullet alone (the first part of every step and of every query).
void BM_PhysicsCitySync(benchmark::State& state) {
    City city;
    for (auto _ : state) PhysicsWorld::Get().SyncTransforms();
}
BENCHMARK(BM_PhysicsCitySync)->Unit(benchmark::kMicrosecond);

// A downward ray from above the roofs, as a game query between steps (brings physics up to date first).
void BM_PhysicsCityRaycast(benchmark::State& state) {
    City city;
    int i = 0;
    for (auto _ : state) {
        RaycastHit hit;
        const float x = static_cast<float>(i++ % 300) - 150.0f;
        benchmark::DoNotOptimize(
            Physics::Raycast({x, 50, x * 0.5f}, {0, -1, 0}, 100, Physics::AllLayers, hit));
    }
}
BENCHMARK(BM_PhysicsCityRaycast)->Unit(benchmark::kMicrosecond);

}  // namespace
