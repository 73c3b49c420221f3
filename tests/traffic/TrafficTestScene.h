#pragma once
// Small scenes for the traffic and rule tests: a signal group whose poles stand 10 m apart along x, the
// "EventHandling" companions that apply XP and open the failure panel, a probe body that carries the bus's
// stop-line judgement, and a car that loops a straight street on the navigation mesh.

#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "data/DataStorage.h"
#include "level/GameManager.h"
#include "level/MessagePopUp.h"
#include "level/ResultShow.h"
#include "level/XPHandling.h"
#include "platform/core/Core.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/RouteFollower.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehicle/VehicleController.h"
#include "scenes/TestScene.h"
#include "traffic/SignalsHandling.h"
#include "traffic/TrafficStop.h"

namespace game {

class TrafficSceneTest : public GameTest {
protected:
    static constexpr float kFrame = 0.02f;
    static constexpr float kPoleSpacing = 10.0f;
    static constexpr int kStartXP = 1000;
    using MaterialPtr = std::shared_ptr<platform::Material>;

    struct Pole {
        platform::GameObject* root = nullptr;
        platform::GameObject* blocker = nullptr;
        platform::GameObject* rest = nullptr;
        platform::GameObject* line = nullptr;
        // Lamp renderers of the go, stop and amber groups.
        std::vector<platform::MeshRenderer*> lamps[3];
    };

    // The "EventHandling" object: the level controller (its start sequence left out), pop-ups, XP, result,
    // and the panels with the failure panel's notice as its child 3.
    void BuildEventHandling() {
        using namespace platform;
        events = GameObject::Create("EventHandling");
        gm = events->AddComponent<GameManager>();
        gm->setEnabled(false);
        xp = events->AddComponent<XPHandling>();
        popUp = events->AddComponent<MessagePopUp>();
        result = events->AddComponent<ResultShow>();
        gm->result = result;
        dialogues = GameObject::Create("Dialogues");
        gm->dialogues = dialogues;
        for (const char* name : {"Pause", "Offer", "Failed", "Complete", "CareerComplete", "RateUs"})
            GameObject::Create(name, &dialogues->transform())->SetActive(false);
        for (const char* name : {"Title", "Figures", "Buttons", "PedestrianNotice"})
            GameObject::Create(name, &Panel(2)->transform())->SetActive(false);
    }

    // A group of n poles; pole 0's line starts tagged "Green", the others "Red", every lamp with the
    // material "Data".
    SignalsHandling* BuildGroup(int n, platform::Vector3 origin = {}) {
        using namespace platform;
        GameObject* group = GameObject::Create("Signals");
        group->transform().setPosition(origin);
        for (const char* name : {"GoLit", "GoDark", "StopLit", "StopDark", "AmberLit", "AmberDark"})
            materials.push_back(std::make_shared<Material>(name));
        dataMaterial = std::make_shared<Material>("Data");
        for (int p = 0; p < n; ++p) {
            Pole pole;
            pole.root = GameObject::Create("Pole " + std::to_string(p), &group->transform());
            pole.root->transform().setLocalPosition({p * kPoleSpacing, 0, 0});
            for (int g = 0; g < 3; ++g) {
                GameObject* lampGroup =
                    GameObject::Create("Lamps " + std::to_string(g), &pole.root->transform());
                for (int k = 0; k < 2; ++k) {
                    auto* r =
                        GameObject::Create("Lamp", &lampGroup->transform())->AddComponent<MeshRenderer>();
                    r->setSharedMaterial(dataMaterial);
                    pole.lamps[g].push_back(r);
                }
            }
            pole.blocker = GameObject::Create("Blocker", &pole.root->transform());
            pole.blocker->setTag("Traffic");
            pole.blocker->transform().setLocalPosition({0, 1, 0});
            auto* box = pole.blocker->AddComponent<BoxCollider>();
            box->setSize({4, 2, 1});
            box->setIsTrigger(true);
            pole.rest = GameObject::Create("Rest", &pole.root->transform());
            pole.rest->transform().setLocalPosition({0, 1, 0});
            pole.line = GameObject::Create("Line " + std::to_string(p), &pole.root->transform());
            pole.line->setTag(p == 0 ? "Green" : "Red");
            pole.line->transform().setLocalPosition({0, 0.25f, 3});
            auto* line = pole.line->AddComponent<BoxCollider>();
            line->setSize({4, 0.5f, 0.5f});
            line->setIsTrigger(true);
            poles.push_back(pole);
        }
        auto* signals = group->AddComponent<SignalsHandling>();
        signals->signals_materials = materials;
        return signals;
    }

    // A kinematic body with a trigger box (metres) and the given components, as the bus carries them.
    template <class... C>
    platform::GameObject* BuildProbe(platform::Vector3 at, platform::Vector3 size) {
        using namespace platform;
        GameObject* g = GameObject::Create("Probe");
        g->transform().setPosition(at);
        g->AddComponent<Rigidbody>()->setIsKinematic(true);
        auto* box = g->AddComponent<BoxCollider>();
        box->setSize(size);
        box->setIsTrigger(true);
        (g->AddComponent<C>(), ...);
        return g;
    }

