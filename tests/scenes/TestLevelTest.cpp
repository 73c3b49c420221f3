// The test level as built: every kind of level object is there with what the game's code needs of it (a
// table), the way between its stops crosses its signals and passes its cash and its water, and the life
// of the city works in the running scene: traffic drives its loops, halts at red and in front of the bus,
// and pedestrians walk while the bus is near and are put away when it leaves.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "data/DataStorage.h"
#include "level/GameManager.h"
#include "missions/AgentsAreaController.h"
#include "missions/CashPickups.h"
#include "missions/DirectionChecker.h"
#include "missions/ObstaclesController.h"
#include "missions/PassengerTrigger.h"
#include "missions/StopHandling.h"
#include "platform/core/Core.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/RouteFollower.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleController.h"
#include "scenes/CityBuilder.h"
#include "loaders/GameContent.h"
#include "scenes/GameplayScene.h"
#include "city/StreetPlan.h"
#include "traffic/CollisionDetection.h"
#include "traffic/SignalsHandling.h"
#include "traffic/TrafficStop.h"
#include "traffic/WaterDetection.h"

using namespace platform;

namespace game {
namespace {

// Builds the test level in a running scene and checks it in three ways: a table of layout checks,
// thirty simulated seconds of traffic followed by a bus put in a car's way, and pedestrians who
// come and go with the bus. The fixture builds the scene, runs one frame, and then takes pointers
// to the manager, the level and the bus, from which the tests reach the rest, directly or by
// searching the scene. The tests advance time in steps of kFrame, so a frame count divided by 60
// gives simulated seconds.
constexpr float kFrame = 1.0f / 60.0f;

template <class T>
std::vector<T*> Under(GameObject* root) {
    return root->GetComponentsInChildren<T>(true);
}

// Distance on the ground plane; height is ignored, so a sensor and a blocker mounted at different
// heights still compare properly. (0, 5, 0) and (3, 0, 4) are 5 apart.
float Flat(Vector3 a, Vector3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// The pointers are set by SetUp for each test and point into the scene built there; the fixture
// does not own what they point to.
class TestLevelTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        GameplaySceneOptions options;
        options.testLevel = true;
        GameplayScene::Build(ShippedContent(), options);
        // One frame runs before anything is read, so the checks see the scene after its first
        // update and not just as it was put together.
        Engine::Tick(kFrame);
        gm = GameManager::instance.get();
        // Fatal, because the next line dereferences gm; a fatal failure in SetUp also makes
        // GoogleTest skip the test body.
        ASSERT_NE(gm, nullptr);
        // The test level is expected in slot 0. Searches under this root leave out what belongs to
        // the city as a whole.
        level = gm->levels[0].get();
        bus = GameObject::FindWithTag("Player");
        ASSERT_NE(bus, nullptr);
    }
    // The level's description, against which the built objects are compared, such as a stop's
    // number of waiting riders against the figures standing there.
    const LevelTable::CareerLevel& Data() const { return ShippedContent().levels.test; }
    std::vector<GameObject*> Cars() const {
        std::vector<GameObject*> cars;
        // A car is found through its front sensor, a direct child of the car, so this lists the
        // level's own vehicles and relies on one sensor per car.
        for (TrafficStop* t : Under<TrafficStop>(level))
            cars.push_back(t->transform().parent()->gameObject());
        return cars;
    }

