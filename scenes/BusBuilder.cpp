#include "scenes/BusBuilder.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "missions/ParkingHandling.h"
#include "missions/PassengerTrigger.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/WalkingCharacter.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/Animation.h"
#include "platform/ui/RectTransform.h"
#include "platform/vehicle/EngineSound.h"
#include "platform/vehicle/VehicleBuilder.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleInput.h"
#include "city/LowPolyMesh.h"
#include "scenes/SceneKit.h"
#include "city/StreetFurniture.h"
#include "city/StrideSwing.h"
#include "traffic/CivilianCollision.h"
#include "traffic/TrafficRules.h"
#include "vehicle/CameraCabin.h"
#include "vehicle/DashboardConfig.h"
#include "vehicle/DistanceCalculation.h"
#include "vehicle/GearConfig.h"
#include "vehicle/IndicatorHandling.h"
#include "vehicle/MyBusViewConfig.h"
#include "vehicle/SteerWheelController.h"

using namespace platform;

namespace game {

namespace {

using MaterialPtr = std::shared_ptr<Material>;

constexpr Color kGlass{0.13f, 0.17f, 0.22f, 1.0f};
constexpr Color kDark{0.15f, 0.15f, 0.16f, 1.0f};
constexpr Color kWell{0.07f, 0.07f, 0.08f, 1.0f};
constexpr Color kBumper{0.22f, 0.22f, 0.24f, 1.0f};
constexpr Color kTyre{0.08f, 0.08f, 0.09f, 1.0f};
constexpr Color kRim{0.74f, 0.75f, 0.77f, 1.0f};
constexpr Color kSpoke{0.22f, 0.22f, 0.24f, 1.0f};
constexpr Color kDash{0.30f, 0.31f, 0.33f, 1.0f};
constexpr Color kDashTop{0.38f, 0.39f, 0.41f, 1.0f};
constexpr Color kHood{0.17f, 0.17f, 0.19f, 1.0f};
constexpr Color kBezel{0.08f, 0.08f, 0.09f, 1.0f};
constexpr Color kMirror{0.62f, 0.70f, 0.78f, 1.0f};
// Each gauge's distance from the middle of the instrument panel.
constexpr float kGaugeSpacing = 0.075f;
constexpr Color kGauge{0.93f, 0.93f, 0.89f, 1.0f};
constexpr Color kClothes[] = {{0.75f, 0.25f, 0.30f, 1.0f},
                              {0.25f, 0.45f, 0.75f, 1.0f},
                              {0.30f, 0.60f, 0.35f, 1.0f},
                              {0.85f, 0.65f, 0.20f, 1.0f},
                              {0.55f, 0.35f, 0.65f, 1.0f}};

Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0f};
}

Color Shade(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, 1.0f};
}

GameObject* Child(const std::string& name, Transform* parent, Vector3 local = {}) {
    GameObject* g = GameObject::Create(name, parent);
    g->transform().setLocalPosition(local);
    return g;
}

// One drawing of vertex-coloured parts.
GameObject* Parts(const std::string& name, Transform* parent, Vector3 local, const LowPolyMesh& parts) {
    return SceneKit::Visual(name, parent, local, parts.Finish(name), SceneKit::Paint(Color::white()));
}

