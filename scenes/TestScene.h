#pragma once
// A small flat town with a city bus, defined once for the physics, navigation and vehicle tests, the
// benchmarks and the playable sample: a ground plane, a square grid of streets (layer "Road") between
// kerbed blocks with a building each, and the bus (tag and layer "Player") parked in the right-hand lane of
// the street along x = 0, facing +Z. The bus carries the child "Audio" with eight sound sources: 0 the
// engine loop, 1 to 6 effects, 7 the gear shift.

#include <vector>

#include "platform/core/Core.h"
#include "platform/vehicle/VehicleDesign.h"

namespace platform {
class EngineSound;
class VehicleController;
class VehicleInput;
}  // namespace platform

namespace game {

class TestScene {
public:
    struct Layout {
        int blocksPerSide = 4;       // even, so a street runs along x = 0 and z = 0
        float blockSize = 40.0f;     // m
        float streetWidth = 16.0f;   // m, two lanes each way
        float groundSize = 1600.0f;  // m, flat ground beyond the grid for long runs
        float kerbHeight = 0.15f;    // m
    };

    struct City {
        platform::GameObject* root = nullptr;    // "TestCity": ground, roads and blocks
        platform::GameObject* ground = nullptr;  // its children are the ground tiles
        std::vector<platform::GameObject*> roads;
        std::vector<platform::GameObject*> blocks;  // the kerbed plots, each with its building as child 0
        platform::GameObject* bus = nullptr;
        platform::VehicleController* vehicle = nullptr;
        platform::VehicleInput* input = nullptr;
        platform::EngineSound* engineSound = nullptr;
        platform::GameObject* audio = nullptr;  // the bus's "Audio"
    };

    // The town with the bus at StartPosition.
    static City Build();
    static City Build(const Layout& layout, const platform::VehicleDesign& bus);
    // The town alone, under one root object.
    static platform::GameObject* BuildTown(const Layout& layout, City* out = nullptr);
    // A bus with its sound holder, gear settings and engine clips.
    static platform::GameObject* BuildBus(const platform::VehicleDesign& spec, platform::Vector3 position,
                                          platform::Quaternion rotation = {});

    // The reference city bus: 12 m, 12 t, 70 km/h.
    static platform::VehicleDesign CityBus();
    // Gear targets of the reference bus, units of 6 x m/s (shifts near 15, 30, 45 and 60 km/h).
    static std::vector<float> CityBusGears();

    // Where a street line crosses another: grid lines i, j from 0 to blocksPerSide (x along i, z along j).
    static platform::Vector3 Junction(const Layout& layout, int i, int j);
    // Right-hand lane of the street along x = 0, half a block before the central junction.
    static platform::Vector3 StartPosition(const Layout& layout);
};

}  // namespace game