    GameManager* gm = nullptr;
    GameObject* level = nullptr;
    GameObject* bus = nullptr;
};

// False for a null object and for one without a collider. IsSolid answers false there too, so the
// one is not simply the negation of the other.
bool IsTrigger(GameObject* g) {
    auto* c = g ? g->GetComponent<Collider>() : nullptr;
    return c && c->isTrigger();
}
bool IsSolid(GameObject* g) {
    auto* c = g ? g->GetComponent<Collider>() : nullptr;
    return c && !c->isTrigger();
}
// Null in gives null out, so lookups can be nested (pole, lamp group, lamp) and tested once at the
// end.
GameObject* ChildAt(GameObject* g, int i) {
    Transform* t = g ? g->transform().GetChild(i) : nullptr;
    return t ? t->gameObject() : nullptr;
}

TEST_F(TestLevelTest, EveryKindOfLevelObjectIsThere) {
    const int passenger = Layers::NameToLayer("Passenger"), water = Layers::NameToLayer("Water");
    const int trafficLayer = Layers::NameToLayer("Traffic");
    struct Row {
        const char* what;
        // Returns whether the row holds; on failure it first writes the reason to its argument for
        // the loop at the end to print.
        std::function<bool(std::string&)> check;
    };
    const Row rows[] = {
        {"a chain of at least three stops, the first waiting only, the last ending the level, riders leaving",
         [&](std::string& why) {
             const auto& stops = Data().stops;
             // Assignment binds tighter than the comma: the reason is stored first, then false is
             // returned.
             if (stops.size() < 3) return why = "too few stops", false;
             int leavers = 0;
             for (std::size_t k = 0; k < stops.size(); ++k) {
                 Transform* s = level->transform().Find("Stop" + std::to_string(k));
                 if (!s || !s->gameObject()->GetComponent<StopHandling>())
                     return why = "no Stop" + std::to_string(k), false;
                 const int leaving = LevelTable::RidersLeaving(0, static_cast<int>(k));
                 leavers += leaving;
                 // Drop must exist even where nobody leaves; it then has no children.
                 Transform* drop = s->Find("Drop");
                 if (!drop || !drop->gameObject()->GetComponent<PassengerTrigger>() ||
                     drop->childCount() != leaving)
                     return why = "Stop" + std::to_string(k) + ": one standing spot per leaver", false;
                 // The waiting riders' parent is found by position, so it must stay the stop's
                 // first child.
                 if (s->GetChild(0)->childCount() != stops[k].waiting) return why = "civilians", false;
                 if (!IsTrigger(s->Find("Bay/FrontTrigger")->gameObject()) ||
                     !IsTrigger(s->Find("Bay/BackTrigger")->gameObject()))
                     return why = "bay volumes", false;
                 const bool last = k + 1 == stops.size();
                 // Fails both ways: a link missing in mid-chain and a last stop that still leads
                 // on. With three stops, next_parking must be set at k = 0 and 1 and null at k =
                 // 2.
                 if ((s->gameObject()->GetComponent<StopHandling>()->next_parking.get() == nullptr) != last)
                     return why = "chain", false;
             }
             if (LevelTable::RidersLeaving(0, 0) != 0 || stops[0].waiting < 1)
                 return why = "first stop", false;
             // The right-hand side runs only when leavers is 0; it stores the reason and yields
             // false.
             return leavers > 0 || (why = "nobody leaves", false);
         }},
        {"a signal group of three poles laid out for the cycle, on a junction between two stops",
         [&](std::string& why) {
             const StreetPlan plan(ShippedContent().city);
             std::vector<StreetPlan::Pass> passes;
             const auto& s0 = Data().stops[0];
             const auto& s1 = Data().stops[1];
             // Fills passes with the junctions on the way between the two stops; their grid
             // indices give the names of the signal groups looked up below.
             plan.Route(s0.position, StreetPlan::Snap(s0.heading), s1.position, StreetPlan::Snap(s1.heading),
                        passes);
             for (const StreetPlan::Pass& p : passes) {
                 GameObject* group =
                     GameObject::Find("Signal " + std::to_string(p.i) + "," + std::to_string(p.j));
                 // A junction without signals, or with another number of poles, is passed over.
                 // The first group with three poles decides the row, good or bad.
                 if (!group || group->transform().childCount() != 3) continue;
                 if (!group->GetComponent<SignalsHandling>()) return why = "no cycle", false;
                 std::vector<std::string> lines;
                 for (int k = 0; k < 3; ++k) {
                     GameObject* pole = ChildAt(group, k);
                     GameObject* blocker = ChildAt(pole, SignalsHandling::kBlocker);
                     GameObject* line = ChildAt(pole, SignalsHandling::kStopLine);
                     if (ChildAt(ChildAt(pole, SignalsHandling::kGoLamps), 0) == nullptr ||
                         ChildAt(ChildAt(pole, SignalsHandling::kStopLamps), 0) == nullptr ||
                         ChildAt(ChildAt(pole, SignalsHandling::kAmberLamps), 0) == nullptr)
                         return why = "lamps", false;
                     if (!IsTrigger(blocker) || !blocker->CompareTag("Traffic"))
                         return why = "blocker", false;
                     if (!ChildAt(pole, SignalsHandling::kRestMarker)) return why = "rest marker", false;
                     // One frame into the scene the cycle must still be in its opening state: pole
                     // 0 green, the other two red. The driving test below reads this same tag to
                     // tell a red light.
                     if (!IsTrigger(line) || !line->CompareTag(k == 0 ? "Green" : "Red"))
                         return why = "line", false;
                     for (const std::string& other : lines)
                         if (other == line->name()) return why = "line names repeat", false;
                     lines.push_back(line->name());
                 }
                 return true;
             }
             return why = "the way from Stop0 to Stop1 crosses no three-pole group", false;
         }},
        {"traffic vehicles laid out for the traffic rules",
         [&](std::string& why) {
             const auto cars = Cars();
             if (cars.size() < 2) return why = "fewer than two", false;
             for (GameObject* car : cars) {
                 auto* body = car->GetComponent<Rigidbody>();
                 if (!body || !body->isKinematic() || !car->GetComponent<NavMeshAgent>() ||
                     !car->GetComponent<RouteFollower>())
                     return why = car->name() + ": agent, loop and kinematic body", false;
                 if (car->layer() != trafficLayer) return why = "layer", false;
                 // Child order matters here: 0 is the solid shell, 1 holds the tyres.
                 GameObject* shell = ChildAt(car, 0);
                 if (!IsSolid(shell) || !shell->GetComponent<CollisionDetection>())
                     return why = "body", false;
                 if (ChildAt(car, 1)->transform().childCount() != 4) return why = "four tyres", false;
                 auto* sensor = car->GetComponentInChildren<TrafficStop>(true);
                 if (!IsTrigger(sensor->gameObject()) || sensor->transform().parent() != &car->transform())
                     return why = "front sensor", false;
                 NavMeshHit hit;
                 // Sampled with the agent's own area mask, so a car standing on a surface its
                 // agent may not use fails even though the mesh is there.
                 if (!NavMesh::SamplePosition(car->transform().position(), 0.5f,
                                              car->GetComponent<NavMeshAgent>()->areaMask, hit))
                     return why = car->name() + " off its lanes", false;
             }
             return true;
         }},
        {"cash lying in the kerb-side lane of the way",
         [&](std::string& why) {
             const auto cash = Under<CashPickups>(level);
             if (cash.empty()) return why = "none", false;
             for (CashPickups* c : cash)
                 if (!ShippedContent().city.OnRoad(c->transform().position()) || !IsTrigger(c->gameObject()))
                     return why = "off the road", false;
             return true;
         }},
        {"road blocks sorted by the heading they belong to, the set the turns switch",
         [&](std::string& why) {
             auto* set =
                 level->transform().Find("Obstacles")->gameObject()->GetComponent<ObstaclesController>();
             if (!set || gm->m_obstaclesController.get() != set) return why = "not the level's set", false;
             // An obstacle missing from the four lists, or entered in two of them, changes the sum
             // and no longer matches the level's data.
             const std::size_t groups = set->objectsDirection_0.size() + set->objectsDirection_90.size() +
                                        set->objectsDirection_180.size() + set->objectsDirection_270.size();
             if (groups != Data().obstacles.size() || groups < 2) return why = "groups", false;
             for (DirectionChecker* d : Under<DirectionChecker>(level))
                 if (!IsSolid(d->gameObject()) || !d->GetComponent<CollisionDetection>())
                     return why = "solid", false;
             return true;
         }},
        {"an agent area with pedestrians on the layer Passenger, itself on another layer",
         [&](std::string& why) {
             const auto areas = Under<AgentsAreaController>(level);
             if (areas.empty()) return why = "none", false;
             for (AgentsAreaController* a : areas) {
                 if (a->gameObject()->layer() == passenger || !IsTrigger(a->gameObject()))
                     return why = "area", false;
                 if (a->m_objectsToEnable.size() < 2) return why = "people", false;
                 // Layer and tag are separate here: a pedestrian is on the layer Passenger but
                 // must not carry the tag Passenger.
                 for (const auto& p : a->m_objectsToEnable)
                     if (!p || p->layer() != passenger || !p->GetComponent<NavMeshAgent>() ||
                         p->CompareTag("Passenger"))
                         return why = "pedestrian", false;
             }
             return true;
         }},
        {"water, solid on the layer Water, within 30 m of the way",
         [&](std::string& why) {
             for (WaterDetection* w : FindObjectsOfType<WaterDetection>()) {
                 auto* box = w->GetComponent<BoxCollider>();
                 if (!box || box->isTrigger() || w->gameObject()->layer() != water)
                     return why = "water", false;
                 const Bounds b = box->bounds();
                 for (const auto& s : Data().stops) {
                     // Distance from the stop to the box along each axis, zero within its span.
                     // With a centre at 0 and an extent of 10, a stop at x = 25 gives dx = 15;
                     // with dz = 20 that makes 25 m, near enough.
                     const float dx = std::fmax(0.0f, std::fabs(s.position.x - b.center.x) - b.extents.x);
                     const float dz = std::fmax(0.0f, std::fabs(s.position.z - b.center.z) - b.extents.z);
                     if (std::hypot(dx, dz) < 30.0f) return true;
                 }
             }
             return why = "no water near a stop", false;
         }},
        {"bus wheels that never stand on water, people or traffic",
         [&](std::string& why) {
             const int ground = bus->GetComponent<VehicleController>()->groundLayers;
             for (const char* l : {"Water", "Passenger", "Traffic"})
                 if (ground & (1 << Layers::NameToLayer(l))) return why = l, false;
             // Road must be in the mask as well; otherwise an empty mask would pass the loop
             // above.
             return (ground & (1 << Layers::NameToLayer("Road"))) != 0 || (why = "Road", false);
         }},
    };
    // A failed row does not stop the others, so one run reports the first fault of every row.
    for (const Row& r : rows) {
        std::string why;
        EXPECT_TRUE(r.check(why)) << r.what << ": " << why;
    }
}

TEST_F(TestLevelTest, TrafficDrivesItsLoopsAndHaltsAtRedAndInFrontOfTheBus) {
    // All the traffic there is while the test level is played: the level's own and the city's.
    std::vector<TrafficStop*> sensors = FindObjectsOfType<TrafficStop>();
    // At least four vehicles must come from outside the level, besides its own.
    ASSERT_GE(sensors.size(), Cars().size() + 4);
    const std::size_t n = sensors.size();
    std::vector<bool> haltedAtRed(n, false), droveOn(n, false);
    // When each was first seen halted at red (frames); a red lasts at most 19 s.
    std::vector<int> haltedAt(n, -1);
    std::vector<float> travelled(n, 0.0f);
    std::vector<Vector3> last;
    for (TrafficStop* t : sensors) last.push_back(t->transform().parent()->position());
    for (int f = 0; f < 30 * 60; ++f) {
        Engine::Tick(kFrame);
        for (std::size_t k = 0; k < n; ++k) {
            const Vector3 p = sensors[k]->transform().parent()->position();
            // Adds up the steps frame by frame, so a car that has come back round its loop to
            // where it began still counts as having moved.
            travelled[k] += Flat(p, last[k]);
            // More than 0.05 m in a frame is over 3 m/s, so creeping does not count as driving on.
            // This must come before last is updated, or the step would always be zero.
            if (haltedAtRed[k] && Flat(p, last[k]) > 0.05f) droveOn[k] = true;
            last[k] = p;
            // A car may also halt for other reasons, so a halt counts as one at red only if a pole
            // showing red has its blocker within 3 m of the sensor.
            if (!sensors[k]->agent->isStopped) continue;
            // Halted: the blocker of a red pole is in its front sensor.
            for (SignalsHandling* group : FindObjectsOfType<SignalsHandling>())
                for (const auto& pole : group->m_poles) {
                    GameObject* blocker = ChildAt(pole.get(), SignalsHandling::kBlocker);
                    GameObject* line = ChildAt(pole.get(), SignalsHandling::kStopLine);
                    if (!haltedAtRed[k] && line->CompareTag("Red") &&
                        Flat(blocker->transform().position(), sensors[k]->transform().position()) < 3.0f) {
                        haltedAtRed[k] = true;
                        haltedAt[k] = f;
                    }
                }
        }
    }
    int atRed = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const std::string name = sensors[k]->transform().parent()->gameObject()->name();
        // 30 s at some 7 m/s, less a red light or two.
        EXPECT_GT(travelled[k], 40.0f) << name << " hardly moved";
        // Only halts first seen in the first 10 s are held to this: 10 s plus the longest red of
        // 19 s ends at 29 s, just inside the 30 s run.
        if (haltedAtRed[k] && haltedAt[k] < 10 * 60) {
            EXPECT_TRUE(droveOn[k]) << name << " never drove on after the red";
        }
        atRed += haltedAtRed[k];
    }
    EXPECT_GE(atRed, 2) << "hardly any vehicle halted at a red light";

