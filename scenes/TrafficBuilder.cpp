#include "scenes/TrafficBuilder.h"

#include <cmath>

#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/RouteFollower.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Mesh.h"
#include "scenes/CityBuilder.h"
#include "scenes/SceneKit.h"
#include "city/StreetPlan.h"
#include "traffic/CollisionDetection.h"
#include "traffic/TrafficStop.h"

using namespace platform;

namespace game {

namespace {

constexpr Color kPaints[] = {{0.80f, 0.18f, 0.16f, 1.0f}, {0.20f, 0.40f, 0.75f, 1.0f},
                             {0.95f, 0.95f, 0.92f, 1.0f}, {0.25f, 0.60f, 0.35f, 1.0f},
                             {0.15f, 0.15f, 0.17f, 1.0f}, {0.90f, 0.60f, 0.15f, 1.0f},
                             {0.55f, 0.58f, 0.62f, 1.0f}};
constexpr Color kGlass{0.20f, 0.28f, 0.36f, 1.0f};
constexpr Color kTyre{0.08f, 0.08f, 0.09f, 1.0f};
constexpr float kWaypointSpacing = 8.0f;

struct Shape {
    Vector3 body;       // width, height, length of the box the bus meets
    float cabinHeight;  // a car's glasshouse above the body; a van's body is all cabin
    float wheelRadius;
    float agentRadius;
};

Shape ShapeOf(const std::string& kind) {
    if (kind == "van") return {{2.0f, 2.1f, 5.2f}, 0.0f, 0.38f, 1.3f};
    return {{1.8f, 0.75f, 4.2f}, 0.6f, 0.33f, 1.1f};
}

}  // namespace

int TrafficBuilder::AreaMask() {
    return (1 << CityBuilder::kCrossingArea) | (1 << CityBuilder::kJunctionArea) |
           (1 << CityBuilder::kNorthArea) | (1 << CityBuilder::kEastArea) | (1 << CityBuilder::kSouthArea) |
           (1 << CityBuilder::kWestArea);
}

std::vector<GameObject*> TrafficBuilder::Loop(const StreetPlan& plan, const CityMap::TrafficLoop& loop,
                                              int first, Transform* parent) {
    // Waypoints every few metres along the straights: a car takes the next waypoint a little before it
    // reaches one, so out of a turn it would otherwise aim at the far end of the street from wherever the
    // turn left it, and only come back into its lane at the next corner.
    const std::vector<Vector3> corners = plan.LoopLine(loop.corners, plan.innerLane());
    std::vector<Vector3> line;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        // The loop is closed: the last point leads back to the first.
        const Vector3 from = corners[i], to = corners[(i + 1) % corners.size()];
        line.push_back(from);
        const int steps = static_cast<int>(Vector3::Distance(from, to) / kWaypointSpacing);
        for (int k = 1; k < steps; ++k)
            line.push_back(from + (to - from) * (static_cast<float>(k) / static_cast<float>(steps)));
    }
    const float length = StreetPlan::Length(line, true);
    std::vector<GameObject*> out;
    const std::string kind = loop.kind == "van" ? "Van" : "Car";
    for (int k = 0; k < loop.vehicles; ++k) {
        const int number = first + k;
        const float along = length * static_cast<float>(k) / static_cast<float>(loop.vehicles);
        out.push_back(Vehicle(kind + " " + std::to_string(number), loop.kind, number, loop.speedKmh / 3.6f,
                              line, along, parent));
    }
    return out;
}

