/*
 * Keeps a ribbon drawn from a start object to an objective while the component is enabled.
 * Enabling settles both ends, copies the ribbon and starts a coroutine, which waits for a target
 * and then lays the line again after each interval. Disabling removes the ribbon.
 */
#include "missions/ShowPath.h"

#include "level/GameManager.h"
#include "missions/RouteLine.h"
#include "platform/core/Core.h"
#include "platform/navigation/NavMesh.h"
#include "platform/render/LineRenderer.h"
#include "vehicle/VehicleManager.h"

using namespace platform;

namespace game {

void ShowPath::OnEnable() {
    if (GameManager* manager = RouteLine::RunningGameManager()) {
        VManager = manager->GetComponent<VehicleManager>();
        lineRendererTemplate = manager->pathLineRenderer;
    }
    path = NavMeshPath{};
    RouteLine::FindBus(VManager, player);

    if (!startTransform) startTransform = player;
    if (!endTransform)
        if (Transform* parent = transform().parent()) endTransform = parent->gameObject();

    if (lineRendererTemplate)
        _lineRenderer = RouteLine::CopyRibbon(*lineRendererTemplate, widthMultiplier, tileAmount);

    // Raised before the routine starts, so the new routine reads the new number and one still
    // waiting from before finds a mismatch.
    ++generation_;
    StartCoroutine(CreateLine());
}

void ShowPath::OnDisable() {
    if (_lineRenderer) Destroy(_lineRenderer->gameObject());
    _lineRenderer = nullptr;
}

Routine ShowPath::CreateLine() {
    // A routine left over from an earlier enabling ends instead of querying alongside the new one.
    const int generation = generation_;
    // A target that is already set skips this loop; with neither target nor endTransform set, it
    // tries again every frame.
    while (!target) {
        target = endTransform;
        co_await NextFrame();
    }
    while (enabled() && generation == generation_) {
        CreateLineRenderer();
        co_await WaitSeconds(kRefreshInterval);
        co_await NextFrame();
    }
}

void ShowPath::CreateLineRenderer() {
    if (!startTransform || !target) return;
    // Lanes come first; the navigation mesh is asked only when LaneWay returns false.
    if (RouteLine::LaneWay(*startTransform, *target, lanes_)) {
        if (_lineRenderer) RouteLine::Lay(*_lineRenderer, lanes_, kLineHeight);
        return;
    }
    NavMesh::CalculatePath(startTransform->transform().position(), target->transform().position(),
                           NavMesh::AllAreas, path);
    if (_lineRenderer) RouteLine::Lay(*_lineRenderer, path, kLineHeight);
}

void ShowPath::ResetTarget() {
    target = endTransform;
}

}  // namespace game
