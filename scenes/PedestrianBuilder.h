#pragma once
// Builds pedestrians: the people of a block as an agent area. The area is a trigger volume over the block
// and the streets round it (on the layer "Ignore Raycast", which meets the bus alone, see IsolateAreas;
// never "Passenger", so entering it is no pedestrian hit) with an
// AgentsAreaController whose objects are the block's pedestrians; they are out while the bus is outside.
// Pedestrians stand on the layer "Passenger" (the bus hitting one fails the level) and walk a loop over the
// pavements and crossings with a NavMeshAgent and a RouteFollower; they are never counted as riders.

#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "city/CityMap.h"

namespace game {

class StreetPlan;

class PedestrianBuilder {
public:
    // The physics layer of the agent areas.
    static constexpr const char* kAreaLayer = "Ignore Raycast";

    // Navigation areas pedestrians walk on: pavements, crossings and the school's car park.
    static int AreaMask();
    // Lets the agent areas' layer meet the bus's layer "Player" only: the people and the traffic inside an
    // area would otherwise be tested against its volume every physics step.
    static void IsolateAreas();

    // The agent area "People <bx>,<bz>" of one block under parent.
    static platform::GameObject* Area(const StreetPlan& plan, const CityMap::PedestrianArea& area,
                                      platform::Transform* parent);
    // One pedestrian standing at `along` metres round a closed loop and walking it at speed m/s.
    static platform::GameObject* Pedestrian(const std::string& name,
                                            const std::vector<platform::Vector3>& loop, float along,
                                            float speed, int look, platform::Transform* parent);
};

}  // namespace game
