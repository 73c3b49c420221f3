// The water edges of the shipped city as built: wherever a street, a bridge, a pavement or the ground round
// the city meets open water, the edge is either railed or, only where it is fair, left open with a raised
// kerb a driver can see. Fair means well away from the junctions and bridge ends, where a turning bus
// sweeps over the corners, and never right at the carriageway's edge. The edges are found from the built
// scene itself (what a ray from above meets first), not from the city's description.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "city/CityMap.h"
#include "loaders/GameContent.h"
#include "platform/core/Core.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "scenes/CityBuilder.h"

using namespace platform;

namespace game {
namespace {

// What makes an open edge fair: this far from any junction or bridge end, and at least a pavement
// from the carriageway.
constexpr float kJunctionClear = 15.0f;

enum class Top { Water, Road, Land };

class WaterEdgeTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        city = GameContent::Load(GameContent::DefaultDirectory()).city;
        built = CityBuilder::Build(city);
        Engine::Tick(1.0f / 60.0f);
        surfaces = Layers::GetMask({"Road", "Ground", "Water"});
        water = Layers::NameToLayer("Water");
        road = Layers::NameToLayer("Road");
        for (MeshRenderer* r : built.root->GetComponentsInChildren<MeshRenderer>(true))
            if (r->gameObject()->name() == "WaterKerb") kerbs.push_back(r->bounds());
    }

    // What the first surface under (x, z) is, and its height.
    Top TopAt(float x, float z, float& height) const {
        RaycastHit hit;
        // A short ray from just over the streets: long rays meet large boxes less exactly.
        if (!Physics::Raycast({x, 2.0f, z}, {0, -1, 0}, 8.0f, surfaces, hit, false)) return Top::Land;
        height = hit.point.y;
        const int layer = hit.collider->gameObject()->layer();
        return layer == water ? Top::Water : layer == road ? Top::Road : Top::Land;
    }
    // A railing stands on the edge at p, at the height of a bus's bumper.
    bool Railed(Vector3 p) const {
        const auto near = Physics::OverlapSphere(p, 0.45f);
        return std::any_of(near.begin(), near.end(),
                           [](Collider* c) { return c->gameObject()->name() == "Railing"; });
    }
    // A water kerb stands on the edge at p, raised above the ground there.
    bool Kerbed(Vector3 p, float ground) const {
        return std::any_of(kerbs.begin(), kerbs.end(), [&](const Bounds& b) {
            const Vector3 lo = b.min(), hi = b.max();
            return p.x > lo.x - 0.6f && p.x < hi.x + 0.6f && p.z > lo.z - 0.6f && p.z < hi.z + 0.6f &&
                   hi.y >= ground + 0.15f;
        });
    }
    float FromJunctions(Vector3 p) const {
        const float half = city.streetWidth() * 0.5f;
        float nearest = 1e30f;
        for (int i = 0; i <= city.blocksX; ++i)
            for (int j = 0; j <= city.blocksZ; ++j) {
                const Vector3 c = city.Junction(i, j);
                const float dx = std::max(0.0f, std::fabs(p.x - c.x) - half);
                const float dz = std::max(0.0f, std::fabs(p.z - c.z) - half);
                nearest = std::min(nearest, std::hypot(dx, dz));
            }
        return nearest;
    }

    CityMap city;
    CityBuilder::Built built;
    int surfaces = 0, water = 0, road = 0;
    std::vector<Bounds> kerbs;
};

TEST_F(WaterEdgeTest, EveryWaterEdgeIsRailedOrFairAndKerbed) {
    // Metres of edge by what guards them, and the faults found (a few named in full).
    float railed = 0.0f, kerbed = 0.0f;
    int faults = 0;
    std::ostringstream named;
    const auto fault = [&](const std::string& what, Vector3 p) {
        if (++faults <= 8) named << "  " << what << " at (" << p.x << ", " << p.z << ")\n";
    };
    ASSERT_FALSE(built.water.empty());
    for (GameObject* w : built.water) {
        // One-metre cells over the water and a margin round it, each with what lies on top.
        const Bounds b = w->GetComponent<Collider>()->bounds();
        const float margin = 6.0f;
        const float x0 = std::floor(b.min().x - margin), z0 = std::floor(b.min().z - margin);
        const int nx = static_cast<int>(b.size().x + 2 * margin) + 1, nz = static_cast<int>(b.size().z + 2 * margin) + 1;
        std::vector<Top> top(static_cast<std::size_t>(nx * nz));
        std::vector<float> height(top.size(), 0.0f);
        const auto cell = [&](int i, int k) { return static_cast<std::size_t>(k * nx + i); };
        const auto centre = [&](int i, int k) {
            return Vector3{x0 + static_cast<float>(i) + 0.5f, 0.0f, z0 + static_cast<float>(k) + 0.5f};
        };
        for (int k = 0; k < nz; ++k)
            for (int i = 0; i < nx; ++i) {
                const Vector3 c = centre(i, k);
                top[cell(i, k)] = TopAt(c.x, c.z, height[cell(i, k)]);
            }
        const auto roadNear = [&](int i, int k, int reach) {
            for (int dk = -reach; dk <= reach; ++dk)
                for (int di = -reach; di <= reach; ++di) {
                    const int a = i + di, c = k + dk;
                    if (a >= 0 && a < nx && c >= 0 && c < nz && top[cell(a, c)] == Top::Road &&
                        std::hypot(static_cast<float>(di), static_cast<float>(dk)) <= static_cast<float>(reach))
                        return true;
                }
            return false;
        };
        const int pavement = static_cast<int>(city.pavementWidth) - 1;
        for (int k = 1; k + 1 < nz; ++k)
            for (int i = 1; i + 1 < nx; ++i) {
                if (top[cell(i, k)] == Top::Water) continue;
                for (const auto [di, dk] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                    if (top[cell(i + di, k + dk)] != Top::Water) continue;
                    const Vector3 step{static_cast<float>(di), 0.0f, static_cast<float>(dk)};
                    const Vector3 edge = centre(i, k) + step * 0.5f;
                    const float ground = height[cell(i, k)];
                    if (Railed({edge.x, ground + 0.5f, edge.z})) {
                        railed += 1.0f;
                        continue;
                    }
                    kerbed += 1.0f;
                    if (!Kerbed(edge, ground)) fault("an open edge without a raised kerb", edge);
                    if (FromJunctions(edge) < kJunctionClear) fault("an open edge near a junction", edge);
                    if (top[cell(i, k)] == Top::Road || roadNear(i, k, pavement))
                        fault("an open edge at the carriageway", edge);
                }
            }
    }
    EXPECT_EQ(faults, 0) << named.str();
    // The river's banks are mostly railed; the one open stretch and the lakes' shores are kerbed.
    EXPECT_GT(railed, 1000.0f);
    EXPECT_GT(kerbed, 100.0f);
}

}  // namespace
}  // namespace game
