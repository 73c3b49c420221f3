#pragma once
// Builds the level objects of LevelTable entries: a career level is a root holding its stops "Stop0",
// "Stop1", ... (only the first active), each with its waiting civilians (child 0), the object the map
// marker goes to (child 1), the alighting volume "Drop" with one standing spot per rider leaving there,
// the stop bay with its "FrontTrigger" and "BackTrigger" volumes, and a shelter; plus the level's cash
// pickups; its road blocks under "Obstacles" (an ObstaclesController whose children carry a
// DirectionChecker); and its own traffic ("Traffic") and pedestrian areas ("People"). A bonus level is a root
// holding its chain of parking spots (each a parent of a "FrontTrigger" and a "BackTrigger" volume, only the
// first active). Roots are made inactive: the level controller switches on the one being played.

#include <string>

#include "platform/core/Core.h"
#include "loaders/LevelTable.h"

namespace game {

struct CityMap;

class LevelBuilder {
public:
    // The career level root "Level <index>"; ridersRow is the row of the riders table the level plays as.
    static platform::GameObject* Career(const LevelTable::CareerLevel& level, int index, int ridersRow,
                                        const CityMap& city, platform::Transform* parent);
    // The bonus level root "Bonus <index>".
    static platform::GameObject* Bonus(const LevelTable::BonusLevel& level, int index,
                                       platform::Transform* parent);
    // An empty object at a placement (a start point).
    static platform::GameObject* Point(const std::string& name, const LevelTable::Placement& at,
                                       platform::Transform* parent);
};

}  // namespace game
