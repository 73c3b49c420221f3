#pragma once
// A short street with bus stops for the stop, door and passenger tests (x east, z north, metres):
//   x -4..4   the road, the bus lane along x = 0
//   x  4..12  the pavement, where civilians wait and leavers stand
// The whole street (z -40..120) is walkable ground on the navigation mesh and a solid floor for physics.
//
// The bus is a kinematic stand-in (12 m long, facing +Z) carrying the children the game looks up: "Body"
// (the solid body volume, tagged "PlayerBody"), "Door" with two animated leaves, "Trigger"/"Pick" by the
// door on the right side, "DropPassenger" with the leaving riders, "Passenger" with the seated figures,
// "FixedPassenger", "BusStopCamTransform", "CameraView" with one outside view, and "Sensors" with the two
// bay sensors "FrontTrigger" and "BackTrigger". The test moves it with Drive, which reads back as its speed.
//
// A stop at z: "Stop" + n with child 0 the waiting civilians (on the pavement at x = 5), child 1 the marker
// object, and "Drop", the alighting volume at (6, z - 4) with one standing spot per leaver; its bay "Bay" + n
// at z, with "FrontTrigger" at z + 5.5 and "BackTrigger" at z - 5.5.

#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "data/DataStorage.h"
#include "level/GameManager.h"
#include "level/MessagePopUp.h"
#include "level/XPHandling.h"
#include "missions/BusPassenger.h"
#include "missions/ParkingHandling.h"
#include "missions/ParkingTarget.h"
#include "missions/PassengerDropCount.h"
#include "missions/PassengerTrigger.h"
#include "missions/StopHandling.h"
#include "platform/core/Core.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/WalkingCharacter.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Animation.h"
#include "platform/vehicle/FollowCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "vehicle/CameraControl.h"
#include "vehicle/DoorsHandling.h"
#include "vehicle/MyBusViewConfig.h"

namespace game {

class StopFixture : public GameTest {
protected:
    using GameObject = platform::GameObject;
    using Vector3 = platform::Vector3;

    static constexpr float kFrame = 0.02f;  // one physics step per frame
    static constexpr float kPavementX = 5.0f;
    static constexpr float kHalfLength = 6.0f;

    struct Stop {
        GameObject* stop = nullptr;
        GameObject* waiting = nullptr;  // child 0
        GameObject* marker = nullptr;   // child 1
        GameObject* drop = nullptr;     // the alighting volume
        platform::Ref<GameObject> bay;
    };

    // Builds the street, the bus (leavers figures and seats seated figures) and "EventHandling".
    void BuildWorld(int leavers, int seats) {
        ASSERT_TRUE(platform::NavMesh::Bake({platform::NavMeshBuildSource::Quad({4, 0, 40}, 16, 160, 0)}));
        GameObject* floor = GameObject::Create("Floor");
        floor->transform().setPosition({4, -0.5f, 40});
        floor->AddComponent<platform::BoxCollider>()->setSize({16, 1, 160});
        BuildBus(leavers, seats);
        BuildEvents();
    }

    void BuildBus(int leavers, int seats) {
        bus = GameObject::Create("Bus");
        bus->setTag("Player");
        bus->setLayer(platform::Layers::NameToLayer("Player"));
        busBody = bus->AddComponent<platform::Rigidbody>();
        busBody->setIsKinematic(true);
        vehicle = bus->AddComponent<platform::VehicleController>();

        GameObject* body = Child(bus, "Body", {0, 0, 0});
        body->setTag("PlayerBody");
        auto* hull = body->AddComponent<platform::BoxCollider>();
        hull->setSize({2.5f, 3.0f, 2 * kHalfLength});
        hull->setCenter({0, 1.7f, 0});

        GameObject* doors = Child(bus, "Door", {1.25f, 0, 3});
        for (int i = 0; i < 2; ++i) {
            GameObject* leaf =
                Child(doors, i == 0 ? "FrontLeaf" : "RearLeaf", {0, 1.5f, i == 0 ? 0.5f : -0.5f});
            auto* anim = leaf->AddComponent<platform::Animation>();
            anim->playAutomatically = false;
            anim->AddClip(LeafClip("DoorOpen", i == 0 ? 1.0f : -1.0f));
            anim->AddClip(LeafClip("DoorClose", 0.0f));
            leaves.push_back(anim);
        }

        GameObject* trigger = Child(bus, "Trigger", {});
        pickVolume = Child(trigger, "Pick", {2.0f, 1.0f, 3.0f});
        auto* box = pickVolume->AddComponent<platform::BoxCollider>();
        box->setIsTrigger(true);
        box->setSize({1.0f, 2.0f, 1.5f});
        pickVolume->AddComponent<PassengerTrigger>();

        dropPassenger = Child(bus, "DropPassenger", {});
        for (int i = 0; i < leavers; ++i) {
            GameObject* rider = Walker("Drop", dropPassenger, {1.8f, 0, 3.0f}, 1.5f);
            rider->SetActive(false);
        }
        seated = Child(bus, "Passenger", {});
        for (int i = 0; i < seats; ++i)
            Child(seated, "Seat" + std::to_string(i), {0, 1, 4.0f - i})->SetActive(false);
        fixedPassenger = Child(bus, "FixedPassenger", {0, 1, -4});
        fixedPassenger->SetActive(false);
        stopCam = Child(bus, "BusStopCamTransform", {6, 3, 8});
        GameObject* views = Child(bus, "CameraView", {});
        outsideView = Child(views, "Chase", {0, 2, -2});
        auto* view = outsideView->AddComponent<MyBusViewConfig>();
        view->mode = platform::FollowCamera::SmoothFollow;

        GameObject* sensors = Child(bus, "Sensors", {});
        for (const char* name : {"FrontTrigger", "BackTrigger"}) {
            const bool front = std::string(name) == "FrontTrigger";
            GameObject* s = Child(sensors, name, {0, 1, front ? 5.5f : -5.5f});
            auto* c = s->AddComponent<platform::BoxCollider>();
            c->setIsTrigger(true);
            c->setSize({2.0f, 1.0f, 0.5f});
            s->AddComponent<ParkingHandling>();
        }
    }

