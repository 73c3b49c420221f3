#include "missions/ShowPath.h"

#include "data/DataStorage.h"
#include "level/GameManager.h"
#include "platform/core/Core.h"
#include "platform/navigation/NavMesh.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "vehicle/VehicleManager.h"

using namespace platform;

namespace game {

void ShowPath::OnEnable() {
    GameManager* manager = GameManager::instance.get();
    if (!manager) manager = FindObjectOfType<GameManager>();
    if (manager) {
        VManager = manager->GetComponent<VehicleManager>();
        lineRendererTemplate = manager->pathLineRenderer;
    }
    path = NavMeshPath{};
    if (VManager && DataStorage::current_vehicle >= 0 &&
        DataStorage::current_vehicle < static_cast<int>(VManager->vehicles.size()))
        player = VManager->vehicles[DataStorage::current_vehicle];

    if (!startTransform) startTransform = player;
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

void ShowPath::OnDisable() {
    if (_lineRenderer) Destroy(_lineRenderer->gameObject());
    _lineRenderer = nullptr;
}

Routine ShowPath::CreateLine() {
    // A routine left over from an earlier enabling ends instead of querying alongside the new one.
    const int generation = generation_;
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
    NavMesh::CalculatePath(startTransform->transform().position(), target->transform().position(),
                           NavMesh::AllAreas, path);
    if (!_lineRenderer) return;
    const auto& corners = path.corners();
    _lineRenderer->setPositionCount(static_cast<int>(corners.size()));
    for (int i = 0; i < static_cast<int>(corners.size()); ++i)
        _lineRenderer->SetPosition(i, Vector3{corners[i].x, kLineHeight, corners[i].z});
}

void ShowPath::ResetTarget() {
    target = endTransform;
}

}  // namespace game