    // A straight two-way street along z (x -8..8, z -100..100) baked into the navigation mesh.
    static void BakeStreet() {
        ASSERT_TRUE(platform::NavMesh::Bake({platform::NavMeshBuildSource::Quad({0, 0, 0}, 16, 200, 4)}));
    }

    // A car at z = startZ heading +z along x = 2 at 5 m/s: children 0 body, 1 the four tyres, 2 the
    // front volume with TrafficStop.
    TrafficStop* BuildCar(float startZ) {
        using namespace platform;
        car = GameObject::Create("Car");
        car->transform().setPosition({2, 0, startZ});
        car->AddComponent<Rigidbody>()->setIsKinematic(true);
        GameObject* body = GameObject::Create("Body", &car->transform());
        auto* shell = body->AddComponent<BoxCollider>();
        shell->setSize({1.8f, 1.4f, 4});
        shell->setCenter({0, 0.7f, 0});
        GameObject* wheels = GameObject::Create("Wheels", &car->transform());
        for (int i = 0; i < 4; ++i) GameObject::Create("Tyre " + std::to_string(i), &wheels->transform());
        GameObject* sensor = GameObject::Create("FrontVolume", &car->transform());
        sensor->transform().setLocalPosition({0, 0.7f, 2.6f});
        auto* volume = sensor->AddComponent<BoxCollider>();
        volume->setSize({1.6f, 1.0f, 1.0f});
        volume->setIsTrigger(true);
        auto* agent = car->AddComponent<NavMeshAgent>();
        agent->speed = 5.0f;
        agent->acceleration = 50.0f;
        agent->radius = 1.0f;
        auto* route = car->AddComponent<RouteFollower>();
        route->points = {{2, 0, 95}, {-2, 0, 95}, {-2, 0, -95}, {2, 0, -95}};
        return sensor->AddComponent<TrafficStop>();
    }

    // The player's bus (tag "Player") at `at`, facing +z. Floating: no gravity and no resistance, so a
    // velocity once given stays exactly as given until it strikes something.
    platform::GameObject* BuildBus(platform::Vector3 at, bool floating = true) {
        using namespace platform;
        bus = TestScene::BuildBus(TestScene::CityBus(), at);
        vehicle = bus->GetComponent<VehicleController>();
        vehicle->dragArea = 0.0f;
        vehicle->rollingResistance = 0.0f;
        vehicle->engineBrakeForce = 0.0f;
        auto* rb = bus->GetComponent<Rigidbody>();
        rb->setDrag(0.0f);
        rb->setConstraints(RigidbodyConstraints::FreezeRotation);
        if (floating) rb->setUseGravity(false);
        return bus;
    }
    void SetBusSpeed(float metresPerSecond) {
        bus->GetComponent<platform::Rigidbody>()->setVelocity(bus->transform().forward() * metresPerSecond);
    }
    // The bus's solid box, in world space.
    platform::Bounds BusBounds() const { return bus->GetComponent<platform::BoxCollider>()->bounds(); }

    // A static trigger box with a tag.
    static platform::GameObject* Volume(const std::string& name, const std::string& tag, platform::Vector3 at,
                                        platform::Vector3 size) {
        using namespace platform;
        GameObject* g = GameObject::Create(name);
        g->setTag(tag);
        g->transform().setPosition(at);
        auto* box = g->AddComponent<BoxCollider>();
        box->setSize(size);
        box->setIsTrigger(true);
        return g;
    }

    // First frame (every Start), then the XP the tests count from.
    void Begin() {
        platform::Engine::Tick(kFrame);
        startTime = platform::Time::time();
        DataStorage::ExperiencePoints(kStartXP);
    }
    void Run(float seconds) { platform::Engine::RunSeconds(seconds, kFrame); }
    // Runs until startTime + t.
    void RunTo(float t) {
        while (platform::Time::time() < startTime + t) platform::Engine::Tick(kFrame);
    }
    int XPGained() const { return DataStorage::ExperiencePoints() - kStartXP; }
    platform::GameObject* Panel(int i) const { return dialogues->transform().GetChild(i)->gameObject(); }
    std::string LampMaterial(int pole, int group) const {
        return poles[pole].lamps[group][0]->sharedMaterial()->name();
    }

    platform::GameObject* events = nullptr;
    GameManager* gm = nullptr;
    XPHandling* xp = nullptr;
    MessagePopUp* popUp = nullptr;
    ResultShow* result = nullptr;
    platform::GameObject* dialogues = nullptr;
    std::vector<Pole> poles;
    std::vector<MaterialPtr> materials;
    MaterialPtr dataMaterial;
    platform::GameObject* car = nullptr;
    platform::GameObject* bus = nullptr;
    platform::VehicleController* vehicle = nullptr;
    float startTime = 0.0f;
};

}  // namespace game
