#include "scenes/BusBuilder.h"

#include <cmath>

#include "missions/ParkingHandling.h"
#include "missions/PassengerTrigger.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/WalkingCharacter.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Animation.h"
#include "platform/ui/RectTransform.h"
#include "platform/vehicle/EngineSound.h"
#include "platform/vehicle/VehicleBuilder.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleInput.h"
#include "scenes/SceneKit.h"
#include "traffic/CivilianCollision.h"
#include "traffic/TrafficRules.h"
#include "vehicle/CameraCabin.h"
#include "vehicle/DashboardConfig.h"
#include "vehicle/DistanceCalculation.h"
#include "vehicle/GearConfig.h"
#include "vehicle/IndicatorHandling.h"
#include "vehicle/MyBusViewConfig.h"

using namespace platform;

namespace game {

namespace {

using MaterialPtr = std::shared_ptr<Material>;

constexpr Color kGlass{0.25f, 0.35f, 0.45f, 1.0f};
constexpr Color kTyre{0.08f, 0.08f, 0.09f, 1.0f};
constexpr Color kSkin{0.93f, 0.76f, 0.60f, 1.0f};
constexpr Color kCabin{0.35f, 0.33f, 0.32f, 1.0f};
constexpr Color kClothes[] = {{0.75f, 0.25f, 0.30f, 1.0f},
                              {0.25f, 0.45f, 0.75f, 1.0f},
                              {0.30f, 0.60f, 0.35f, 1.0f},
                              {0.85f, 0.65f, 0.20f, 1.0f},
                              {0.55f, 0.35f, 0.65f, 1.0f}};

GameObject* Child(const std::string& name, Transform* parent, Vector3 local = {}) {
    GameObject* g = GameObject::Create(name, parent);
    g->transform().setLocalPosition(local);
    return g;
}

// A lamp mesh with light sources under it, every source off.
GameObject* Lamp(const std::string& name, Transform* parent, Vector3 local, Vector3 size,
                 const MaterialPtr& off, std::vector<std::pair<std::string, Vector3>> sources,
                 Light::Type type) {
    GameObject* g = SceneKit::Visual(name, parent, local, Mesh::Box(size), off);
    for (auto& [n, at] : sources) {
        GameObject* s = Child(n, &g->transform(), at);
        auto* light = s->AddComponent<Light>();
        light->type = type;
        light->range = type == Light::Type::Spot ? 40.0f : 4.0f;
        light->spotAngle = 50.0f;
        s->SetActive(false);
    }
    return g;
}

AnimationClip Slide(const std::string& name, Vector3 from, Vector3 to, float seconds) {
    AnimationClip c;
    c.name = name;
    c.length = seconds;
    c.wrapMode = WrapMode::Once;
    AnimationTrack t;
    t.property = AnimatedProperty::LocalPosition;
    t.keys = {{0.0f, from}, {seconds, to}};
    c.tracks.push_back(t);
    return c;
}

}  // namespace

BusBuilder::LampMaterials BusBuilder::LampMaterials::Make() {
    LampMaterials m;
    const auto pair = [](const std::string& name, Color off, Color on) {
        auto a = std::make_shared<Material>(name + " off", off);
        auto b = std::make_shared<Material>(name + " on", on);
        b->shading = Material::Shading::Unlit;
        b->setEmissionColor(on);
        return std::vector<MaterialPtr>{a, b};
    };
    m.head = pair("HeadLight", {0.75f, 0.75f, 0.70f, 1.0f}, {1.0f, 0.98f, 0.85f, 1.0f});
    m.reverse = pair("ReverseLight", {0.70f, 0.70f, 0.70f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f});
    m.brake = pair("BrakeLight", {0.45f, 0.08f, 0.08f, 1.0f}, {1.0f, 0.10f, 0.08f, 1.0f});
    m.indicator = pair("Indicator", {0.45f, 0.28f, 0.05f, 1.0f}, {1.0f, 0.62f, 0.10f, 1.0f});
    return m;
}

GameObject* BusBuilder::Walker(const std::string& name, Transform* parent, Vector3 localPosition,
                               Color colour, float speed) {
    GameObject* w = Child(name, parent, localPosition);
    w->setTag("Passenger");
    w->setLayer(Layers::NameToLayer("Passenger"));
    auto* body = w->AddComponent<Rigidbody>();
    body->setIsKinematic(true);
    body->setUseGravity(false);
    auto* capsule = w->AddComponent<CapsuleCollider>();
    capsule->setRadius(0.3f);
    capsule->setHeight(1.7f);
    capsule->setCenter({0, 0.85f, 0});
    // A trigger: the bus passes through people (a hit fails the level anyway) and walkers never shove it.
    capsule->setIsTrigger(true);
    auto* agent = w->AddComponent<NavMeshAgent>();
    agent->speed = speed;
    agent->radius = 0.3f;
    agent->height = 1.7f;
    agent->stoppingDistance = 0.2f;
    w->AddComponent<WalkingCharacter>();
    SceneKit::Visual("Figure", &w->transform(), {0, 0.85f, 0}, Mesh::Capsule(0.28f, 1.7f, 10),
                     SceneKit::Paint(colour));
    SceneKit::Visual("Head", &w->transform(), {0, 1.55f, 0}, Mesh::Sphere(0.16f, 10, 6),
                     SceneKit::Paint(kSkin));
    return w;
}

GameObject* BusBuilder::Build(const VehicleFigures::Vehicle& v, int number, const Options& o,
                              Transform* parent, Vector3 position, Quaternion rotation) {
    ActivationHold hold;
    const VehicleSpec& s = v.spec;
    GameObject* bus = VehicleBuilder::Build(s, position, rotation, parent);
    bus->setName("Bus " + std::to_string(number));
    bus->setTag("Player");
    const int playerLayer = Layers::NameToLayer("Player");
    bus->setLayer(playerLayer);
    Transform* t = &bus->transform();
    const float halfL = s.length * 0.5f, halfW = s.width * 0.5f;
    const float bodyY = s.bodyCenterHeight(), floorY = s.groundClearance + 0.4f;

    // VehicleControl switches the input adapter on when it takes the bus.
    bus->GetComponent<VehicleInput>()->setEnabled(false);
    auto* gears = bus->AddComponent<GearConfig>();
    v.ApplyGears(*gears);
    gears->gearShiftingClips = {AudioClip::Silent("GearShift1", 0.4f), AudioClip::Silent("GearShift2", 0.5f)};
    bus->AddComponent<DistanceCalculation>();
    bus->AddComponent<TrafficRules>();
    auto* engine = bus->GetComponent<EngineSound>();
    engine->insideClip = AudioClip::Silent("EngineInside", 1.0f);
    engine->outsideClip = AudioClip::Silent("EngineOutside", 1.0f);
    engine->SelectOutside();

    // Body: the volume pedestrians and cash are met with, and the look of the bus.
    GameObject* body = Child("Body", t);
    body->setTag("PlayerBody");
    body->setLayer(playerLayer);
    auto* volume = body->AddComponent<BoxCollider>();
    volume->setIsTrigger(true);
    volume->setSize({s.width + 0.2f, s.height, s.length + 0.2f});
    volume->setCenter({0, bodyY, 0});
    body->AddComponent<CivilianCollision>();
    GameObject* driver =
        SceneKit::Visual("Driver", &body->transform(), {-halfW + 0.7f, floorY + 0.9f, halfL - 1.6f},
                         Mesh::Capsule(0.28f, 1.2f, 10), SceneKit::Paint(kClothes[1]));
    (void)driver;
    SceneKit::Visual("Shell", &body->transform(), {0, bodyY, 0}, Mesh::Box({s.width, s.height, s.length}),
                     SceneKit::Paint(o.colour));
    SceneKit::Visual("Windscreen", &body->transform(), {0, bodyY + s.height * 0.15f, halfL + 0.01f},
                     Mesh::Box({s.width - 0.2f, s.height * 0.45f, 0.02f}), SceneKit::Paint(kGlass));
    for (float side : {-1.0f, 1.0f})
        SceneKit::Visual("Windows", &body->transform(), {side * (halfW + 0.01f), bodyY + s.height * 0.15f, 0},
                         Mesh::Box({0.02f, s.height * 0.35f, s.length - 2.0f}), SceneKit::Paint(kGlass));
    for (Transform* w : t->children())
        if (w->gameObject()->name().rfind("Wheel ", 0) == 0)
            SceneKit::Visual("Tyre", w, {}, Mesh::Cylinder(s.wheelRadius, 0.35f, 16), SceneKit::Paint(kTyre))
                ->transform()
                .setLocalEulerAngles({0, 0, 90});

    // Wipers: each blade sweeps about its foot.
    GameObject* wipers = Child("BusWiper", t, {0, bodyY - s.height * 0.05f, halfL + 0.05f});
    for (int k = 0; k < 2; ++k) {
        GameObject* blade = SceneKit::Visual("Wiper " + std::to_string(k), &wipers->transform(),
                                             {(k == 0 ? -0.6f : 0.6f), 0, 0}, Mesh::Box({0.05f, 0.9f, 0.03f}),
                                             SceneKit::Paint(kTyre));
        auto* anim = blade->AddComponent<Animation>();
        anim->playAutomatically = false;
        AnimationClip wipe;
        wipe.name = "Wipe";
        wipe.length = 1.2f;
        wipe.wrapMode = WrapMode::Once;
        AnimationTrack track;
        track.property = AnimatedProperty::LocalRotation;
        track.keys = {{0.0f, Vector3{0, 0, 0}}, {0.6f, Vector3{0, 0, -80}}, {1.2f, Vector3{0, 0, 0}}};
        wipe.tracks.push_back(track);
        anim->AddClip(wipe);
    }

    // Lights, by index.
    GameObject* lights = Child("Lights", t);
    Transform* lt = &lights->transform();
    const float lampY = s.groundClearance + 0.5f;
    Lamp("BrakeLights", lt, {0, lampY, -halfL - 0.03f}, {s.width - 0.3f, 0.2f, 0.05f}, o.lamps.brake[0],
         {{"Brake L", {-halfW + 0.3f, 0, 0}}, {"Brake R", {halfW - 0.3f, 0, 0}}}, Light::Type::Point);
    GameObject* head = Lamp(
        "HeadLights", lt, {0, lampY, halfL + 0.03f}, {s.width - 0.3f, 0.2f, 0.05f}, o.lamps.head[0],
        {{"Beam 0", {-halfW + 0.35f, 0, 0.1f}}, {"Beam 1", {halfW - 0.35f, 0, 0.1f}}}, Light::Type::Spot);
    for (Transform* beam : head->transform().children()) beam->setLocalEulerAngles({8, 0, 0});
    const MaterialPtr amber = o.lamps.indicator[0];
    Lamp("LeftIndicator", lt, {-halfW - 0.02f, lampY + 0.3f, halfL - 0.3f}, {0.05f, 0.15f, 0.3f}, amber,
         {{"Lamp", {}}}, Light::Type::Point);
    Lamp("RightIndicator", lt, {halfW + 0.02f, lampY + 0.3f, halfL - 0.3f}, {0.05f, 0.15f, 0.3f}, amber,
         {{"Lamp", {}}}, Light::Type::Point);
    Lamp("ReverseLights", lt, {0, lampY + 0.25f, -halfL - 0.03f}, {s.width - 0.9f, 0.12f, 0.05f},
         o.lamps.reverse[0], {{"Reverse L", {-0.6f, 0, 0}}, {"Reverse R", {0.6f, 0, 0}}}, Light::Type::Point);

    // Doors on the kerb side: the front leaves slide back to open.
    GameObject* door = Child("Door", t, {halfW + 0.02f, bodyY - 0.2f, halfL - 1.8f});
    for (int k = 0; k < 2; ++k) {
        const Vector3 shut{0, 0, k == 0 ? 0.5f : -0.5f}, open{0.1f, 0, k == 0 ? 1.3f : -1.3f};
        GameObject* leaf =
            SceneKit::Visual("Door " + std::to_string(k), &door->transform(), shut,
                             Mesh::Box({0.04f, s.height * 0.75f, 0.95f}), SceneKit::Paint(kGlass));
        auto* anim = leaf->AddComponent<Animation>();
        anim->playAutomatically = false;
        anim->AddClip(Slide("DoorOpen", shut, open, 0.8f));
        anim->AddClip(Slide("DoorClose", open, shut, 0.8f));
    }

    // Sensors: the boarding volume by the door, and the bay sensors at the two ends.
    GameObject* trigger = Child("Trigger", t);
    SceneKit::TriggerBox("Pick", &trigger->transform(), {halfW + 0.6f, 1.0f, halfL - 1.8f},
                         {1.4f, 2.0f, 2.0f}, playerLayer)
        ->AddComponent<PassengerTrigger>();
    SceneKit::TriggerBox("FrontTrigger", &trigger->transform(), {0, 1.0f, halfL - 0.5f}, {1.2f, 1.2f, 1.0f},
                         playerLayer)
        ->AddComponent<ParkingHandling>();
    SceneKit::TriggerBox("BackTrigger", &trigger->transform(), {0, 1.0f, -halfL + 0.5f}, {1.2f, 1.2f, 1.0f},
                         playerLayer)
        ->AddComponent<ParkingHandling>();
    // A thin volume just into the road surface: the turn rule judges turns only on a road.
    auto* indicators = SceneKit::TriggerBox("RoadSensor", t, {0, 0.05f, 0}, {1.0f, 0.3f, 2.0f}, playerLayer)
                           ->AddComponent<IndicatorHandling>();
    indicators->light_mats = o.lamps.indicator;

    // Riders who leave during the level: they step out at the door.
    GameObject* drops = Child("DropPassenger", t, {halfW + 0.8f, 0, halfL - 1.8f});
    for (int k = 0; k < o.leavingRiders; ++k)
        Walker("Drop", &drops->transform(), {}, kClothes[k % 5], 2.0f)->SetActive(false);

    // Seated figures, shown and hidden by index, two a row from the front.
    GameObject* seated = Child("Passenger", t);
    const float rows = std::fmax(1.0f, std::floor((s.length - 4.0f) / 0.9f));
    for (int k = 0; k < o.seatedFigures; ++k) {
        const float row = std::fmod(static_cast<float>(k / 2), rows);
        const Vector3 at{(k % 2 ? 0.55f : -0.55f), floorY + 0.7f, halfL - 3.0f - row * 0.9f};
        SceneKit::Visual("Seated", &seated->transform(), at, Mesh::Capsule(0.25f, 1.0f, 8),
                         SceneKit::Paint(kClothes[(k + 2) % 5]))
            ->SetActive(false);
    }
    SceneKit::Visual("FixedPassenger", t, {halfW - 0.55f, floorY + 0.7f, halfL - 2.4f},
                     Mesh::Capsule(0.25f, 1.0f, 8), SceneKit::Paint(kClothes[4]))
        ->SetActive(false);
    Child("BusStopCamTransform", t, {halfW + 3.0f, 1.5f, halfL * 0.3f});

    // Camera views, in view order: chase, high, cabin.
    GameObject* views = Child("CameraView", t);
    auto* chase = Child("Chase", &views->transform(), {0, 1.5f, 0})->AddComponent<MyBusViewConfig>();
    chase->mode = 1;
    chase->distance = 11.0f * s.length / 12.0f;
    chase->height = 5.0f;
    auto* high = Child("High", &views->transform(), {0, 1.5f, 0})->AddComponent<MyBusViewConfig>();
    high->mode = 1;
    high->distance = 16.0f * s.length / 12.0f;
    high->height = 11.0f;
    high->minDistance = 0.6f * s.length + 2.0f;
    high->maxDistance = 1.4f * s.length + 4.0f;
    GameObject* cabinView = Child("Cabin", &views->transform(), {-halfW + 0.7f, floorY + 1.6f, halfL - 1.4f});
    cabinView->AddComponent<MyBusViewConfig>()->usesSteeringWheel = true;
    GameObject* cabinCam = Child("CabinCamera", &cabinView->transform());
    cabinCam->AddComponent<Camera>()->fieldOfView = 70.0f;
    cabinCam->AddComponent<CameraCabin>();

    // The cabin: dashboard with its needles and lamps, and the display the minimap moves onto.
    GameObject* inside = Child("InsideView", t);
    SceneKit::Visual("Cabin", &inside->transform(), {0, floorY + 0.3f, halfL - 1.0f},
                     Mesh::Box({s.width - 0.2f, 0.6f, 1.2f}), SceneKit::Paint(kCabin));
    GameObject* dash = Child("Dashboard", &inside->transform(), {-halfW + 0.7f, floorY + 1.1f, halfL - 0.7f});
    auto* config = dash->AddComponent<DashboardConfig>();
    config->rpmNeedle = SceneKit::Visual("RpmNeedle", &dash->transform(), {-0.15f, 0, 0},
                                         Mesh::Box({0.01f, 0.08f, 0.01f}), SceneKit::Paint(Color::red()));
    config->speedNeedle = SceneKit::Visual("SpeedNeedle", &dash->transform(), {0.15f, 0, 0},
                                           Mesh::Box({0.01f, 0.08f, 0.01f}), SceneKit::Paint(Color::red()));
    config->leftIndicator = SceneKit::Visual("LeftLamp", &dash->transform(), {-0.3f, 0.08f, 0},
                                             Mesh::Box({0.03f, 0.03f, 0.01f}), amber);
    config->rightIndicator = SceneKit::Visual("RightLamp", &dash->transform(), {0.3f, 0.08f, 0},
                                              Mesh::Box({0.03f, 0.03f, 0.01f}), amber);
    config->LeftCam = Child("LeftMirrorView", &dash->transform(), {-0.45f, 0.1f, 0});
    config->RightCam = Child("RightMirrorView", &dash->transform(), {0.45f, 0.1f, 0});
    config->LeftCam->SetActive(false);
    config->RightCam->SetActive(false);
    GameObject* display = Child("CabinDisplay", &dash->transform(), {0.55f, 0.05f, 0});
    auto* rect = display->AddComponent<RectTransform>();
    rect->sizeDelta = {256, 256};
    display->transform().setLocalScale({0.001f, 0.001f, 0.001f});
    inside->SetActive(false);

    // Sound sources: 0 the engine loop, 1 to 6 effects, 7 the gear shift.
    GameObject* audio = Child("Audio", t);
    const char* names[] = {"Engine",   "Effect 1", "Effect 2", "Effect 3",
                           "Effect 4", "Effect 5", "Effect 6", "GearShift"};
    for (const char* name : names)
        Child(name, &audio->transform())->AddComponent<AudioSource>()->setPlayOnAwake(false);

    bus->SetActive(false);
    return bus;
}

}  // namespace game
