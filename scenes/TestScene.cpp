/*
 * Builds a square grid of streets and blocks out of static box colliders and puts a bus on one of
 * the streets. The town's measures come from the Layout, with Pitch and Junction as the shared
 * arithmetic for streets, blocks and the start position. Build runs the whole path: BuildTown
 * fills the town part of a City, BuildBus makes the vehicle, and the components callers need are
 * then looked up on it. BuildTown and BuildBus can also be called on their own.
 */
#include "scenes/TestScene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/vehicle/EngineSound.h"
#include "platform/vehicle/VehicleBuilder.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleInput.h"

using namespace platform;

namespace game {

namespace {

// A static box whose top face lies at topY.
GameObject* Slab(const std::string& name, Transform* parent, Vector3 centerXZ, Vector3 size, float topY,
                 int layer) {
    GameObject* g = GameObject::Create(name, parent);
    // The y of centerXZ is ignored: a size.y of 0.5 with topY 0 puts the centre at -0.25.
    g->transform().setPosition({centerXZ.x, topY - size.y * 0.5f, centerXZ.z});
    g->setLayer(layer);
    g->AddComponent<BoxCollider>()->setSize(size);
    return g;
}

// The distance between the centre lines of neighbouring streets: blocks of 60 and streets of 12
// give 72.
float Pitch(const TestScene::Layout& l) {
    return l.blockSize + l.streetWidth;
}

// Longest allowed edge of one ground tile.
constexpr float kGroundTile = 200.0f;

}  // namespace

Vector3 TestScene::Junction(const Layout& l, int i, int j) {
    const float half = static_cast<float>(l.blocksPerSide) * 0.5f;
    return {(static_cast<float>(i) - half) * Pitch(l), 0.0f, (static_cast<float>(j) - half) * Pitch(l)};
}

// Half a pitch before the central junction and a quarter street to the right of the centre line,
// the middle of that half of the road. This counts on an even blocksPerSide, which puts a street
// on x = 0. A pitch of 72 and streets of 12 give {3, 0, -36}.
Vector3 TestScene::StartPosition(const Layout& l) {
    return {l.streetWidth * 0.25f, 0.0f, -Pitch(l) * 0.5f};
}

std::vector<float> TestScene::CityBusGears() {
    return {25.0f, 50.0f, 75.0f, 100.0f};
}

// Apart from the name, the design keeps the defaults of VehicleDesign.
VehicleDesign TestScene::CityBus() {
    VehicleDesign s;
    s.name = "CityBus";
    return s;
}

GameObject* TestScene::BuildTown(const Layout& l, City* out) {
    ActivationHold hold;
    GameObject* root = GameObject::Create("TestCity");
    const int road = Layers::NameToLayer("Road");
    const int ground = Layers::NameToLayer("Ground");
    const int n = l.blocksPerSide;
    // The extra street width carries each road to the outer edge of the last crossing: 4 pitches
    // of 72 plus 12 make 300, and the outermost centre line at 144 plus half a street is 150.
    const float span = static_cast<float>(n) * Pitch(l) + l.streetWidth;

    // The ground sits a hair below the streets so rays meet the street first. It is laid in tiles: Bullet's
    // ray test misjudges distances to very large boxes.
    GameObject* g = GameObject::Create("Ground", &root->transform());
    g->setLayer(ground);
    // Rounding up keeps a tile within the limit: a ground of 500 gives 3 tiles of about 167. At
    // least one tile keeps the division below valid.
    const int tiles = std::max(1, static_cast<int>(std::ceil(l.groundSize / kGroundTile)));
    const float tile = l.groundSize / static_cast<float>(tiles);
    for (int i = 0; i < tiles; ++i)
        for (int j = 0; j < tiles; ++j) {
            const Vector3 c{(static_cast<float>(i) + 0.5f) * tile - l.groundSize * 0.5f, 0.0f,
                            (static_cast<float>(j) + 0.5f) * tile - l.groundSize * 0.5f};
            Slab("Tile", &g->transform(), c, {tile, 1.0f, tile}, -0.001f, ground);
        }
    std::vector<GameObject*> roads, blocks;
    // n blocks need n + 1 streets each way, hence <=. Of each junction just one coordinate is
    // used, so the n / 2 does not affect the result.
    for (int k = 0; k <= n; ++k) {
        const Vector3 alongZ = Junction(l, k, n / 2);
        roads.push_back(Slab("Road x" + std::to_string(k), &root->transform(), {alongZ.x, 0, 0},
                             {l.streetWidth, 0.5f, span}, 0.0f, road));
        const Vector3 alongX = Junction(l, n / 2, k);
        roads.push_back(Slab("Road z" + std::to_string(k), &root->transform(), {0, 0, alongX.z},
                             {span, 0.5f, l.streetWidth}, 0.0f, road));
    }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            // Block i,j lies between junctions i,j and i+1,j+1, so its centre is half a pitch on
            // from the first along both axes.
            const Vector3 c = Junction(l, i, j) + Vector3(Pitch(l) * 0.5f, 0.0f, Pitch(l) * 0.5f);
            GameObject* plot =
                Slab("Block " + std::to_string(i) + "," + std::to_string(j), &root->transform(), c,
                     {l.blockSize, 0.5f, l.blockSize}, l.kerbHeight, ground);
            // Buildings of varied height, set back from the kerb by a pavement.
            const float h = 8.0f + static_cast<float>((i * 7 + j * 3) % 5) * 4.0f;
            // The height depends on the indices alone, so a layout gives the same town each time:
            // block 1,0 gives 7 % 5 = 2 and so 16, within a range of 8 to 24.
            GameObject* building = GameObject::Create("Building", &plot->transform());
            building->transform().setPosition({c.x, l.kerbHeight + h * 0.5f, c.z});
            // Leaves a pavement 4 wide on each side, so blockSize must be more than 8.
            building->AddComponent<BoxCollider>()->setSize({l.blockSize - 8.0f, h, l.blockSize - 8.0f});
            blocks.push_back(plot);
        }
    // Just the town's fields are written; Build fills in the vehicle's.
    if (out) {
        out->root = root;
        out->ground = g;
        out->roads = roads;
        out->blocks = blocks;
    }
    return root;
}

