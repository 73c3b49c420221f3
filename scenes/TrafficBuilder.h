#pragma once
// Builds the city's traffic: cars and vans that drive a fixed loop of junctions in the inner lanes, over
// the navigation mesh's lanes, junctions and crossings. Each vehicle is laid out as the traffic rules
// expect: on its root (layer "Traffic") a kinematic body, the NavMeshAgent and the RouteFollower that
// drives it round; child 0 "Body", the solid box the bus can run into (a collision costs XP); child 1
// "Tyres", its four wheels; child 2 "FrontSensor", the trigger with TrafficStop that halts it at a red
// blocker and in front of the bus.

#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "city/CityMap.h"

namespace game {

class StreetPlan;

class TrafficBuilder {
public:
    // Navigation areas a traffic vehicle may use: crossings, junctions and every lane.
    static int AreaMask();

    // The vehicles of one loop, spread evenly round it, named "<Kind> <first>", "<Kind> <first + 1>", ...
    static std::vector<platform::GameObject*> Loop(const StreetPlan& plan, const CityMap::TrafficLoop& loop,
                                                   int first, platform::Transform* parent);
    // One vehicle of kind "car" or "van" standing at a point of a closed route line and facing along it,
    // driving the line round at speed m/s; colour picks its paint.
    static platform::GameObject* Vehicle(const std::string& name, const std::string& kind, int colour,
                                         float speed, const std::vector<platform::Vector3>& line, float along,
                                         platform::Transform* parent);
};

}  // namespace game