    void BuildEvents() {
        events = GameObject::Create("EventHandling");
        manager = events->AddComponent<GameManager>();
        message = events->AddComponent<MessagePopUp>();
        events->AddComponent<XPHandling>();
        doors = events->AddComponent<DoorsHandling>();
        dropCount = events->AddComponent<PassengerDropCount>();
        busPassenger = events->AddComponent<BusPassenger>();
        parkingTarget = events->AddComponent<ParkingTarget>();
        cameras = events->AddComponent<CameraControl>();

        GameObject* camera = GameObject::Create("FollowCamera");
        followCamera = camera->AddComponent<platform::FollowCamera>();
        cameras->camera_view = followCamera;

        for (int i = 0; i < 2; ++i) {
            GameObject* b = GameObject::Create(i == 0 ? "DoorOpenButton" : "DoorCloseButton");
            b->SetActive(false);
            doors->door_btn[i] = b;
        }
        GameObject* dialogues = GameObject::Create("Dialogues");
        for (int i = 0; i < 6; ++i) Child(dialogues, "Panel" + std::to_string(i), {})->SetActive(false);
        manager->dialogues = dialogues;
        engineButton = GameObject::Create("EngineStart");
        Child(engineButton, "Running", {});
        auto* blink = engineButton->AddComponent<platform::Animation>();
        blink->playAutomatically = false;
        blink->setEnabled(false);
        manager->engine_start = engineButton;
        message->wrongDirection_message = GameObject::Create("WrongDirection");
        message->wrongDirection_message->SetActive(false);
        message->cash_message = GameObject::Create("CashMessage");
        message->cash_message->SetActive(false);

        for (const char* name : {"StopMarkerA", "StopMarkerB"})
            parkingTarget->target_template.emplace_back(GameObject::CreateTemplate(name));
    }

    // "Stop" + index at z with waiting civilians on the pavement and spots standing spots; active only when
    // asked (the first stop of a level). Its bay lies in the bus lane at z.
    Stop AddStop(int index, float z, int waiting, int spots, bool active) {
        Stop s;
        s.stop = GameObject::Create("Stop" + std::to_string(index));
        s.stop->transform().setPosition({0, 0, z});
        s.stop->AddComponent<StopHandling>();
        s.waiting = Child(s.stop, "Civilians", {});
        for (int i = 0; i < waiting; ++i) {
            GameObject* c = Walker("Pick", s.waiting, {kPavementX, 0, 2.0f + 1.2f * i}, 1.2f);
            c->GetComponent<platform::Rigidbody>()->setIsKinematic(true);
        }
        s.marker = Child(s.stop, "Marker", {kPavementX, 3, 0});
        s.drop = Child(s.stop, "Drop", {6, 1, -4});
        auto* box = s.drop->AddComponent<platform::BoxCollider>();
        box->setIsTrigger(true);
        box->setSize({2.0f, 2.0f, 2.0f});
        s.drop->AddComponent<PassengerTrigger>();
        for (int i = 0; i < spots; ++i)
            Child(s.drop, "Spot" + std::to_string(i), {3.0f, -1.0f, -1.0f - 1.0f * i});
        s.bay = AddBay(index, z);
        if (!active) s.stop->SetActive(false);
        return s;
    }

    GameObject* AddBay(int index, float z) {
        GameObject* bay = GameObject::Create("Bay" + std::to_string(index));
        bay->transform().setPosition({0, 0, z});
        for (const char* name : {"FrontTrigger", "BackTrigger"}) {
            const bool front = std::string(name) == "FrontTrigger";
            GameObject* v = Child(bay, name, {0, 1, front ? 5.5f : -5.5f});
            auto* c = v->AddComponent<platform::BoxCollider>();
            c->setIsTrigger(true);
            c->setSize({3.0f, 2.0f, 2.0f});
        }
        return bay;
    }

