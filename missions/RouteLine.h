#pragma once
// What the two route ribbons (ShowPath and ShowGoldenPath) share: finding the running level and the bus,
// copying the GameManager's line template as a component's own ribbon, and laying a path on that ribbon.

#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {
class GameObject;
class LineRenderer;
class NavMeshPath;
}  // namespace platform

namespace game {

class GameManager;
class VehicleManager;

class RouteLine {
public:
    // The running GameManager: its instance, else the first one in the scene; nullptr when there is none.
    static GameManager* RunningGameManager();
    // Sets player to vehicles->vehicles[DataStorage::current_vehicle] (in a bonus level, to the school bus)
    // when the manager has that slot; leaves it as it is otherwise.
    static void FindBus(const platform::Ref<VehicleManager>& vehicles,
                        platform::Ref<platform::GameObject>& player);
    // A copy of the (set) template's object laid flat (90 degrees about x) with the ribbon's width multiplier
    // and horizontal "_MainTex" scale; the copy's line renderer.
    static platform::Ref<platform::LineRenderer> CopyRibbon(const platform::LineRenderer& lineTemplate,
                                                            float widthMultiplier, float tileAmount);
    // The ribbon's points set to the path's corners, each at height metres.
    static void Lay(platform::LineRenderer& ribbon, const platform::NavMeshPath& path, float height);
    static void Lay(platform::LineRenderer& ribbon, const std::vector<platform::Vector3>& points, float height);
    // The way a bus can drive from `from` (facing its heading) to `to` (met facing its heading) when both
    // stand on the city's streets: the lanes in their direction of travel, turning at junctions, round the
    // block where the objective lies behind. False where there is no city or one end is off the streets
    // (a car park): the navigation mesh draws those.
    static bool LaneWay(const platform::GameObject& from, const platform::GameObject& to,
                        std::vector<platform::Vector3>& points);
};

}  // namespace game