// A lamp mesh with light sources under it, every source off.
GameObject* Lamp(const std::string& name, Transform* parent, Vector3 local, std::shared_ptr<Mesh> mesh,
                 const MaterialPtr& off, std::vector<std::pair<std::string, Vector3>> sources,
                 Light::Type type) {
    GameObject* g = SceneKit::Visual(name, parent, local, std::move(mesh), off);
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

// Lamp glass in several pieces, one drawing.
std::shared_ptr<Mesh> LampPieces(const std::vector<std::pair<Vector3, Vector3>>& pieces) {
    LowPolyMesh m;
    for (const auto& [centre, size] : pieces) m.Box(centre, size, Color::white());
    return m.Finish("Lamp");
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

// The route number on the sign above the windscreen: amber segments on black, as a dot-matrix sign glows.
std::shared_ptr<Texture> RouteSign(int route) {
    // Segments a..g of each digit: top, upper right, lower right, bottom, lower left, upper left, middle.
    static const char* digits[10] = {"abcdef", "bc",     "abdeg", "abcdg",   "bcfg",
                                     "acdfg",  "acdefg", "abc",   "abcdefg", "abcdfg"};
    const std::string text = std::to_string(route);
    const int w = 128, h = 32;
    const float cell = 1.0f / static_cast<float>(w);
    auto lit = [&](float u, float v) {
        // Two digits, each 0.16 of the width, centred.
        const float digitW = 0.16f, gap = 0.05f;
        const float total =
            static_cast<float>(text.size()) * digitW + (static_cast<float>(text.size()) - 1) * gap;
        const float x0 = 0.5f - total * 0.5f;
        for (std::size_t k = 0; k < text.size(); ++k) {
            const float dx = (u - (x0 + static_cast<float>(k) * (digitW + gap))) / digitW;
            if (dx < 0.0f || dx > 1.0f) continue;
            const float dy = (v - 0.15f) / 0.7f;
            if (dy < 0.0f || dy > 1.0f) continue;
            const float t = 0.18f;  // stroke, in digit widths (the digit is 2.6 times taller than wide)
            const float ty = t * digitW * w / (0.7f * h);
            const std::string segs = digits[text[k] - '0'];
            auto on = [&](char c) { return segs.find(c) != std::string::npos; };
            const bool top = dy > 1.0f - ty, mid = std::fabs(dy - 0.5f) < ty * 0.5f, bottom = dy < ty;
            const bool left = dx<t, right = dx> 1.0f - t;
            const bool upper = dy >= 0.5f, lower = dy <= 0.5f;
            if ((top && on('a')) || (mid && on('g')) || (bottom && on('d')) || (right && upper && on('b')) ||
                (right && lower && on('c')) || (left && lower && on('e')) || (left && upper && on('f')))
                return true;
        }
        return false;
    };
    auto tex = Texture::Procedural("RouteSign " + text, w, h, [&](float u, float v) {
        // A faint grid of dots under the segments, as on a real matrix sign.
        const bool dot = std::fmod(u / cell, 2.0f) < 1.0f && std::fmod(v * h, 2.0f) < 1.0f;
        // A box's front face runs u from right to left as seen from in front: the sign is drawn mirrored.
        if (lit(1.0f - u, v)) return Color{1.0f, 0.68f, 0.12f, 1.0f};
        return dot ? Color{0.14f, 0.10f, 0.05f, 1.0f} : Color{0.05f, 0.045f, 0.04f, 1.0f};
    });
    tex->filterMode = Texture::FilterMode::Bilinear;
    return tex;
}

// The cabin's steering wheel below the driver's eye. It turns about its own y axis, which points up and back
// at the driver along the column.
GameObject* CabinWheel(Transform* inside, Vector3 eye, float dashTop) {
    const Vector3 hub{eye.x, std::max(dashTop + 0.05f, eye.y - 0.32f), eye.z + 0.6f};
    const Vector3 axis = Vector3{0.0f, 0.8f, -0.6f}.normalized();
    constexpr float kRadius = 0.2f;
    constexpr int kSegments = 16;
    LowPolyMesh wheel;
    for (int i = 0; i < kSegments; ++i) {
        const float deg = 360.0f * static_cast<float>(i) / kSegments;
        const float a = deg * Mathf::Deg2Rad;
        wheel.Box({kRadius * std::sin(a), 0, kRadius * std::cos(a)},
                  {2.0f * Mathf::PI * kRadius / kSegments + 0.01f, 0.03f, 0.03f}, kTyre,
                  Quaternion::Euler(0, deg, 0));
    }
    // Three spokes, the one pointing at the driver's knees marking how far the wheel is turned.
    for (float deg : {90.0f, 180.0f, 270.0f}) {
        const float a = deg * Mathf::Deg2Rad;
        wheel.Box({0.5f * kRadius * std::sin(a), 0, 0.5f * kRadius * std::cos(a)}, {0.03f, 0.02f, kRadius},
                  kSpoke, Quaternion::Euler(0, deg, 0));
    }
    wheel.Disc({0, 0.012f, 0}, Vector3::up(), 0.05f, kSpoke, kTyre, 12);
    GameObject* model = Parts("SteeringWheel", inside, hub, wheel);
    model->transform().setLocalRotation(Quaternion::LookRotation({0.0f, axis.z * -1.0f, axis.y}, axis));
    return model;
}

// A wheel turning on its own x axis: tyre, rim and spokes that show the turning.
LowPolyMesh WheelParts(float radius) {
    static const std::shared_ptr<Mesh> drum = Mesh::Cylinder(1.0f, 1.0f, 16);
    const Quaternion axle = Quaternion::Euler(0, 0, 90);
    LowPolyMesh m;
    m.Shape(*drum, {}, kTyre, axle, {radius, 0.35f, radius});
    m.Shape(*drum, {}, kRim, axle, {radius * 0.6f, 0.37f, radius * 0.6f});
    for (int k = 0; k < 3; ++k)
        m.Box({}, {0.382f, 0.07f, radius * 1.1f}, kSpoke,
              Quaternion::Euler(60.0f * static_cast<float>(k), 0, 0));
    m.Shape(*drum, {}, kSpoke, axle, {radius * 0.16f, 0.39f, radius * 0.16f});
    return m;
}

// A horizontal band of the body from y0 to y1.
struct Band {
    float y0, y1;
};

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
    // The look varies with the walker's place and number, so a crowd is not one person repeated.
    const unsigned seed = static_cast<unsigned>(parent ? parent->childCount() : 0) * 7919u +
                          static_cast<unsigned>(std::lround(localPosition.x * 10.0f) * 131 +
                                                std::lround(localPosition.z * 10.0f) * 31) +
                          static_cast<unsigned>(colour.r * 255.0f) * 3u +
                          static_cast<unsigned>(colour.g * 255.0f);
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
    DressAsPerson(w, colour, seed);
    return w;
}

void BusBuilder::DressAsPerson(GameObject* w, Color colour, unsigned seed) {
    const StreetFurniture::PersonLook look = StreetFurniture::LookFor(colour, seed);
    Parts("Figure", &w->transform(), {}, StreetFurniture::Person(look, false));
    auto* stride = w->AddComponent<StrideSwing>();
    const LowPolyMesh leg = StreetFurniture::Leg(look);
    stride->leftLeg =
        Parts("LegL", &w->transform(), {-StreetFurniture::kLegSpacing, StreetFurniture::kHipHeight, 0}, leg);
    stride->rightLeg =
        Parts("LegR", &w->transform(), {StreetFurniture::kLegSpacing, StreetFurniture::kHipHeight, 0}, leg);
}

GameObject* BusBuilder::Build(const VehicleFigures::Vehicle& v, int number, const Options& o,
                              Transform* parent, Vector3 position, Quaternion rotation) {
    ActivationHold hold;
    const VehicleDesign& s = v.spec;
    GameObject* bus = VehicleBuilder::Build(s, position, rotation, parent);
    bus->setName("Bus " + std::to_string(number));
    bus->setTag("Player");
    const int playerLayer = Layers::NameToLayer("Player");
    bus->setLayer(playerLayer);
    Transform* t = &bus->transform();
    const float halfL = s.length * 0.5f, halfW = s.width * 0.5f;
    const float bodyY = s.bodyCenterHeight(), floorY = s.groundClearance + 0.4f;
    const float y0 = s.groundClearance, yTop = y0 + s.height;
    const bool doubleDeck = v.kind == "double-decker", coach = v.kind == "coach";
    const bool articulated = v.kind == "articulated bus", school = v.kind == "school bus";
    const bool electric = v.kind == "electric bus";

    // The wheels stand on roads, pavements and the ground, never on water (the bus sinks onto it and the
    // level fails), people or traffic.
    bus->GetComponent<VehicleController>()->groundLayers &=
        ~((1 << Layers::NameToLayer("Water")) | (1 << Layers::NameToLayer("Passenger")) |
          (1 << Layers::NameToLayer("Traffic")));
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
    // Silent until the engine is started: the level controller switches it on 3 s after the start.
    engine->setEnabled(false);

    // Where the wheels stand, for the arches cut round them.
    std::vector<float> axles;
    float wheelR = s.wheelRadius;
    for (Transform* w : t->children())
        if (w->gameObject()->name().rfind("Wheel ", 0) == 0) {
            const float z = w->localPosition().z;
            bool known = false;
            for (float a : axles) known = known || std::fabs(a - z) < 0.05f;
            if (!known) axles.push_back(z);
        }
    std::sort(axles.begin(), axles.end());
    const float archTop = 2.0f * wheelR + 0.12f, archHalf = wheelR + 0.14f;

    // Body: the volume pedestrians and cash are met with, and the look of the bus.
    GameObject* body = Child("Body", t);
    body->setTag("PlayerBody");
    body->setLayer(playerLayer);
    auto* volume = body->AddComponent<BoxCollider>();
    volume->setIsTrigger(true);
    volume->setSize({s.width + 0.2f, s.height, s.length + 0.2f});
    volume->setCenter({0, bodyY, 0});
    body->AddComponent<CivilianCollision>();
    const StreetFurniture::PersonLook driverLook = StreetFurniture::LookFor(kClothes[1], 11u);
    Parts("Driver", &body->transform(), {-halfW + 0.7f, floorY + 0.45f, halfL - 1.55f},
          StreetFurniture::SeatedPerson(driverLook));

    const Color paint = o.colour;
    const Color roof = Mix(paint, Color::white(), 0.6f);
    const Color accent = school ? Color{0.08f, 0.08f, 0.08f, 1.0f} : Shade(paint, 0.62f);
    std::vector<Band> windows;
    if (doubleDeck)
        windows = {{y0 + 1.1f, y0 + 2.35f}, {y0 + 2.75f, yTop - 0.3f}};
    else if (coach)
        windows = {{y0 + 1.35f, yTop - 0.25f}};
    else
        windows = {{y0 + 1.2f, yTop - 0.38f}};
    const float doorZ = halfL - 1.8f, doorH = s.height * 0.75f, doorY = bodyY - 0.2f;
    const bool middleDoor = s.length >= 11.0f && !coach;
    const float middleZ = -halfL * 0.18f;
    float jointZ = 1e9f;
    if (articulated && axles.size() >= 2)
        jointZ = axles.back() - 0.55f * (axles.back() - axles[axles.size() - 2]);

    LowPolyMesh shell;
    constexpr unsigned kNoTop = LowPolyMesh::kAllFaces & ~LowPolyMesh::kTop;
    // Below the arch tops: pieces between the wheel openings, and inside each opening a dark well narrow
    // enough to leave the tyre showing.
    {
        float z = -halfL;
        const float wellHalf = s.track * 0.5f - 0.175f - 0.05f;
        auto piece = [&](float a, float b) {
            if (b - a < 0.01f) return;
            // No top: it lies inside the body above.
            shell.Box({0, (y0 + archTop) * 0.5f + 0.06f, (a + b) * 0.5f},
                      {s.width, archTop - y0 - 0.12f, b - a}, paint, {}, kNoTop);
            shell.Box({0, y0 + 0.06f, (a + b) * 0.5f}, {s.width + 0.01f, 0.12f, b - a}, kDark);
        };
        for (float a : axles) {
            piece(z, a - archHalf);
            shell.Box({0, (y0 + archTop) * 0.5f, a}, {2.0f * wellHalf, archTop - y0, 2.0f * archHalf}, kWell);
            for (float side : {-1.0f, 1.0f})
                shell.Box({side * (halfW + 0.005f), archTop + 0.04f, a},
                          {0.02f, 0.08f, 2.0f * archHalf + 0.1f}, kDark);
            z = a + archHalf;
        }
        piece(z, halfL);
    }
    // Up to the windows, the window bands and what lies between them, the roof.
    float below = archTop;
    for (const Band& b : windows) {
        shell.Box({0, (below + b.y0) * 0.5f, 0}, {s.width, b.y0 - below, s.length}, paint);
        const float h = b.y1 - b.y0;
        // The glass, its pillars and corner posts end under the (wider) body above: no tops.
        shell.Box({0, (b.y0 + b.y1) * 0.5f, 0}, {s.width - 0.06f, h, s.length - 0.06f}, kGlass, {}, kNoTop);
        // Pillars split the side glass into panes; none across the doors or the joint.
        for (float side : {-1.0f, 1.0f})
            for (float z = -halfL + 1.0f; z < halfL - 1.3f; z += 1.55f) {
                const bool door = side > 0 && (std::fabs(z - doorZ) < 1.2f ||
                                               (middleDoor && std::fabs(z - middleZ) < 1.2f));
                if (door || std::fabs(z - jointZ) < 0.8f) continue;
                shell.Box({side * (halfW - 0.04f), (b.y0 + b.y1) * 0.5f, z}, {0.08f, h, 0.14f}, paint, {}, kNoTop);
            }
        for (float side : {-1.0f, 1.0f})
            for (float end : {-1.0f, 1.0f})
                shell.Box({side * (halfW - 0.06f), (b.y0 + b.y1) * 0.5f, end * (halfL - 0.06f)},
                          {0.12f, h, 0.12f}, paint, {}, kNoTop);
        below = b.y1;
    }
    shell.Box({0, (below + yTop) * 0.5f, 0}, {s.width, yTop - below, s.length}, paint);
    shell.Box({0, yTop + 0.025f, 0}, {s.width - 0.2f, 0.05f, s.length - 0.3f}, roof);
    // A stripe along the waist, just under the windows. Of its top only the rim round the body shows.
    const auto stripe = [&](float y, float height) {
        shell.Box({0, y, 0}, {s.width + 0.02f, height, s.length + 0.02f}, accent, {}, kNoTop);
        shell.Frame({0, y + height * 0.5f, 0}, {s.width + 0.02f, s.length + 0.02f}, {s.width, s.length}, true,
                    accent);
    };
    stripe(windows[0].y0 - 0.16f, 0.12f);
    if (school) stripe(archTop + 0.22f, 0.1f);
    // The windscreen reaches further down than the side windows.
    const float screenBottom = y0 + 0.75f;
    shell.Box({0, (screenBottom + windows[0].y0) * 0.5f, halfL + 0.005f},
              {s.width - 0.26f, windows[0].y0 - screenBottom, 0.03f}, kGlass);
    // Bumpers, grilles, mirrors.
    for (float end : {-1.0f, 1.0f})
        shell.Box({0, y0 + 0.16f, end * (halfL + 0.02f)}, {s.width + 0.04f, 0.32f, 0.16f}, kBumper);
    shell.Box({0, y0 + 0.46f, halfL + 0.012f}, {s.width - 1.3f, 0.16f, 0.02f}, kDark);
    shell.Box({0, y0 + 0.8f, -halfL - 0.012f}, {s.width - 0.7f, 0.45f, 0.02f}, kDark);
    for (int k = 0; k < 4; ++k)
        shell.Box({0, y0 + 0.64f + 0.1f * static_cast<float>(k), -halfL - 0.025f},
                  {s.width - 0.8f, 0.03f, 0.02f}, kBumper);
    for (float side : {-1.0f, 1.0f}) {
        const float my = windows[0].y0 + 0.55f;
        shell.Box({side * (halfW + 0.17f), my + 0.2f, halfL - 0.05f}, {0.34f, 0.04f, 0.04f}, kDark);
        shell.Box({side * (halfW + 0.3f), my, halfL - 0.1f}, {0.22f, 0.34f, 0.06f}, kDark);
        shell.Box({side * (halfW + 0.3f), my, halfL - 0.132f}, {0.18f, 0.3f, 0.01f}, kMirror);
    }
    // The doorways behind the door leaves (and a second, fixed door further back).
    shell.Box({halfW + 0.006f, doorY, doorZ}, {0.012f, doorH, 2.0f}, kWell);
    if (middleDoor) {
        shell.Box({halfW + 0.006f, doorY, middleZ}, {0.012f, doorH, 2.0f}, kWell);
        for (float k : {-0.5f, 0.5f}) {
            shell.Box({halfW + 0.02f, doorY, middleZ + k}, {0.03f, doorH, 0.95f}, kDark);
            shell.Box({halfW + 0.04f, doorY + 0.05f, middleZ + k}, {0.012f, doorH - 0.3f, 0.8f}, kGlass);
        }
    }
    if (jointZ < 1e8f) {
        // The bellows of the joint.
        shell.Box({0, y0 + s.height * 0.5f + 0.05f, jointZ}, {s.width + 0.03f, s.height - 0.2f, 0.8f}, kDark);
        for (float k : {-0.25f, 0.0f, 0.25f})
            shell.Box({0, y0 + s.height * 0.5f + 0.05f, jointZ + k},
                      {s.width + 0.07f, s.height - 0.26f, 0.06f}, kBumper);
    }
    if (electric)
        shell.Box({0, yTop + 0.17f, -s.length * 0.1f}, {s.width - 0.6f, 0.3f, s.length * 0.35f},
                  {0.86f, 0.88f, 0.90f, 1.0f});
    else if (!coach)
        shell.Box({0, yTop + 0.13f, -halfL * 0.35f}, {1.4f, 0.22f, 1.8f}, Shade(roof, 0.85f));
    if (school) {
        // A school bus reads as one from behind and ahead: black rub rails, a warning lamp pair at each
        // end of the roof, the emergency door framed at the back, the stop arm folded on the driver's side.
        for (float y : {y0 + 0.55f, windows[0].y0 - 0.42f})
            shell.Box({0, y, 0}, {s.width + 0.03f, 0.07f, s.length + 0.03f}, accent);
        for (float end : {-1.0f, 1.0f})
            for (float side : {-1.0f, 1.0f}) {
                shell.Box({side * (halfW - 0.3f), yTop - 0.18f, end * (halfL + 0.02f)}, {0.26f, 0.26f, 0.04f},
                          {0.85f, 0.08f, 0.06f, 1.0f});
                shell.Box({side * (halfW - 0.62f), yTop - 0.18f, end * (halfL + 0.02f)}, {0.22f, 0.22f, 0.04f},
                          {1.0f, 0.62f, 0.1f, 1.0f});
            }
        shell.Box({0, (y0 + 0.5f + yTop - 0.4f) * 0.5f, -halfL - 0.03f}, {1.0f, yTop - y0 - 0.9f, 0.02f}, accent);
        shell.Box({0, (y0 + 0.6f + yTop - 0.5f) * 0.5f, -halfL - 0.04f}, {0.86f, yTop - y0 - 1.1f, 0.02f}, paint);
        shell.Box({-halfW - 0.04f, windows[0].y0 - 0.1f, halfL - 2.2f}, {0.03f, 0.5f, 0.5f},
                  {0.8f, 0.06f, 0.05f, 1.0f});
    }
    Parts("Shell", &body->transform(), {}, shell);

    // The route number above the windscreen.
    {
        const float top = windows.size() > 1 ? windows[1].y0 : yTop;
        const float h = (top - windows[0].y1) * 0.7f;
        auto sign = std::make_shared<Material>("RouteSign", Color::white());
        sign->shading = Material::Shading::Unlit;
        sign->setMainTexture(RouteSign(10 + (number * 17 + 3) % 80));
        auto quad = Mesh::Box({std::fmin(s.width * 0.62f, 1.7f), h, 0.02f});
        SceneKit::Visual("RouteSign", &body->transform(), {0, (windows[0].y1 + top) * 0.5f, halfL + 0.012f},
                         quad, sign);
    }

    for (Transform* w : t->children())
        if (w->gameObject()->name().rfind("Wheel ", 0) == 0) Parts("Tyre", w, {}, WheelParts(s.wheelRadius));

    // Wipers rest along the foot of the windscreen; each blade sweeps up about its foot.
    GameObject* wipers = Child("BusWiper", t, {0, screenBottom + 0.08f, halfL + 0.035f});
    for (int k = 0; k < 2; ++k) {
        LowPolyMesh blade;
        blade.Box({-0.47f, 0, 0}, {0.94f, 0.035f, 0.03f}, kTyre);
        GameObject* b = Parts("Wiper " + std::to_string(k), &wipers->transform(),
                              {(k == 0 ? -0.08f : 1.0f), 0, 0}, blade);
        auto* anim = b->AddComponent<Animation>();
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
    const float lampY = y0 + 0.5f;
    Lamp("BrakeLights", lt, {0, y0 + 0.75f, -halfL - 0.03f},
         LampPieces({{{-halfW + 0.18f, 0, 0}, {0.22f, 0.42f, 0.05f}},
                     {{halfW - 0.18f, 0, 0}, {0.22f, 0.42f, 0.05f}}}),
         o.lamps.brake[0], {{"Brake L", {-halfW + 0.3f, 0, 0}}, {"Brake R", {halfW - 0.3f, 0, 0}}},
         Light::Type::Point);
    GameObject* head =
        Lamp("HeadLights", lt, {0, lampY - 0.04f, halfL + 0.03f},
             LampPieces({{{-halfW + 0.42f, 0, 0}, {0.46f, 0.2f, 0.05f}},
                         {{halfW - 0.42f, 0, 0}, {0.46f, 0.2f, 0.05f}}}),
             o.lamps.head[0], {{"Beam 0", {-halfW + 0.35f, 0, 0.1f}}, {"Beam 1", {halfW - 0.35f, 0, 0.1f}}},
             Light::Type::Spot);
    for (Transform* beam : head->transform().children()) beam->setLocalEulerAngles({8, 0, 0});
    const MaterialPtr amber = o.lamps.indicator[0];
    // Each indicator shows at the front corner, along the side and at the back.
    for (float side : {-1.0f, 1.0f}) {
        const float in = -side;  // toward the middle
        Lamp(side < 0 ? "LeftIndicator" : "RightIndicator", lt,
             {side * (halfW + 0.02f), lampY - 0.04f, halfL - 0.15f},
             LampPieces({{{0, 0, 0}, {0.05f, 0.16f, 0.28f}},
                         {{in * 0.1f, 0, 0.18f}, {0.16f, 0.16f, 0.05f}},
                         {{in * 0.1f, 0.62f, -s.length + 0.12f}, {0.16f, 0.16f, 0.05f}}}),
             amber, {{"Lamp", {}}}, Light::Type::Point);
    }
    Lamp("ReverseLights", lt, {0, y0 + 0.62f, -halfL - 0.03f},
         LampPieces({{{-halfW + 0.45f, 0, 0}, {0.16f, 0.14f, 0.05f}},
                     {{halfW - 0.45f, 0, 0}, {0.16f, 0.14f, 0.05f}}}),
         o.lamps.reverse[0], {{"Reverse L", {-0.6f, 0, 0}}, {"Reverse R", {0.6f, 0, 0}}}, Light::Type::Point);

    // Doors on the kerb side: the front leaves slide back to open.
    GameObject* door = Child("Door", t, {halfW + 0.02f, doorY, doorZ});
    for (int k = 0; k < 2; ++k) {
        const Vector3 shut{0, 0, k == 0 ? 0.5f : -0.5f}, open{0.1f, 0, k == 0 ? 1.3f : -1.3f};
        LowPolyMesh leaf;
        leaf.Box({}, {0.04f, doorH, 0.95f}, kDark);
        for (float face : {-1.0f, 1.0f}) {
            leaf.Box({face * 0.021f, doorH * 0.2f, 0}, {0.004f, doorH * 0.5f, 0.8f}, kGlass);
            leaf.Box({face * 0.021f, -doorH * 0.3f, 0}, {0.004f, doorH * 0.3f, 0.8f}, kGlass);
        }
        GameObject* l = Parts("Door " + std::to_string(k), &door->transform(), shut, leaf);
        auto* anim = l->AddComponent<Animation>();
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
        const Vector3 at{(k % 2 ? 0.55f : -0.55f), floorY + 0.45f, halfL - 3.0f - row * 0.9f};
        Parts("Seated", &seated->transform(), at,
              StreetFurniture::SeatedPerson(
                  StreetFurniture::LookFor(kClothes[(k + 2) % 5], static_cast<unsigned>(k))))
            ->SetActive(false);
    }
    Parts("FixedPassenger", t, {halfW - 0.55f, floorY + 0.45f, halfL - 2.4f},
          StreetFurniture::SeatedPerson(StreetFurniture::LookFor(kClothes[4], 99u)))
        ->SetActive(false);
    // The camera's point at a stop: by the door, looking back from ahead on the kerb side, so the door, the
    // people walking to it and the shelter are in view.
    GameObject* stopCam = Child("BusStopCamTransform", t, {halfW + 0.9f, 2.6f, halfL - 0.5f});
    stopCam->transform().setLocalRotation(Quaternion::LookRotation({-0.34f, 0, -0.94f}));

    // Camera views, in view order: chase, high, cabin. The game keeps the follow distance between about
    // 9.5 and 11.5 m while driving, so the chase point sits a fixed way ahead of the rear and high up: the
    // bus fills the lower part of the view and the road ahead shows over its roof.
    GameObject* views = Child("CameraView", t);
    auto* chase =
        Child("Chase", &views->transform(), {0, 3.4f, -halfL + 2.5f})->AddComponent<MyBusViewConfig>();
    chase->mode = 1;
    chase->distance = 11.0f;
    chase->height = 2.4f;
    auto* high = Child("High", &views->transform(), {0, 1.5f, 0})->AddComponent<MyBusViewConfig>();
    high->mode = 1;
    high->distance = 16.0f * s.length / 12.0f;
    high->height = 11.0f;
    high->minDistance = 0.6f * s.length + 2.0f;
    high->maxDistance = 1.4f * s.length + 4.0f;
    // The driver's eye: high enough to see the road over the dashboard, which shows along the bottom.
    const Vector3 eye{-halfW + 0.7f, floorY + 1.35f, halfL - 1.35f};
    GameObject* cabinView = Child("Cabin", &views->transform(), eye);
    cabinView->AddComponent<MyBusViewConfig>()->usesSteeringWheel = true;
    // The main camera takes this placement (the follow camera's own object draws the cabin view).
    Child("CabinCamera", &cabinView->transform())->AddComponent<CameraCabin>();

    // The cabin: dashboard with its needles and lamps, and the display the minimap moves onto.
    GameObject* inside = Child("InsideView", t);
    const float dashTop = floorY + 0.92f;
    {
        LowPolyMesh cabin;
        cabin.Box({0, (floorY + 0.2f + dashTop) * 0.5f, halfL - 0.45f},
                  {s.width - 0.14f, dashTop - floorY - 0.2f, 0.78f}, kDash);
        cabin.Box({0, dashTop + 0.015f, halfL - 0.47f}, {s.width - 0.14f, 0.03f, 0.8f}, kDashTop);
        // The instrument hood in front of the driver and its sloping face.
        const Vector3 panel{eye.x - 0.16f, dashTop + 0.12f, halfL - 0.45f};
        const Quaternion slope = Quaternion::Euler(-71.0f, 0, 0);
        cabin.Box(panel + Vector3{0, -0.03f, 0.2f}, {0.38f, 0.18f, 0.34f}, kHood);
        cabin.Box(panel, {0.36f, 0.02f, 0.2f}, Shade(kHood, 1.3f), slope);
        const Vector3 faceNormal = slope * Vector3::up();
        for (float x : {-kGaugeSpacing, kGaugeSpacing})
            cabin.Disc(panel + Vector3{x, 0, 0} + faceNormal * 0.012f, faceNormal, 0.05f, kGauge, kGauge, 20);
        // The pillars either side of the windscreen and the header over it.
        for (float side : {-1.0f, 1.0f})
            cabin.Box({side * (halfW - 0.08f), (dashTop + windows[0].y1) * 0.5f, halfL - 0.1f},
                      {0.1f, windows[0].y1 - dashTop, 0.1f}, kDashTop);
        cabin.Box({0, windows[0].y1 - 0.06f, halfL - 0.1f}, {s.width - 0.1f, 0.12f, 0.1f}, kDashTop);
        // The display hangs from the roof at the top left of the windscreen, over buildings and sky rather
        // than the road, and clear of the driving controls down the screen's sides and bottom. The minimap
        // panel hangs from its upper right corner, which is where the display's point is.
        const Vector3 screenCentre{eye.x - 0.22f, eye.y + 0.17f, eye.z + 0.9f};
        const Quaternion face = Quaternion::LookRotation(screenCentre - eye);
        const Vector2 panelSize{0.24f, 0.15f};
        cabin.Box(screenCentre + face * Vector3{0, 0, 0.015f},
                  {panelSize.x + 0.03f, panelSize.y + 0.03f, 0.02f}, kBezel, face);
        const float hangTop = windows[0].y1 + 0.1f, hangBottom = screenCentre.y + panelSize.y * 0.5f;
        cabin.Box({screenCentre.x, (hangTop + hangBottom) * 0.5f, screenCentre.z + 0.03f},
                  {0.03f, hangTop - hangBottom, 0.03f}, kBezel);
        Parts("Cabin", &inside->transform(), {}, cabin);

        // The needles turn about the dashboard's y axis, which points out of the sloping face.
        GameObject* dash = Child("Dashboard", &inside->transform(), panel + faceNormal * 0.02f);
        dash->transform().setLocalRotation(slope);
        auto* config = dash->AddComponent<DashboardConfig>();
        LowPolyMesh needle;
        needle.Box({0, 0, 0.02f}, {0.006f, 0.004f, 0.045f}, {0.95f, 0.15f, 0.1f, 1.0f});
        config->rpmNeedle = Parts("RpmNeedle", &dash->transform(), {-kGaugeSpacing, 0, 0}, needle);
        config->speedNeedle = Parts("SpeedNeedle", &dash->transform(), {kGaugeSpacing, 0, 0}, needle);
        config->leftIndicator = SceneKit::Visual("LeftLamp", &dash->transform(), {-0.15f, 0, 0.07f},
                                                 Mesh::Box({0.025f, 0.01f, 0.025f}), amber);
        config->rightIndicator = SceneKit::Visual("RightLamp", &dash->transform(), {0.15f, 0, 0.07f},
                                                  Mesh::Box({0.025f, 0.01f, 0.025f}), amber);
        config->LeftCam = Child("LeftMirrorView", &dash->transform(), {-0.45f, 0.1f, 0});
        config->RightCam = Child("RightMirrorView", &dash->transform(), {0.45f, 0.1f, 0});
        config->LeftCam->SetActive(false);
        config->RightCam->SetActive(false);

        GameObject* screen = Child("CabinDisplay", &inside->transform(),
                                   screenCentre + face * Vector3{panelSize.x * 0.5f, panelSize.y * 0.5f, 0});
        screen->transform().setLocalRotation(face);
        auto* rect = screen->AddComponent<RectTransform>();
        rect->sizeDelta = panelSize * 1000.0f;
        rect->pivot = {1.0f, 1.0f};
        screen->transform().setLocalScale({0.001f, 0.001f, 0.001f});

        bus->AddComponent<SteerWheelController>()->steerWheel = CabinWheel(&inside->transform(), eye, dashTop);
    }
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
