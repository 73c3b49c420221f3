#pragma once
// Builds the city of a CityMap into the scene: streets, junctions and bridges on the layer "Road", kerbed
// pavements, buildings, the park's trees, the river and the lake (solid water on the layer "Water", which
// fails the level when the bus touches it), railings along the banks, and the signal poles of the busy
// junctions, the traffic loops and the blocks' pedestrians (agent areas), and puts the street plan on the
// root (CityPlan). It also describes the walkable city for the navigation bake: pavements (area 0), crossings
// (1), the car park (2), junctions (3) and the lanes by heading (4 north, 5 east, 6 south, 7 west).

#include <vector>

#include "platform/core/Core.h"
#include "platform/navigation/NavMeshBuildSource.h"

namespace game {

struct CityMap;

class CityBuilder {
public:
    static constexpr int kPavementArea = 0;
    static constexpr int kCrossingArea = 1;
    static constexpr int kCarParkArea = 2;
    static constexpr int kJunctionArea = 3;
    static constexpr int kNorthArea = 4, kEastArea = 5, kSouthArea = 6, kWestArea = 7;

    struct Built {
        platform::GameObject* root = nullptr;
        // Every drivable surface (street stretches, junctions, bridges, the car park).
        std::vector<platform::GameObject*> roads;
        std::vector<platform::GameObject*> water;
        std::vector<platform::GameObject*> buildings;
        std::vector<platform::GameObject*> traffic;
        std::vector<platform::GameObject*> agentAreas;
        std::vector<platform::NavMeshBuildSource> navigation;
    };

    // The city under one root object named "City".
    static Built Build(const CityMap& city);
};

}  // namespace game
