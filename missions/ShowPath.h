#pragma once
// The route ribbon to an objective: while enabled, a copy of the GameManager's line template follows the
// navigation path from the bus to the objective over every area, asked again every 1.25 s. Sits on a child of
// the objective (the path ends at its parent unless endTransform is set). Disabling destroys the copy.
// Where both ends stand on the city's streets, the line keeps to the lanes in their direction of travel
// (RouteLine::LaneWay); the navigation mesh draws the rest (the car park).

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/navigation/NavMeshPath.h"

namespace platform {
class GameObject;
class LineRenderer;
}  // namespace platform

namespace game {

class VehicleManager;

class ShowPath : public platform::Component {
public:
    // Seconds between two path queries (plus one frame).
    static constexpr float kRefreshInterval = 1.25f;
    // Height every ribbon point is laid at, metres.
    static constexpr float kLineHeight = 2.0f;

    // The ribbon template; replaced at each enabling by GameManager::pathLineRenderer.
    platform::Ref<platform::LineRenderer> lineRendererTemplate;
    // The VehicleManager on the GameManager's object.
    platform::Ref<VehicleManager> VManager;
    // Where the path starts (level data); the bus when unset.
    platform::Ref<platform::GameObject> startTransform;
    // The objective (level data); this component's parent when unset.
    platform::Ref<platform::GameObject> endTransform;
    // The path's end as the query uses it; set to endTransform before the first query.
    platform::Ref<platform::GameObject> target;
    // Reused for every query.
    platform::NavMeshPath path;
    // The line renderer of this component's own ribbon copy.
    platform::Ref<platform::LineRenderer> _lineRenderer;
    // Horizontal scale of the ribbon's "_MainTex".
    float tileAmount = 0.08f;
    // Width multiplier of the ribbon.
    float widthMultiplier = 10.0f;
    // The bus: VManager->vehicles[DataStorage::current_vehicle].
    platform::Ref<platform::GameObject> player;

    // Finds the bus, makes a new ribbon copy and starts CreateLine.
    void OnEnable() override;
    // Destroys the ribbon copy.
    void OnDisable() override;

    // Waits for a target, then one query every 1.25 s plus a frame while enabled.
    platform::Routine CreateLine();
    // One path query over all areas and the ribbon laid on its corners at height 2.
    void CreateLineRenderer();
    // target = endTransform.
    void ResetTarget();

private:
    // Counts enablings, so a routine of an earlier one knows it has been replaced.
    int generation_ = 0;
    // The lane-true line over the streets, reused by every query.
    std::vector<platform::Vector3> lanes_;
};

}  // namespace game
