/*
 * Fills city blocks with walking people. Area lays a trigger volume over one block and its
 * streets, asks StreetPlan for the loops to walk, has Pedestrian build each person, and lists the
 * results on the block's AgentsAreaController. IsolateAreas changes the physics layer table, which
 * is shared by the whole game, so it concerns anything else placed on the areas' layer too.
 */
#include "scenes/PedestrianBuilder.h"

#include "missions/AgentsAreaController.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/RouteFollower.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Mesh.h"
#include "scenes/BusBuilder.h"
#include "scenes/CityBuilder.h"
#include "scenes/SceneKit.h"
#include "city/StreetPlan.h"
#include "traffic/CrossingLook.h"

using namespace platform;

namespace game {

namespace {

// A person's look picks a colour by remainder, so with these six entries look 7 wears entry 1, the
// second.
constexpr Color kClothes[] = {{0.70f, 0.22f, 0.28f, 1.0f}, {0.22f, 0.42f, 0.70f, 1.0f},
                              {0.28f, 0.58f, 0.32f, 1.0f}, {0.82f, 0.62f, 0.18f, 1.0f},
                              {0.52f, 0.32f, 0.62f, 1.0f}, {0.35f, 0.35f, 0.38f, 1.0f}};
// Metres from the kerb that pedestrians keep to.
constexpr float kInset = 2.0f;
// Area picks paces by k % 4 and directions by k % 2. Walkers going one way therefore do 1.3 or
// 1.5, and those going the other way 1.1 or 1.2.
constexpr float kPaces[] = {1.3f, 1.1f, 1.5f, 1.2f};

}  // namespace

int PedestrianBuilder::AreaMask() {
    // Each area constant is a bit position, not a mask: an area numbered 3 would contribute the
    // value 8.
    return (1 << CityBuilder::kPavementArea) | (1 << CityBuilder::kCrossingArea) |
           (1 << CityBuilder::kCarParkArea);
}

void PedestrianBuilder::IsolateAreas() {
    const int areas = Layers::NameToLayer(kAreaLayer), player = Layers::NameToLayer("Player");
    // The loop includes the areas' own layer, so areas do not meet each other either. For "Player"
    // the call passes false, which switches that pair on.
    for (int layer = 0; layer < 32; ++layer) Physics::IgnoreLayerCollision(areas, layer, layer != player);
}

GameObject* PedestrianBuilder::Pedestrian(const std::string& name, const std::vector<Vector3>& loop,
                                          float along, float speed, int look, Transform* parent) {
    int next = 0;
    // PointAlong also sets next, the loop index at which the route below begins, so this call has
    // to come first.
    const Vector3 at = StreetPlan::PointAlong(loop, along, next);
    GameObject* p = GameObject::Create(name, parent);
    p->transform().setPosition(at);
    p->setLayer(Layers::NameToLayer("Passenger"));
    auto* body = p->AddComponent<Rigidbody>();
    // Kinematic and without gravity, the body is moved by the agent and is not pushed about by
    // physics.
    body->setIsKinematic(true);
    body->setUseGravity(false);
    auto* capsule = p->AddComponent<CapsuleCollider>();
    // Clear of the pavement and the road under the feet: contacts with them would serve nothing.
    capsule->setRadius(0.3f);
    // With its centre at 1.0, the capsule spans 0.2 to 1.8 above the person's origin.
    capsule->setHeight(1.6f);
    capsule->setCenter({0, 1.0f, 0});
    capsule->setIsTrigger(true);
    auto* agent = p->AddComponent<NavMeshAgent>();
    agent->speed = speed;
    agent->radius = 0.3f;
    agent->height = 1.7f;
    agent->areaMask = AreaMask();
    auto* route = p->AddComponent<RouteFollower>();
    route->reachDistance = 1.0f;
    // The loop is rotated to begin at next: four corners with next = 2 are stored as 2, 3, 0, 1.
    // Storing them unrotated would send the person to corner 0 first, off the order of the loop.
    for (std::size_t k = 0; k < loop.size(); ++k) route->points.push_back(loop[(next + k) % loop.size()]);
    // Dressed and walking like the people at the stops.
    BusBuilder::DressAsPerson(p, kClothes[static_cast<std::size_t>(look) % std::size(kClothes)],
                              static_cast<unsigned>(look) * 7919u + static_cast<unsigned>(along * 13.0f));
    return p;
}

GameObject* PedestrianBuilder::Area(const StreetPlan& plan, const CityMap::PedestrianArea& a,
                                    Transform* parent) {
    const CityMap& city = plan.city();
    const std::string where = std::to_string(a.blockX) + "," + std::to_string(a.blockZ);
    GameObject* area = GameObject::Create("People " + where, parent);
    area->setLayer(Layers::NameToLayer(kAreaLayer));
    const Vector3 corner = city.BlockCorner(a.blockX, a.blockZ);
    const float s = city.blockSize, w = city.streetWidth();
    area->transform().setPosition({corner.x + s * 0.5f, 0.0f, corner.z + s * 0.5f});
    // Over the block and the whole of the streets round it.
    auto* volume = area->AddComponent<BoxCollider>();
    volume->setIsTrigger(true);
    // The volume reaches one street width beyond the block on each side: a block of 80 with
    // streets of 12 gives 104. It is 6 high around a centre at 2, so it runs from -1 to 5.
    volume->setSize({s + 2.0f * w, 6.0f, s + 2.0f * w});
    volume->setCenter({0, 2.0f, 0});
    auto* controller = area->AddComponent<AgentsAreaController>();

    // The starting look depends on the block, so neighbours begin with different clothes: block
    // 2,1 starts at 7. The count runs on through the walkers and then the crossers.
    int look = a.blockX * 3 + a.blockZ;
    const std::array<Vector3, 4> ring = plan.BlockRing(a.blockX, a.blockZ, kInset);
    const std::vector<Vector3> around(ring.begin(), ring.end());
    const std::vector<Vector3> back(ring.rbegin(), ring.rend());
    // The reversed loop has the same length, so one perimeter serves both directions.
    const float perimeter = StreetPlan::Length(around, true);
    // Walkers stand at the middle of equal shares: a perimeter of 400 with four walkers gives 50,
    // 150, 250 and 350, measured along each one's own direction. With no walkers the body never
    // runs, so nothing is divided by zero.
    for (int k = 0; k < a.walkers; ++k) {
        // Half go round one way, half the other, spread along the pavement.
        const float along = perimeter * (static_cast<float>(k) + 0.5f) / static_cast<float>(a.walkers);
        GameObject* p = Pedestrian("Pedestrian " + where + "." + std::to_string(k), k % 2 ? back : around,
                                   along, kPaces[k % 4], look++, &area->transform());
        // The people are children of the area, so the controller can switch them off while its own
        // object and the volume stay active.
        controller->m_objectsToEnable.emplace_back(p);
    }
    // Each listed side gets one person, who starts at the beginning of that crossing's loop and
    // alone carries a CrossingLook.
    for (int side : a.crossings) {
        const std::array<Vector3, 4> loop = plan.CrossingLoop(a.blockX, a.blockZ, side, kInset);
        GameObject* p = Pedestrian("Crosser " + where + "." + std::to_string(side),
                                   std::vector<Vector3>(loop.begin(), loop.end()), 0.0f, 1.2f, look++,
                                   &area->transform());
        p->AddComponent<CrossingLook>();
        controller->m_objectsToEnable.emplace_back(p);
    }
    return area;
}

}  // namespace game
