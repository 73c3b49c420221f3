#pragma once
// The city every level is played in, as content/city.json describes it: a grid of blocks between streets of
// two lanes each way, kerbed pavements round every block, a river that takes the place of one row of blocks
// and is crossed by bridges, and districts (depot, school with its car park, park, lake, market) placed on
// blocks. Street lines are numbered from 0: north-south street i runs along x = StreetX(i), east-west street
// j along z = StreetZ(j); block (bx, bz) lies between streets bx, bx + 1 and bz, bz + 1. Metres; +Z north.
// Traffic keeps to the right: heading 0 is north (+Z), 90 east (+X).

#include <array>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace game {

class JsonField;

struct CityMap {
    // A block-local rectangle, metres from the block's south-west corner: x0, z0, x1, z1.
    struct Area {
        float x0 = 0, z0 = 0, x1 = 0, z1 = 0;
        bool empty() const { return x1 <= x0 || z1 <= z0; }
    };
    struct District {
        std::string name;
        // "depot", "school", "park", "lake", "market", "houses".
        std::string kind;
        int blockX = 0, blockZ = 0;
        // School: the car park (road surface, open to the street on the side it touches). Lake: the water.
        Area area;
    };
    struct SignalJunction {
        int i = 0, j = 0;
        // Signal poles, 2 to 4 (one per arm that carries traffic toward the junction).
        int poles = 4;
    };
    struct River {
        // The row of blocks replaced by the river; -1 for none.
        int row = -1;
        // North-south streets that cross it on a bridge.
        std::vector<int> bridges;
        // Water surface below the road, and the river bed below the road (metres, positive down).
        float waterDrop = 1.0f;
        float bedDepth = 4.0f;
        // World x ranges of the banks left without a railing (a raised kerb shows the edge), each inside
        // one block's side and kOpenBankClearance clear of its junctions.
        std::vector<platform::Vector2> openBanks;
    };

    // Traffic that loops a fixed round in the inner lanes: the junctions at its corners, in driving order
    // (the last leads back to the first); each leg runs along one street and every corner is a turn.
    struct TrafficLoop {
        // "car" or "van".
        std::string kind = "car";
        std::vector<std::array<int, 2>> corners;
        // Vehicles spread evenly round the loop.
        int vehicles = 1;
        float speedKmh = 28.0f;
    };
    // The pedestrians of one block, there only while the bus is near (an agent area over the block and the
    // streets round it): walkers round the block's pavement, and one crosser for each listed side, who
    // walks round that side's street over both of its crossings.
    struct PedestrianArea {
        int blockX = 0, blockZ = 0;
        int walkers = 2;
        // Sides of the block: 0 north, 1 east, 2 south, 3 west.
        std::vector<int> crossings;
    };

    // Metres an open river bank keeps from the junctions and bridge ends of the street beside it.
    static constexpr float kOpenBankClearance = 15.0f;

    int blocksX = 6;
    int blocksZ = 6;
    float blockSize = 80.0f;
    int lanesEachWay = 2;
    float laneWidth = 3.5f;
    float pavementWidth = 4.0f;
    float kerbHeight = 0.15f;
    float buildingMinHeight = 8.0f;
    float buildingMaxHeight = 32.0f;
    River river;
    std::vector<District> districts;
    std::vector<SignalJunction> signals;
    std::vector<TrafficLoop> traffic;
    std::vector<PedestrianArea> pedestrians;

    // Kerb to kerb.
    float streetWidth() const { return 2.0f * static_cast<float>(lanesEachWay) * laneWidth; }
    // Street centre line to the next one.
    float pitch() const { return blockSize + streetWidth(); }
    float StreetX(int i) const { return static_cast<float>(i) * pitch(); }
    float StreetZ(int j) const { return static_cast<float>(j) * pitch(); }
    platform::Vector3 Junction(int i, int j) const { return {StreetX(i), 0.0f, StreetZ(j)}; }
    // The block's south-west corner (at street level).
    platform::Vector3 BlockCorner(int bx, int bz) const;
    bool IsRiverRow(int bz) const { return river.row >= 0 && bz == river.row; }
    // North-south street i has its stretch between junctions (i, j) and (i, j + 1) (cut by the river
    // except at bridges).
    bool HasNorthSouthStretch(int i, int j) const;
    // The district on a block, or nullptr.
    const District* DistrictAt(int bx, int bz) const;
    const District* FindDistrict(const std::string& kind) const;
    // The point lies on a street, a junction, a bridge or a car park (the drivable surface).
    bool OnRoad(platform::Vector3 p) const;
    // The point lies over water (the river or a lake).
    bool OverWater(platform::Vector3 p) const;
    // The world extent of the city, street edges included (x0, z0, x1, z1 in an Area).
    Area Extent() const;

    // The street stretch from junction (i, j) one step toward heading (0, 90, 180, 270) exists.
    bool HasStretch(int i, int j, int heading) const;
    // The block lies in the grid and is not under the river.
    bool HasBlock(int bx, int bz) const;

    // Reads and checks a city file; throws ContentError naming the file and field.
    static CityMap Load(const std::string& file);
    static CityMap FromJson(const JsonField& root);
    // One traffic loop or pedestrian area as the city and the level files write them, checked against
    // this city.
    TrafficLoop ReadTrafficLoop(const JsonField& f) const;
    PedestrianArea ReadPedestrianArea(const JsonField& f) const;
};

}  // namespace game
