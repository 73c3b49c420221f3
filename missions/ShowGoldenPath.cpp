#include "missions/ShowGoldenPath.h"

#include "data/DataStorage.h"
#include "level/GameManager.h"
#include "platform/core/Core.h"
#include "platform/navigation/NavMesh.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "vehicle/IndicatorHandling.h"
#include "vehicle/VehicleManager.h"

using namespace platform;

namespace game {

namespace {
GameManager* RunningGameManager() {
    if (GameManager* manager = GameManager::instance.get()) return manager;
    return FindObjectOfType<GameManager>();
}
}  // namespace

int ShowGoldenPath::currentObstacle() const {
    const GameManager* manager = RunningGameManager();
    return manager ? manager->currentObstacle : 0;
}

void ShowGoldenPath::OnEnable() {
    areaMask.assign(std::begin(kHeadingMasks), std::end(kHeadingMasks));

    if (GameManager* manager = RunningGameManager()) {
        VManager = manager->GetComponent<VehicleManager>();
        lineRendererTemplate = manager->pathLineRenderer;
    }
    path = NavMeshPath{};
    if (VManager && DataStorage::current_vehicle >= 0 &&
        DataStorage::current_vehicle < static_cast<int>(VManager->vehicles.size()))
        player = VManager->vehicles[DataStorage::current_vehicle];
    if (player) m_indicatorHandling = player->GetComponentInChildren<IndicatorHandling>(true);

    if (!startTransform) startTransform = gameObject();
    if (!endTransform)
        if (Transform* parent = transform().parent()) endTransform = parent->gameObject();

    if (lineRendererTemplate) {
        GameObject* ribbon = Instantiate(lineRendererTemplate->gameObject());
        _lineRenderer = ribbon->GetComponent<LineRenderer>();
        ribbon->transform().setLocalRotation(Quaternion::Euler(90.0f, 0.0f, 0.0f));
        if (_lineRenderer) {
            _lineRenderer->widthMultiplier = widthMultiplier;
            if (auto material = _lineRenderer->material())
                material->setMainTextureScale(Vector2{tileAmount, 1.0f});
        }
    }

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
        target = endTransform;
        co_await NextFrame();
    }
    CreateLineRenderer();
    startTransform = player;
    while (enabled() && generation == generation_) {
        // Without road tracking the bus counts as off the road, so the last line stays.
        if (m_indicatorHandling && m_indicatorHandling->isOnTheRoad) {
            CreateLineRenderer();
            co_await WaitSeconds(kRefreshInterval);
            co_await NextFrame();
        } else {
            co_await NextFrame();
        }
    }
}

void ShowGoldenPath::CreateLineRenderer() {
    if (!startTransform || !target) return;
    const int heading = currentObstacle();
    const int mask =
        heading >= 0 && heading < static_cast<int>(areaMask.size()) ? areaMask[heading] : NavMesh::AllAreas;
    NavMesh::CalculatePath(startTransform->transform().position(), target->transform().position(), mask,
                           path);
    if (!_lineRenderer) return;
    const auto& corners = path.corners();
    _lineRenderer->setPositionCount(static_cast<int>(corners.size()));
    for (int i = 0; i < static_cast<int>(corners.size()); ++i)
        _lineRenderer->SetPosition(i, Vector3{corners[i].x, kLineHeight, corners[i].z});
}

void ShowGoldenPath::ResetTarget() {
    target = endTransform;
}

}  // namespace game
