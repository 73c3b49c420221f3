// Same seed and same inputs give the same run: the test town with its bus, driven by a fixed script at a
// fixed frame, twice from a fresh launch, must end in exactly the same state, bit for bit. A few loose
// crates stand in the bus's way so contacts between moving bodies are part of the run.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "app/CommandLine.h"
#include "app/HeadlessRun.h"
#include "loaders/JsonField.h"
#include "platform/navigation/NavMesh.h"
#include "platform/core/Core.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleInput.h"
#include "scenes/TestScene.h"

using namespace platform;

namespace game {
namespace {

constexpr float kFrame = 0.02f;
constexpr float kRunSeconds = 20.0f;

// FNV-1a over the exact bits of what is fed in.
class StateHash {
public:
    void Add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) value_ = (value_ ^ bytes[i]) * 1099511628211ull;
    }
    void Add(float f) { Add(&f, sizeof f); }
    void Add(double d) { Add(&d, sizeof d); }
    void Add(Vector3 v) {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
    void Add(Quaternion q) {
        Add(q.x);
        Add(q.y);
        Add(q.z);
        Add(q.w);
    }
    void Add(const std::string& s) { Add(s.data(), s.size()); }
    std::uint64_t value() const { return value_; }

private:
    std::uint64_t value_ = 14695981039346656037ull;
};

// The driver's script: pedals and wheel as a function of simulated time.
struct Controls {
    float forward = 0.0f, reverse = 0.0f, steer = 0.0f;
};
Controls ScriptAt(double t) {
    if (t < 1.0) return {};
    if (t < 7.0) return {1.0f, 0.0f, 0.0f};
    if (t < 10.0) return {0.6f, 0.0f, 0.7f};
    if (t < 12.0) return {1.0f, 0.0f, -0.4f};
    if (t < 14.0) return {0.0f, 1.0f, 0.0f};
    if (t < 17.0) return {0.0f, 0.8f, -1.0f};
    return {0.8f, 0.0f, 0.3f};
}

std::uint64_t Snapshot(const TestScene::City& city) {
    StateHash h;
    for (GameObject* g : GameObject::AllObjects()) {
        h.Add(g->name());
        h.Add(g->transform().position());
        h.Add(g->transform().rotation());
    }
    h.Add(city.vehicle->speed());
    h.Add(Time::timeAsDouble());
    return h.value();
}

// One run from a fresh launch; the state hash after every simulated second, and how far the bus got.
std::vector<std::uint64_t> DriveFromLaunch(float* travelled) {
    platform::KeyValueStore::ResetForTests();
    ResetProcessState();
    TestScene::City city = TestScene::Build();
    const Vector3 start = city.bus->transform().position();
    for (int i = 0; i < 3; ++i) {
        GameObject* crate = GameObject::Create("Crate " + std::to_string(i));
        crate->transform().setPosition(start +
                                       Vector3(0.6f * static_cast<float>(i - 1), 0.5f, 25.0f + 1.2f * i));
        crate->AddComponent<BoxCollider>()->setSize({1.0f, 1.0f, 1.0f});
        crate->AddComponent<Rigidbody>()->setMass(60.0f);
    }

    std::vector<std::uint64_t> trace;
    const int frames = static_cast<int>(kRunSeconds / kFrame + 0.5f);
    for (int frame = 1; frame <= frames; ++frame) {
        const Controls c = ScriptAt(Time::timeAsDouble());
        city.input->forwardDemand = c.forward;
        city.input->reverseDemand = c.reverse;
        city.vehicle->steerInput = c.steer;
        Engine::Tick(kFrame);
        if (frame % 50 == 0) trace.push_back(Snapshot(city));
    }
    *travelled = Vector3::Distance(start, city.bus->transform().position());
    return trace;
}

class DeterminismTest : public GameTest {};

TEST_F(DeterminismTest, TheSameInputsFromAFreshLaunchGiveTheSameRun) {
    float travelled = 0.0f;
    const std::vector<std::uint64_t> first = DriveFromLaunch(&travelled);
    // The script must really drive the bus, or equal hashes would prove nothing.
    EXPECT_GT(travelled, 30.0f);
    const std::vector<std::uint64_t> second = DriveFromLaunch(&travelled);
    ASSERT_EQ(first.size(), static_cast<std::size_t>(kRunSeconds));
    for (std::size_t s = 0; s < first.size(); ++s)
        ASSERT_EQ(first[s], second[s]) << "the runs part after " << s + 1 << " s";
}

// The report of a scripted run on the test level (walkers on the navigation mesh included) is the same,
// byte for byte, with the mesh baked, baked into a cold cache, or loaded from a warm one.
TEST_F(DeterminismTest, AScriptedRunIsTheSameWithOrWithoutACachedNavigationMesh) {
    const std::filesystem::path script = TempDir() / "drive.txt", report = TempDir() / "report.json";
    std::ofstream(script) << "tap Engine\nwait 0.5\npress Accelerator\nwait 5\nrelease Accelerator\nwait 4\n";
    const auto run = [&](const std::string& cache, const char* expectSource) {
        ResetProcessState();
        platform::NavMesh::SetCacheDirectory(cache);
        CommandLine line;
        line.headless = true;
        line.testLevel = true;
        line.maxSpeed = true;
        line.script = script.string();
        line.report = report.string();
        std::ostringstream out, err;
        EXPECT_EQ(HeadlessRun::Run(line, out, err), 0) << err.str();
        EXPECT_STREQ(platform::NavMesh::lastSource(), expectSource);
        std::ifstream in(report);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string cache = (TempDir() / "navcache").string();
    const std::string first = run("", "baked");
    const std::string plain = run("", "baked");
    EXPECT_EQ(first, plain) << "two plain runs";
    EXPECT_NE(plain.find("\"simulated_seconds\""), std::string::npos);
    EXPECT_EQ(run(cache, "baked"), plain) << "cold cache";
    EXPECT_EQ(run(cache, "cache"), plain) << "warm cache";
}

}  // namespace
}  // namespace game