    // The bus put in the way of a car on a straight: the car halts behind it and stays, then goes once the
    // bus has gone.
    TrafficStop* sensor = nullptr;
    for (TrafficStop* t : sensors) {
        const Vector3 f = t->transform().parent()->forward();
        // Wants a car that is not halted and is within some 2.6 degrees of an axis, since one in
        // mid-turn would steer away from the bus. The last match is taken.
        if (!t->check && (std::fabs(f.x) > 0.999f || std::fabs(f.z) > 0.999f)) sensor = t;
    }
    ASSERT_NE(sensor, nullptr);
    const Transform& car = *sensor->transform().parent();
    bus->GetComponent<VehicleController>()->handbrakeInput = 1.0f;
    // Set 12 m ahead, facing the car's way and slightly raised so that it does not start sunk into
    // the road. The handbrake keeps it there.
    bus->transform().SetPositionAndRotation(car.position() + car.forward() * 12.0f + Vector3{0, 0.3f, 0},
                                            car.rotation());
    Engine::RunSeconds(1.5f, kFrame);
    // Fatal, because the position held below means nothing unless the car has halted.
    ASSERT_TRUE(sensor->check) << car.gameObject()->name() << " did not halt in front of the bus";
    const Vector3 held = car.position();
    Engine::RunSeconds(3.0f, kFrame);
    EXPECT_LT(Flat(car.position(), held), 0.3f);
    // Lifted far enough to stay out of the sensor's reach: in the two seconds that follow a body
    // falls some 20 m under normal gravity.
    bus->transform().setPosition(bus->transform().position() + Vector3{0, 50, 0});
    Engine::RunSeconds(2.0f, kFrame);
    EXPECT_GT(Flat(car.position(), held), 3.0f) << "the car did not drive on";
}

