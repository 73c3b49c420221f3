#pragma once
// The levels as content/levels.json describes them: ten career levels (a chain of stops with a start
// point, a time limit, a fuel distance and a completion cash), three bonus levels for the school bus
// (chains of parking spots at the school), the free-mode start points, and a short "test" level that
// tests and scripted runs play in place of career level 0.

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "city/CityMap.h"

namespace game {

class JsonField;

struct LevelTable {
    // A placement on the road: where the bus stands and its heading, degrees (0 north, 90 east).
    struct Placement {
        platform::Vector3 position;
        float heading = 0.0f;
    };
    struct Stop {
        // Centre of the stop bay, in the kerb-side lane, and the heading the bus must face in it.
        platform::Vector3 position;
        float heading = 0.0f;
        // Civilians waiting at the stop to board.
        int waiting = 0;
    };
    // A road block that the bus's heading switches (DirectionChecker): a barrier across the road at a
    // placement (its heading is the way a driver meets it), width metres across.
    struct Obstacle {
        platform::Vector3 position;
        float heading = 0.0f;
        // 0, 90, 180 or 270; any other value leaves it out of every group.
        int direction = 0;
        float width = 14.0f;
    };
    // A check post: a barrier arm across the lanes of one direction that lifts for the bus. position is
    // the middle of those lanes, heading the way a driver meets it.
    struct CheckPost {
        platform::Vector3 position;
        float heading = 0.0f;
    };
    struct CareerLevel {
        std::string name;
        Placement start;
        // Seconds.
        float timeLimit = 180.0f;
        // Fuel as the distance it lasts, kilometres.
        float fuelKm = 2.0f;
        int completionCash = 500;
        std::vector<Stop> stops;
        // Cash pickups lying on the road.
        std::vector<platform::Vector3> pickups;
        // The level's own traffic, pedestrian areas and road blocks (there only while it is played).
        std::vector<CityMap::TrafficLoop> traffic;
        std::vector<CityMap::PedestrianArea> agentAreas;
        std::vector<Obstacle> obstacles;
        std::vector<CheckPost> checkPosts;
    };
    struct ParkingSpot {
        platform::Vector3 position;
        float heading = 0.0f;
        // Width and length of the spot, metres.
        platform::Vector2 size{4.0f, 14.0f};
    };
    struct BonusLevel {
        std::string name;
        Placement start;
        std::vector<ParkingSpot> spots;
    };

    static constexpr int kCareerLevels = 10;
    static constexpr int kBonusLevels = 3;
    static constexpr int kFreeStarts = 10;
    static constexpr int kMaxStops = 10;

    std::vector<CareerLevel> career;
    std::vector<BonusLevel> bonus;
    std::vector<Placement> freeStarts;
    CareerLevel test;

    // Riders who leave the bus at each stop of each career level: the game's fixed table (the same one
    // PassengerDropCount fills), row = level, column = stop.
    static int RidersLeaving(int level, int stop);
    // Riders leaving over the whole level.
    static int RidersLeavingInLevel(int level);
    // Stops a level needs so that every rider of the table gets off (the last stop with riders, plus one).
    static int MinimumStops(int level);

    // Reads and checks a levels file against the city; throws ContentError naming the file and field.
    static LevelTable Load(const std::string& file, const CityMap& city);
    static LevelTable FromJson(const JsonField& root, const CityMap& city);
};

}  // namespace game