    // Puts the bus at z in the bus lane, heading 0 (+Z) or 180 (-Z), at rest.
    void PlaceBus(float z, float heading = 0.0f) {
        bus->transform().SetPositionAndRotation({0, 0, z}, platform::Quaternion::Euler(0, heading, 0));
        platform::Engine::Tick(kFrame);
        platform::Engine::Tick(kFrame);
    }
    // Moves the bus along its forward axis at speed m/s (negative backwards) for the given distance, one
    // physics step per frame, then lets it stand for one frame when asked.
    void Drive(float speed, float metres, bool thenStand = true) {
        const int frames = static_cast<int>(metres / (std::fabs(speed) * kFrame) + 0.5f);
        for (int i = 0; i < frames; ++i) {
            platform::Transform& t = bus->transform();
            t.setPosition(t.position() + t.forward() * (speed * kFrame));
            platform::Engine::Tick(kFrame);
        }
        if (thenStand) platform::Engine::Tick(kFrame);
    }
    void Run(float seconds) { platform::Engine::RunSeconds(seconds, kFrame); }
    // Steps frames until done() or seconds pass; false on timeout.
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        return StepUntil(done, seconds, kFrame) >= 0.0f;
    }

    bool OpenButton() const { return doors->door_btn[0]->activeSelf(); }
    bool CloseButton() const { return doors->door_btn[1]->activeSelf(); }
    bool Panel(int i) const {
        return manager->dialogues->transform().GetChild(i)->gameObject()->activeSelf();
    }
    int SeatsShown() const {
        int n = 0;
        for (platform::Transform* c : seated->transform().children()) n += c->gameObject()->activeSelf();
        return n;
    }

    static GameObject* Child(GameObject* parent, const std::string& name, Vector3 local) {
        GameObject* g = GameObject::Create(name, &parent->transform());
        g->transform().setLocalPosition(local);
        return g;
    }
    // A figure that walks over the mesh: agent, legs, a capsule and a rigid body (kinematic for the riders,
    // who only walk; the boarders' body goes dynamic when they set off).
    static GameObject* Walker(const std::string& name, GameObject* parent, Vector3 local, float speed) {
        GameObject* g = Child(parent, name, local);
        g->setTag("Passenger");
        g->setLayer(platform::Layers::NameToLayer("Passenger"));
        auto* capsule = g->AddComponent<platform::CapsuleCollider>();
        capsule->setRadius(0.3f);
        capsule->setHeight(1.7f);
        capsule->setCenter({0, 0.9f, 0});
        auto* body = g->AddComponent<platform::Rigidbody>();
        body->setMass(70.0f);
        body->setIsKinematic(true);
        body->setConstraints(platform::RigidbodyConstraints::FreezeRotation);
        auto* agent = g->AddComponent<platform::NavMeshAgent>();
        agent->speed = speed;
        agent->radius = 0.3f;
        g->AddComponent<platform::WalkingCharacter>();
        return g;
    }
    static platform::AnimationClip LeafClip(const std::string& name, float slide) {
        platform::AnimationClip clip;
        clip.name = name;
        clip.length = 0.5f;
        platform::AnimationTrack track;
        track.property = platform::AnimatedProperty::LocalPosition;
        track.keys = {{0.0f, Vector3{0, 1.5f, 0}}, {0.5f, Vector3{0.2f, 1.5f, slide}}};
        clip.tracks.push_back(track);
        return clip;
    }

    GameObject* bus = nullptr;
    platform::Rigidbody* busBody = nullptr;
    platform::VehicleController* vehicle = nullptr;
    GameObject* pickVolume = nullptr;
    GameObject* dropPassenger = nullptr;
    GameObject* seated = nullptr;
    GameObject* fixedPassenger = nullptr;
    GameObject* stopCam = nullptr;
    GameObject* outsideView = nullptr;
    std::vector<platform::Animation*> leaves;

    GameObject* events = nullptr;
    GameManager* manager = nullptr;
    MessagePopUp* message = nullptr;
    DoorsHandling* doors = nullptr;
    PassengerDropCount* dropCount = nullptr;
    BusPassenger* busPassenger = nullptr;
    ParkingTarget* parkingTarget = nullptr;
    CameraControl* cameras = nullptr;
    platform::FollowCamera* followCamera = nullptr;
    GameObject* engineButton = nullptr;
};

// The world the door and bay-arrival tests start from: two seats, nobody to drop off, and one active stop
// at z = 0 with one passenger waiting.
class OneStopFixture : public StopFixture {
protected:
    void SetUp() override {
        StopFixture::SetUp();
        platform::ActivationHold hold;
        BuildWorld(0, 2);
        stop = AddStop(0, 0.0f, 1, 0, true);
    }
    Stop stop;
};

}  // namespace game
