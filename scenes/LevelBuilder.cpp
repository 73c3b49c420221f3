#include "scenes/LevelBuilder.h"

#include <algorithm>
#include <cmath>

#include "missions/CashPickups.h"
#include "missions/CheckPost.h"
#include "missions/DirectionChecker.h"
#include "missions/ObstaclesController.h"
#include "missions/PassengerTrigger.h"
#include "missions/SchoolBusParking.h"
#include "missions/ShowGoldenPath.h"
#include "missions/ShowPath.h"
#include "missions/StopHandling.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Mesh.h"
#include "scenes/BusBuilder.h"
#include "city/CityMap.h"
#include "scenes/PedestrianBuilder.h"
#include "scenes/SceneKit.h"
#include "city/StreetFurniture.h"
#include "city/StreetPlan.h"
#include "scenes/TrafficBuilder.h"
#include "traffic/CollisionDetection.h"

using namespace platform;

namespace game {

namespace {

constexpr Color kSpotPaint{0.95f, 0.95f, 0.95f, 1.0f};
constexpr Color kWaiting[] = {{0.80f, 0.30f, 0.25f, 1.0f},
                              {0.30f, 0.50f, 0.80f, 1.0f},
                              {0.35f, 0.65f, 0.40f, 1.0f},
                              {0.85f, 0.70f, 0.25f, 1.0f},
                              {0.60f, 0.40f, 0.70f, 1.0f}};
// The bay: 20 m of kerb-side lane; each end volume 8 m long so buses from 9.5 to 18 m fit both sensors.
constexpr float kBayLength = 20.0f, kEndLength = 8.0f, kEndOffset = 6.0f, kBayWidth = 3.0f;
constexpr float kWalkerSpeed = 2.0f;
// Metres from the kerb edge to the first waiting civilian.
constexpr float kWaitBack = 1.8f;
constexpr Color kBarrierRed{0.85f, 0.15f, 0.12f, 1.0f};
constexpr Color kBarrierWhite{0.96f, 0.96f, 0.94f, 1.0f};
constexpr float kBarrierHeight = 1.1f, kBarrierDepth = 0.5f;

// A striped road block across the road, facing the way a driver meets it.
void Barrier(const LevelTable::Obstacle& o, int number, Transform* parent) {
    GameObject* b = GameObject::Create("Barrier " + std::to_string(number), parent);
    b->transform().SetPositionAndRotation({o.position.x, kBarrierHeight * 0.5f, o.position.z},
                                          SceneKit::Heading(o.heading));
    b->setLayer(Layers::NameToLayer("Obstacle"));
    b->AddComponent<BoxCollider>()->setSize({o.width, kBarrierHeight, kBarrierDepth});
    b->AddComponent<CollisionDetection>();
    b->AddComponent<DirectionChecker>()->allowedDirection = o.direction;
    std::vector<std::pair<Vector3, Vector3>> red, white;
    const int stripes = std::max(2, static_cast<int>(o.width / 1.0f));
    const float w = o.width / static_cast<float>(stripes);
    for (int k = 0; k < stripes; ++k)
        (k % 2 ? white : red)
            .push_back({{-o.width * 0.5f + w * (static_cast<float>(k) + 0.5f), 0.15f, 0},
                        {w, kBarrierHeight * 0.5f, kBarrierDepth}});
    SceneKit::Visual("Stripes", &b->transform(), {}, SceneKit::Boxes(red), SceneKit::Paint(kBarrierRed));
    SceneKit::Visual("Stripes", &b->transform(), {}, SceneKit::Boxes(white), SceneKit::Paint(kBarrierWhite));
    for (float side : {-1.0f, 1.0f})
        SceneKit::Visual("Foot", &b->transform(), {side * (o.width * 0.5f - 0.2f), -0.3f, 0},
                         Mesh::Box({0.3f, 0.5f, 0.9f}), SceneKit::Paint(kBarrierWhite));
}

// A check post: the post on the kerb, its arm (child 0) across the lanes of the driver's direction, and
// the volume round it that reaches well back up the road, so the arm has swung open by the time a bus
// that slows for it gets there. Open, the arm lies along the kerb, clear of the lane.
constexpr float kArmLength = 7.2f, kPostReachBefore = 32.0f, kPostReachAfter = 16.0f;
void Post(const LevelTable::CheckPost& c, int number, const CityMap& city, Transform* parent) {
    const Vector3 right = SceneKit::Heading(c.heading) * Vector3{1, 0, 0};
    const float toKerb = city.laneWidth * static_cast<float>(city.lanesEachWay) * 0.5f;
    GameObject* post = GameObject::Create("CheckPost " + std::to_string(number), parent);
    post->transform().SetPositionAndRotation(c.position + right * (toKerb + 0.4f), SceneKit::Heading(c.heading));
    // 0: the arm, turning about the post; its rod runs along its own x axis.
    GameObject* arm = GameObject::Create("Arm", &post->transform());
    arm->transform().setLocalPosition({0, 1.0f, 0});
    arm->setLayer(Layers::NameToLayer("Obstacle"));
    auto* body = arm->AddComponent<Rigidbody>();
    body->setIsKinematic(true);
    body->setUseGravity(false);
    GameObject* rod = GameObject::Create("Rod", &arm->transform());
    rod->setLayer(Layers::NameToLayer("Obstacle"));
    rod->transform().setLocalPosition({kArmLength * 0.5f, 0, 0});
    rod->AddComponent<BoxCollider>()->setSize({kArmLength, 0.18f, 0.18f});
    rod->AddComponent<CollisionDetection>();
    std::vector<std::pair<Vector3, Vector3>> red, white;
    for (int k = 0; k < 6; ++k)
        (k % 2 ? white : red)
            .push_back({{-kArmLength * 0.5f + kArmLength / 6.0f * (static_cast<float>(k) + 0.5f), 0, 0},
                        {kArmLength / 6.0f, 0.16f, 0.16f}});
    SceneKit::Visual("Stripes", &rod->transform(), {}, SceneKit::Boxes(red), SceneKit::Paint(kBarrierRed));
    SceneKit::Visual("Stripes", &rod->transform(), {}, SceneKit::Boxes(white), SceneKit::Paint(kBarrierWhite));
    arm->transform().setLocalEulerAngles({0, 180.0f, 0});
    // The post, a box on the kerb.
    SceneKit::Visual("Pillar", &post->transform(), {0, 0.6f, 0}, Mesh::Box({0.5f, 1.2f, 0.5f}),
                     SceneKit::Paint(kBarrierWhite));
    auto* volume = post->AddComponent<BoxCollider>();
    volume->setIsTrigger(true);
    volume->setCenter({-toKerb, 1.5f, (kPostReachAfter - kPostReachBefore) * 0.5f});
    volume->setSize({toKerb * 2.0f, 3.0f, kPostReachBefore + kPostReachAfter});
    auto* gate = post->AddComponent<CheckPost>();
    gate->maxRotation = 270.0f;
}

// The pavement beside a kerb-side lane: the lane centre is 1.75 m from the kerb.
float KerbOffset(const CityMap& c) {
    return c.laneWidth * 0.5f;
}

// Every stop's bay paint and shelter have the same shape: one mesh each serves all the stops of a level (a
// filter's mesh() makes its own copy before anything changes it).
struct StopShapes {
    std::shared_ptr<Mesh> bayPaint, shelter;
};

float ShelterX(const CityMap& city) {
    return KerbOffset(city) + city.pavementWidth - 0.8f;
}

StopShapes MakeStopShapes(const CityMap& city) {
    return {StreetFurniture::BayMarkings(kBayWidth, kBayLength),
            StreetFurniture::Shelter({1.0f, 2.6f, 4.5f}, KerbOffset(city) + 0.45f - ShelterX(city),
                                     -kBayLength * 0.5f + 0.5f)};
}

void Stop(const LevelTable::Stop& s, int number, int leaving, const CityMap& city, const StopShapes& shapes,
          GameObject* stop) {
    Transform* t = &stop->transform();
    const float kerb = KerbOffset(city);
    const float pave = kerb + city.pavementWidth * 0.5f;
    const float top = city.kerbHeight;

    // 0: the civilians waiting, in pairs, back from the kerb: the bus's boarding volume reaches a little
    // over the kerb, and anyone it touches boards, even from a bus rolling past.
    GameObject* waiting = GameObject::Create("Civilians", t);
    for (int k = 0; k < s.waiting; ++k)
        BusBuilder::Walker("Pick", &waiting->transform(),
                           {kerb + kWaitBack + static_cast<float>(k % 2) * 0.6f, top,
                            2.0f - static_cast<float>(k / 2) * 1.0f},
                           kWaiting[(number + k) % 5], kWalkerSpeed);
    // 1: where the map marker goes.
    GameObject::Create("Marker", t);
    // 2: where the leaving riders walk to, one standing spot each.
    GameObject* drop = SceneKit::TriggerBox("Drop", t, {pave, top + 1.0f, -7.0f}, {2.6f, 2.0f, 2.6f},
                                            Layers::NameToLayer("Default"));
    drop->AddComponent<PassengerTrigger>();
    for (int k = 0; k < leaving; ++k) {
        GameObject* spot = GameObject::Create("Spot " + std::to_string(k), &drop->transform());
        spot->transform().setLocalPosition(
            {static_cast<float>(k % 3) * 0.7f - 0.7f, -1.0f, static_cast<float>(k / 3) * -0.8f - 1.4f});
    }
    // 3: the bay, painted on the lane.
    GameObject* bay = GameObject::Create("Bay", t);
    const int layer = Layers::NameToLayer("Default");
    SceneKit::TriggerBox("FrontTrigger", &bay->transform(), {0, 1.0f, kEndOffset},
                         {kBayWidth, 2.0f, kEndLength}, layer);
    SceneKit::TriggerBox("BackTrigger", &bay->transform(), {0, 1.0f, -kEndOffset},
                         {kBayWidth, 2.0f, kEndLength}, layer);
    // The paint and the shelter never move: merged with the city as soon as the stop is there.
    SceneKit::Visual("Paint", &bay->transform(), {}, shapes.bayPaint, SceneKit::Paint(Color::white()))
        ->setStatic(true);
    // 4: the shelter at the back of the pavement, its stop sign by the kerb at the back of the bay.
    GameObject* shelter = SceneKit::Visual("Shelter", t, {ShelterX(city), top + 1.3f, 0}, shapes.shelter,
                                           SceneKit::Paint(Color::white()));
    shelter->setStatic(true);
    shelter->AddComponent<BoxCollider>()->setSize({1.0f, 2.6f, 4.5f});
    shelter->AddComponent<CollisionDetection>();
    // 5: the route ribbon to this stop, drawn while the stop is the active one.
    GameObject::Create("Route", t)->AddComponent<ShowGoldenPath>();
}

}  // namespace

GameObject* LevelBuilder::Point(const std::string& name, const LevelTable::Placement& at, Transform* parent) {
    GameObject* g = GameObject::Create(name, parent);
    g->transform().SetPositionAndRotation(at.position, SceneKit::Heading(at.heading));
    return g;
}

GameObject* LevelBuilder::Career(const LevelTable::CareerLevel& level, int index, int ridersRow,
                                 const CityMap& city, Transform* parent) {
    ActivationHold hold;
    GameObject* root = GameObject::Create("Level " + std::to_string(index), parent);
    std::vector<GameObject*> stops;
    const StopShapes shapes = MakeStopShapes(city);
    for (std::size_t k = 0; k < level.stops.size(); ++k) {
        const LevelTable::Stop& s = level.stops[k];
        GameObject* stop = Point("Stop" + std::to_string(k), {s.position, s.heading}, &root->transform());
        stop->AddComponent<StopHandling>();
        Stop(s, static_cast<int>(k), LevelTable::RidersLeaving(ridersRow, static_cast<int>(k)), city, shapes,
             stop);
        stops.push_back(stop);
    }
    // Each stop switches on the next when its doors open; only the first is there at the start.
    for (std::size_t k = 0; k < stops.size(); ++k) {
        if (k + 1 < stops.size()) stops[k]->GetComponent<StopHandling>()->next_parking = stops[k + 1];
        if (k > 0) stops[k]->SetActive(false);
    }
    for (std::size_t k = 0; k < level.pickups.size(); ++k) {
        GameObject* cash = GameObject::Create("CashPickup " + std::to_string(k), &root->transform());
        cash->transform().setPosition(level.pickups[k] + Vector3{0, 0.8f, 0});
        auto* sphere = cash->AddComponent<SphereCollider>();
        sphere->setRadius(1.4f);
        sphere->setIsTrigger(true);
        cash->AddComponent<CashPickups>();
        SceneKit::Visual("Coin", &cash->transform(), {}, Mesh::Cylinder(0.6f, 0.15f, 16),
                         SceneKit::Paint({1.0f, 0.8f, 0.1f, 1.0f}, true))
            ->transform()
            .setLocalEulerAngles({90, 0, 0});
    }
    // The road blocks the bus's heading switches, and the level's own traffic and people.
    GameObject* obstacles = GameObject::Create("Obstacles", &root->transform());
    obstacles->AddComponent<ObstaclesController>();
    for (std::size_t k = 0; k < level.obstacles.size(); ++k)
        Barrier(level.obstacles[k], static_cast<int>(k), &obstacles->transform());
    for (std::size_t k = 0; k < level.checkPosts.size(); ++k)
        Post(level.checkPosts[k], static_cast<int>(k), city, &root->transform());
    if (!level.traffic.empty() || !level.agentAreas.empty()) {
        const StreetPlan plan(city);
        Transform* traffic = &GameObject::Create("Traffic", &root->transform())->transform();
        int number = 0;
        for (const CityMap::TrafficLoop& loop : level.traffic) {
            TrafficBuilder::Loop(plan, loop, number, traffic);
            number += loop.vehicles;
        }
        Transform* people = &GameObject::Create("People", &root->transform())->transform();
        for (const CityMap::PedestrianArea& a : level.agentAreas) PedestrianBuilder::Area(plan, a, people);
    }
    root->SetActive(false);
    return root;
}

GameObject* LevelBuilder::Bonus(const LevelTable::BonusLevel& level, int index, Transform* parent) {
    ActivationHold hold;
    GameObject* root = GameObject::Create("Bonus " + std::to_string(index), parent);
    const int layer = Layers::NameToLayer("Default");
    std::vector<GameObject*> spots;
    for (std::size_t k = 0; k < level.spots.size(); ++k) {
        const LevelTable::ParkingSpot& s = level.spots[k];
        GameObject* spot = Point("Parking" + std::to_string(k), {s.position, s.heading}, &root->transform());
        const float w = s.size.x, l = s.size.y, end = 3.0f;
        // Named after the bus's two sensors: the spot takes the bus only facing its way, both ends in.
        for (const auto& [name, z] : {std::pair{"FrontTrigger", l * 0.5f - end * 0.5f},
                                      std::pair{"BackTrigger", -l * 0.5f + end * 0.5f}})
            SceneKit::TriggerBox(name, &spot->transform(), {0, 1.0f, z}, {w - 0.4f, 2.0f, end}, layer)
                ->AddComponent<SchoolBusParking>();
        for (float side : {-1.0f, 1.0f})
            SceneKit::Visual("Line", &spot->transform(), {side * w * 0.5f, 0.008f, 0},
                             Mesh::Box({0.15f, 0.01f, l}), SceneKit::Paint(kSpotPaint));
        SceneKit::Visual("Line", &spot->transform(), {0, 0.008f, l * 0.5f}, Mesh::Box({w, 0.01f, 0.15f}),
                         SceneKit::Paint(kSpotPaint));
        SceneKit::Visual("Arrow", &spot->transform(), {0, 0.008f, l * 0.5f - 2.0f}, Mesh::Box({0.5f, 0.01f, 2.0f}),
                         SceneKit::Paint(kSpotPaint));
        GameObject::Create("Marker", &spot->transform())->AddComponent<BonusTarget>();
        GameObject::Create("Route", &spot->transform())->AddComponent<ShowPath>();
        spots.push_back(spot);
    }
    // Each spot switches on the next when it takes the bus; only the first is there at the start.
    for (std::size_t k = 0; k < spots.size(); ++k) {
        if (k + 1 < spots.size())
            for (SchoolBusParking* p : spots[k]->GetComponentsInChildren<SchoolBusParking>(true))
                p->next_parking = spots[k + 1];
        if (k > 0) spots[k]->SetActive(false);
    }
    root->SetActive(false);
    return root;
}

}  // namespace game