GameObject* TestScene::BuildBus(const VehicleDesign& spec, Vector3 position, Quaternion rotation) {
    ActivationHold hold;
    GameObject* bus = VehicleBuilder::Build(spec, position, rotation);
    bus->setTag("Player");
    bus->setLayer(Layers::NameToLayer("Player"));

    // Build finds this object again by its name, "Audio".
    GameObject* audio = GameObject::Create("Audio", &bus->transform());
    const char* names[] = {"Engine",   "Effect 1", "Effect 2", "Effect 3",
                           "Effect 4", "Effect 5", "Effect 6", "GearShift"};
    for (const char* name : names) {
        auto* source = GameObject::Create(name, &audio->transform())->AddComponent<AudioSource>();
        source->setPlayOnAwake(false);
    }

    auto* vc = bus->GetComponent<VehicleController>();
    vc->targetSpeedForGear = CityBusGears();
    // Silent clips with real lengths stand in for recordings, so the bus needs no sound files.
    vc->gearShiftingClips = {AudioClip::Silent("GearShift1", 0.4f), AudioClip::Silent("GearShift2", 0.5f)};
    auto* engine = bus->GetComponent<EngineSound>();
    engine->insideClip = AudioClip::Silent("EngineInside", 1.0f);
    engine->outsideClip = AudioClip::Silent("EngineOutside", 1.0f);
    engine->SelectOutside();
    return bus;
}

TestScene::City TestScene::Build() {
    return Build(Layout{}, CityBus());
}

TestScene::City TestScene::Build(const Layout& l, const VehicleDesign& spec) {
    ActivationHold hold;
    City city;
    BuildTown(l, &city);
    city.bus = BuildBus(spec, StartPosition(l));
    // The lookups below are stored untested, and a spec without one of these components would
    // leave its field null.
    city.vehicle = city.bus->GetComponent<VehicleController>();
    city.input = city.bus->GetComponent<VehicleInput>();
    city.engineSound = city.bus->GetComponent<EngineSound>();
    city.audio = city.bus->transform().Find("Audio")->gameObject();
    return city;
}

}  // namespace game