GameObject* TrafficBuilder::Vehicle(const std::string& name, const std::string& kind, int colour, float speed,
                                    const std::vector<Vector3>& line, float along, Transform* parent) {
    const Shape s = ShapeOf(kind);
    int next = 0;
    const Vector3 at = StreetPlan::PointAlong(line, along, next);
    const Vector3 ahead = line[static_cast<std::size_t>(next)] - at;
    const float yaw = std::atan2(ahead.x, ahead.z) * 57.2957795f;

    GameObject* v = GameObject::Create(name, parent);
    v->transform().SetPositionAndRotation({at.x, 0.0f, at.z}, SceneKit::Heading(yaw));
    const int layer = Layers::NameToLayer("Traffic");
    v->setLayer(layer);
    auto* body = v->AddComponent<Rigidbody>();
    body->setIsKinematic(true);
    body->setUseGravity(false);
    auto* agent = v->AddComponent<NavMeshAgent>();
    agent->speed = speed;
    // Quick to change its velocity, so it holds its lane through a turn.
    agent->acceleration = 12.0f;
    agent->angularSpeed = 300.0f;
    agent->radius = s.agentRadius;
    agent->height = s.body.y + s.cabinHeight;
    agent->areaMask = AreaMask();
    // It keeps its lane and queues (its front volume halts it behind another vehicle): steering round a
    // halted vehicle would take it into the oncoming lanes.
    agent->obstacleAvoidance = false;
    auto* route = v->AddComponent<RouteFollower>();
    route->reachDistance = 3.0f;
    // The loop from the point ahead of where the vehicle stands.
    for (std::size_t k = 0; k < line.size(); ++k) route->points.push_back(line[(next + k) % line.size()]);

    // 0: the body.
    const float clearance = 0.25f;
    GameObject* shell = GameObject::Create("Body", &v->transform());
    shell->setLayer(layer);
    auto* box = shell->AddComponent<BoxCollider>();
    box->setSize(s.body);
    box->setCenter({0, clearance + s.body.y * 0.5f, 0});
    shell->AddComponent<CollisionDetection>();
    const Color paint = kPaints[static_cast<std::size_t>(colour) % std::size(kPaints)];
    SceneKit::Visual("Shell", &shell->transform(), {0, clearance + s.body.y * 0.5f, 0}, Mesh::Box(s.body),
                     SceneKit::Paint(paint));
    if (s.cabinHeight > 0.0f) {
        SceneKit::Visual(
            "Cabin", &shell->transform(), {0, clearance + s.body.y + s.cabinHeight * 0.5f, -0.2f},
            Mesh::Box({s.body.x - 0.2f, s.cabinHeight, s.body.z * 0.5f}), SceneKit::Paint(kGlass));
    } else {
        SceneKit::Visual("Windscreen", &shell->transform(),
                         {0, clearance + s.body.y * 0.72f, s.body.z * 0.5f + 0.01f},
                         Mesh::Box({s.body.x - 0.3f, s.body.y * 0.35f, 0.02f}), SceneKit::Paint(kGlass));
    }

    // 1: the four tyres, each turning about its own x axis.
    GameObject* tyres = GameObject::Create("Tyres", &v->transform());
    const float wx = s.body.x * 0.5f - 0.1f, wz = s.body.z * 0.5f - 0.8f;
    const Vector3 wheelAt[] = {{-wx, s.wheelRadius, wz},
                               {wx, s.wheelRadius, wz},
                               {-wx, s.wheelRadius, -wz},
                               {wx, s.wheelRadius, -wz}};
    for (int k = 0; k < 4; ++k) {
        GameObject* tyre = GameObject::Create("Tyre " + std::to_string(k), &tyres->transform());
        tyre->transform().setLocalPosition(wheelAt[k]);
        SceneKit::Visual("Wheel", &tyre->transform(), {}, Mesh::Cylinder(s.wheelRadius, 0.25f, 12),
                         SceneKit::Paint(kTyre))
            ->transform()
            .setLocalEulerAngles({0, 0, 90});
    }

    // 2: the sensor just ahead of the bumper, clear of the road surface and the kerbs, a little wider than
    // the vehicle: one that strays out of its lane toward the bus halts before it touches it.
    GameObject* sensor =
        SceneKit::TriggerBox("FrontSensor", &v->transform(), {0, 0.9f, s.body.z * 0.5f + 1.0f},
                             {s.body.x + 0.4f, 1.0f, 2.0f}, layer);
    sensor->AddComponent<TrafficStop>();
    return v;
}

}  // namespace game
