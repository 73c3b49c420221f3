/*
 * Supplies the steps a route ribbon needs: find the level manager and the bus, copy the line
 * template, work out a street route and write points to the line. It keeps no state; results go
 * into objects the caller owns, so one point list can serve many queries.
 */
#include "missions/RouteLine.h"

#include "city/CityPlan.h"
#include "city/StreetPlan.h"
#include "data/DataStorage.h"
#include "level/GameManager.h"
#include "platform/core/Core.h"
#include "platform/navigation/NavMeshPath.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "vehicle/VehicleManager.h"

using namespace platform;

namespace game {

// The scene search is the fallback for when the static instance is not set.
GameManager* RouteLine::RunningGameManager() {
    if (GameManager* manager = GameManager::instance.get()) return manager;
    return FindObjectOfType<GameManager>();
}

void RouteLine::FindBus(const Ref<VehicleManager>& vehicles, Ref<GameObject>& player) {
    // A bonus level is driven with the school bus, not the bus chosen in the showroom (which stays
    // hidden where the scene put it): the line starts at the bus in play.
    const int index =
        DataStorage::bonus_level != -1 ? VehicleManager::kSchoolBus : DataStorage::current_vehicle;
    // A negative or too large index leaves player untouched, so the caller keeps the bus it had.
    if (vehicles && index >= 0 && index < static_cast<int>(vehicles->vehicles.size()))
        player = vehicles->vehicles[static_cast<std::size_t>(index)];
}

Ref<LineRenderer> RouteLine::CopyRibbon(const LineRenderer& lineTemplate, float widthMultiplier,
                                        float tileAmount) {
    GameObject* ribbon = Instantiate(lineTemplate.gameObject());
    LineRenderer* line = ribbon->GetComponent<LineRenderer>();
    // Set on the copy's own transform, so the template keeps its rotation.
    ribbon->transform().setLocalRotation(Quaternion::Euler(90.0f, 0.0f, 0.0f));
    if (line) {
        line->widthMultiplier = widthMultiplier;
        if (auto material = line->material()) material->setMainTextureScale(Vector2{tileAmount, 1.0f});
    }
    return line;
}

void RouteLine::Lay(LineRenderer& ribbon, const NavMeshPath& path, float height) {
    Lay(ribbon, path.corners(), height);
}

bool RouteLine::LaneWay(const GameObject& from, const GameObject& to, std::vector<Vector3>& points) {
    // Emptied before the tests, so an early refusal below leaves no points from the previous
    // query.
    points.clear();
    const StreetPlan* plan = CityPlan::Current();
    const Vector3 a = from.transform().position(), b = to.transform().position();
    if (!plan || !plan->OnStreet(a) || !plan->OnStreet(b)) return false;
    // Both headings are passed along with the positions because the way depends on the direction
    // in which each end is faced, not just on where it lies.
    return plan->LaneWay(a, StreetPlan::Snap(from.transform().eulerAngles().y), b,
                         StreetPlan::Snap(to.transform().eulerAngles().y), points);
}

void RouteLine::Lay(LineRenderer& ribbon, const std::vector<Vector3>& corners, float height) {
    // The count comes first because SetPosition writes only to points that exist: three corners
    // give indices 0 to 2. An empty list clears the ribbon.
    ribbon.setPositionCount(static_cast<int>(corners.size()));
    for (int i = 0; i < static_cast<int>(corners.size()); ++i)
        ribbon.SetPosition(i, Vector3{corners[i].x, height, corners[i].z});
}

}  // namespace game