TEST_F(TestLevelTest, PedestriansWalkWhileTheBusIsNearAndGoWhenItLeaves) {
    // The bus starts inside the level's agent area: its people are out and walking, on pavements and
    // crossings only.
    auto* area = Under<AgentsAreaController>(level).at(0);
    // Gives the area a few frames to notice the bus and bring its people out before their starting
    // points are noted.
    Engine::RunSeconds(0.2f, kFrame);
    std::vector<Vector3> from;
    for (const auto& p : area->m_objectsToEnable) {
        ASSERT_TRUE(p->activeInHierarchy()) << p->name();
        from.push_back(p->transform().position());
    }
    for (int s = 0; s < 8; ++s) {
        Engine::RunSeconds(1.0f, kFrame);
        for (const auto& p : area->m_objectsToEnable) {
            NavMeshHit hit;
            // All areas are allowed here, unlike in the cars' check, so that a pedestrian on the
            // road is found there and reported.
            ASSERT_TRUE(NavMesh::SamplePosition(p->transform().position(), 1.0f, NavMesh::AllAreas, hit));
            // The mask has the junction bit and four neighbouring bits starting at kNorthArea; a
            // hit on one of these five areas is carriageway.
            const bool road =
                (hit.mask & ((1 << CityBuilder::kJunctionArea) | (0xF << CityBuilder::kNorthArea))) != 0;
            EXPECT_FALSE(road) << p->name() << " walked onto the road at " << p->transform().position().x
                               << ", " << p->transform().position().z;
        }
    }
    // Measured in a straight line from the starting point after about eight seconds, so pacing on
    // the spot does not pass.
    for (std::size_t k = 0; k < from.size(); ++k)
        EXPECT_GT(Flat(area->m_objectsToEnable[k]->transform().position(), from[k]), 5.0f)
            << area->m_objectsToEnable[k]->name() << " stood still";

    // The bus driven out of the area: its people are put away at once, wherever they are.
    bus->transform().setPosition(bus->transform().position() + Vector3{300, 0, 0});
    Engine::RunSeconds(0.2f, kFrame);
    for (const auto& p : area->m_objectsToEnable) EXPECT_FALSE(p->activeInHierarchy()) << p->name();
}

}  // namespace
}  // namespace game
