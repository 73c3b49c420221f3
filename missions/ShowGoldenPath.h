#pragma once
// The golden route ribbon: like ShowPath, but the first path starts at this component's own object and
// later ones at the bus; the navigation areas allowed follow the bus's heading (lanes of areas 4 to 7 by
// travel direction, so the line keeps to the correct side of the road), and the path is asked again every
// 1.5 s only while the bus is on a road. Off the road the last line stays. Where both ends stand on the
// city's streets the line is the lane-true way over the street grid instead (RouteLine::LaneWay): one
// navigation query cannot tell a lane's direction, so it could ask for a U-turn or a drive against traffic.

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

class IndicatorHandling;
class VehicleManager;

class ShowGoldenPath : public platform::Component {
public:
    // Seconds between two path queries on the road (plus one frame).
    static constexpr float kRefreshInterval = 1.5f;
    // Height every ribbon point is laid at, metres.
    static constexpr float kLineHeight = 2.0f;
    // Area masks by heading index 0..3 (0, 90, 180, 270 degrees): areas 0 to 3 always, and the two lane
    // areas of 4 to 7 that carry that heading.
    static constexpr int kHeadingMasks[4] = {159, 63, 111, 207};

    // The ribbon template; replaced at each enabling by GameManager::pathLineRenderer.
    platform::Ref<platform::LineRenderer> lineRendererTemplate;
    // The VehicleManager on the GameManager's object.
    platform::Ref<VehicleManager> VManager;
    // Where the first path starts (level data); this component's own object when unset.
    platform::Ref<platform::GameObject> startTransform;
    // The objective (level data); this component's parent when unset.
    platform::Ref<platform::GameObject> endTransform;
    // The path's end; the level data may set it, otherwise endTransform before the first query.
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
    // Navigation-area mask per heading index; four slots, filled with kHeadingMasks at each enabling.
    std::vector<int> areaMask = std::vector<int>(4, 0);
    // The bus's road tracking (on the bus or its children, inactive ones included).
    platform::Ref<IndicatorHandling> m_indicatorHandling;

    // GameManager::currentObstacle of the running GameManager (0 when there is none).
    int currentObstacle() const;

    // Fills the masks, finds the bus, makes a new ribbon copy and starts CreateLine.
    void OnEnable() override;
    // Destroys the ribbon copy.
    void OnDisable() override;

    // Waits for a target, one query from the start chosen at enabling, then from the bus every 1.5 s plus
    // a frame while it is on a road.
    platform::Routine CreateLine();
    // One path query with areaMask[currentObstacle] and the ribbon laid on its corners at height 2.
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
