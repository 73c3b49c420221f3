/*
 * Keeps a route ribbon drawn from the bus to the target. Enabling collects the manager, bus and
 * template, makes the ribbon and starts one routine, which redraws until the component is disabled
 * or enabled again. Each redraw tries the street lanes first and falls back to the navigation
 * mesh.
 */
#include "missions/ShowGoldenPath.h"

#include "level/GameManager.h"
#include "missions/RouteLine.h"
#include "platform/core/Core.h"
#include "platform/navigation/NavMesh.h"
#include "platform/render/LineRenderer.h"
#include "vehicle/IndicatorHandling.h"
#include "vehicle/VehicleManager.h"

using namespace platform;

namespace game {

int ShowGoldenPath::currentObstacle() const {
    const GameManager* manager = RouteLine::RunningGameManager();
    return manager ? manager->currentObstacle : 0;
}

void ShowGoldenPath::OnEnable() {
    areaMask.assign(std::begin(kHeadingMasks), std::end(kHeadingMasks));

    if (GameManager* manager = RouteLine::RunningGameManager()) {
        VManager = manager->GetComponent<VehicleManager>();
        lineRendererTemplate = manager->pathLineRenderer;
    }
    path = NavMeshPath{};
    RouteLine::FindBus(VManager, player);
    if (player) m_indicatorHandling = player->GetComponentInChildren<IndicatorHandling>(true);

    // Only unset ends are filled in, so values from the level data win.
    if (!startTransform) startTransform = gameObject();
    if (!endTransform)
        if (Transform* parent = transform().parent()) endTransform = parent->gameObject();

    if (lineRendererTemplate)
        _lineRenderer = RouteLine::CopyRibbon(*lineRendererTemplate, widthMultiplier, tileAmount);

    // Raised before the routine starts, so the new one records the new number and an older one
    // sees a mismatch and ends.
    ++generation_;
    StartCoroutine(CreateLine());
}

void ShowGoldenPath::OnDisable() {
    if (_lineRenderer) Destroy(_lineRenderer->gameObject());
    _lineRenderer = nullptr;
}

Routine ShowGoldenPath::CreateLine() {
    // A routine left over from an earlier enabling ends instead of querying alongside the new one.
    const int generation = generation_;
    while (!target) {
        // The loop repeats each frame while endTransform is empty too, so a target set later is
        // still picked up.
        target = endTransform;
        co_await NextFrame();
    }
    CreateLineRenderer();
    // The first line has been drawn from the chosen start; from here on the bus is the start. The
    // field is overwritten, so a later enabling begins at the bus as well.
    startTransform = player;
    while (enabled() && generation == generation_) {
        // Without road tracking the bus counts as off the road, so the last line stays.
        if (m_indicatorHandling && m_indicatorHandling->isOnTheRoad) {
            CreateLineRenderer();
            co_await WaitSeconds(kRefreshInterval);
            co_await NextFrame();
        } else {
            // Off the road the check runs every frame, so the line is refreshed soon after the bus
            // returns.
            co_await NextFrame();
        }
    }
}

void ShowGoldenPath::CreateLineRenderer() {
    // Without a bus or a target the ribbon keeps its last points.
    if (!startTransform || !target) return;
    if (RouteLine::LaneWay(*startTransform, *target, lanes_)) {
        if (_lineRenderer) RouteLine::Lay(*_lineRenderer, lanes_, kLineHeight);
        return;
    }
    const int heading = currentObstacle();
    // Heading 1 gives mask 63, bits 0 to 5, so areas 0 to 5 are allowed. An index outside the
    // table allows every area.
    const int mask =
        heading >= 0 && heading < static_cast<int>(areaMask.size()) ? areaMask[heading] : NavMesh::AllAreas;
    NavMesh::CalculatePath(startTransform->transform().position(), target->transform().position(), mask,
                           path);
    if (_lineRenderer) RouteLine::Lay(*_lineRenderer, path, kLineHeight);
}

void ShowGoldenPath::ResetTarget() {
    // The ribbon follows at the next redraw, as target is read anew each time.
    target = endTransform;
}

}  // namespace game
