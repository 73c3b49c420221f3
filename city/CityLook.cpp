#include "city/CityLook.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Core.h"
#include "platform/render/Texture.h"

using namespace platform;

namespace game {

namespace {

constexpr Color kKerbStone{0.80f, 0.79f, 0.76f, 1.0f};
// The water kerb's stones: yellow against the grey pavement, dark against the water and the yellow.
constexpr Color kWaterKerbBright{0.96f, 0.78f, 0.12f, 1.0f};
constexpr Color kWaterKerbDark{0.18f, 0.18f, 0.20f, 1.0f};
constexpr Color kLanePaint{0.93f, 0.93f, 0.90f, 1.0f};
constexpr Color kHousing{0.12f, 0.13f, 0.14f, 1.0f};
constexpr Color kBackboardRim{0.95f, 0.80f, 0.15f, 1.0f};
// Where a box's plain wall shows in the facade texture (a corner of a window cell).
constexpr Vector2 kPlainWall{0.02f, 0.02f};

Color Shade(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

float Smooth(float edge0, float edge1, float x) {
    const float t = Mathf::Clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

// One window bay of one storey: plain wall round a framed window with a sill.
std::shared_ptr<Texture> WindowCell() {
    auto t = Texture::Procedural("Facade", 64, 64, [](float u, float v) {
        const Color wall{0.93f, 0.93f, 0.93f, 1.0f};
        const float x0 = 0.2f, x1 = 0.8f, y0 = 0.3f, y1 = 0.82f, frame = 0.035f;
        if (u > x0 && u < x1 && v > y0 && v < y1) {
            if (u < x0 + frame || u > x1 - frame || v < y0 + frame || v > y1 - frame)
                return Color{0.62f, 0.62f, 0.62f, 1.0f};
            // Glass, lighter toward the top where it catches the sky.
            const float k = Smooth(y0, y1, v);
            return Color{0.30f + 0.2f * k, 0.38f + 0.2f * k, 0.48f + 0.2f * k, 1.0f};
        }
        if (u > x0 - 0.03f && u < x1 + 0.03f && v > y0 - 0.05f && v <= y0) return Color::white();
        return wall;
    });
    t->wrapMode = Texture::WrapMode::Repeat;
    return t;
}

// Shared by every city built until a fresh launch.
struct Shared {
    CityLook::MaterialPtr facade;
    std::shared_ptr<Texture> hidesHalo;
    std::shared_ptr<Mesh> lamp;
};

Shared& Cache() {
    static Shared s;
    static const bool registered = (ProcessState::OnReset("CityLook", [] { s = Shared{}; }), true);
    (void)registered;
    return s;
}

}  // namespace

CityLook::MaterialPtr CityLook::Facade() {
    MaterialPtr& shared = Cache().facade;
    if (!shared) {
        shared = std::make_shared<Material>("Facade", Color::white());
        shared->setMainTexture(WindowCell());
    }
    return shared;
}

std::shared_ptr<Mesh> CityLook::Building(Vector3 size, Color colour) {
    LowPolyMesh m;
    // Whole bays across and whole storeys up, so no window is cut at a corner or under the roof.
    const float bays = std::max(1.0f, std::round(std::max(size.x, size.z) / kBay));
    const float storeys = std::max(1.0f, std::round(size.y / kStorey));
    m.TileBoxes({bays / std::max(size.x, size.z), storeys / size.y});
    // The walls only: the roof lies under the cap and the floor on the ground.
    m.Box({}, size, colour, {}, LowPolyMesh::kWalls);
    m.AtUv(kPlainWall);
    // A darker plinth at the foot and a cap over the roof's edge. Of the plinth's top only the ledge round
    // the walls shows, and of the cap's underside the overhang.
    const Vector2 footprint{size.x, size.z};
    const Color plinth = Shade(colour, 0.72f), cap = Shade(colour, 0.8f);
    const Vector3 plinthSize{size.x + 0.06f, 0.6f, size.z + 0.06f},
        capSize{size.x + 0.3f, 0.5f, size.z + 0.3f};
    m.Box({0, -size.y * 0.5f + 0.3f, 0}, plinthSize, plinth, {}, LowPolyMesh::kWalls);
    m.Frame({0, -size.y * 0.5f + 0.6f, 0}, {plinthSize.x, plinthSize.z}, footprint, true, plinth);
    m.Box({0, size.y * 0.5f + 0.15f, 0}, capSize, cap, {}, LowPolyMesh::kWalls | LowPolyMesh::kTop);
    m.Frame({0, size.y * 0.5f - 0.1f, 0}, {capSize.x, capSize.z}, footprint, false, cap);
    return m.Finish("Building");
}

std::vector<CityLook::MaterialPtr> CityLook::SignalLamps() {
    // The dark lamps hide the halo: its texture point (the right half) is transparent.
    std::shared_ptr<Texture>& hidesHalo = Cache().hidesHalo;
    if (!hidesHalo) {
        hidesHalo = Texture::Procedural("LampDark", 2, 1, [](float u, float) {
            return u < 0.5f ? Color::white() : Color{1, 1, 1, 0};
        });
        hidesHalo->filterMode = Texture::FilterMode::Point;
        hidesHalo->wrapMode = Texture::WrapMode::Clamp;
    }
    const auto lit = [](Color c) {
        auto m = std::make_shared<Material>("SignalLit", Shade(c, 0.35f));
        m->shading = Material::Shading::Transparent;
        m->setEmissionColor(c);
        return m;
    };
    const auto dark = [&](Color c) {
        auto m = std::make_shared<Material>("SignalDark", c);
        m->shading = Material::Shading::Transparent;
        m->setMainTexture(hidesHalo);
        return m;
    };
    return {lit({0.15f, 1.0f, 0.40f, 1}),   dark({0.05f, 0.14f, 0.07f, 1}), lit({1.0f, 0.12f, 0.06f, 1}),
            dark({0.17f, 0.04f, 0.03f, 1}), lit({1.0f, 0.55f, 0.04f, 1}),   dark({0.18f, 0.11f, 0.03f, 1})};
}

std::shared_ptr<Mesh> CityLook::SignalLamp() {
    std::shared_ptr<Mesh>& lamp = Cache().lamp;
    if (!lamp) {
        LowPolyMesh m;
        // The halo first, so the bulb is drawn over it.
        m.AtUv({0.75f, 0.5f});
        // Wide enough to read as a lit lamp from 80 m (about 15 pixels across at 720 lines).
        m.Disc({0, 0, -0.02f}, {0, 0, -1}, 1.1f, {1, 1, 1, 0.7f}, {1, 1, 1, 0}, 24);
        m.AtUv({0.25f, 0.5f});
        // The bulb's front half only: it is centred on the housing's face, so its back half lies inside the
        // housing box, where it could never be seen (it cost a quarter of a street view's triangles).
        const auto sphere = Mesh::Sphere(0.27f, 12, 8);
        const auto& v = sphere->vertices();
        const auto& n = sphere->normals();
        const auto& t = sphere->triangles();
        std::vector<Vector3> positions, normals;
        std::vector<int> front, index(v.size(), -1);
        for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
            const auto at = [&](std::size_t k) { return static_cast<std::size_t>(t[i + k]); };
            if (std::min({v[at(0)].z, v[at(1)].z, v[at(2)].z}) >= -1e-4f) continue;
            for (std::size_t k = 0; k < 3; ++k) {
                if (index[at(k)] < 0) {
                    index[at(k)] = static_cast<int>(positions.size());
                    positions.push_back(v[at(k)]);
                    normals.push_back(n[at(k)]);
                }
                front.push_back(index[at(k)]);
            }
        }
        Mesh bulb("Bulb");
        bulb.setVertices(std::move(positions));
        bulb.setNormals(std::move(normals));
        bulb.setTriangles(std::move(front));
        m.Shape(bulb, {}, Color::white());
        lamp = m.Finish("SignalLamp");
    }
    return lamp;
}

std::shared_ptr<Mesh> CityLook::SignalHousing(const std::vector<float>& lampHeights) {
    LowPolyMesh m;
    if (lampHeights.empty()) return m.Finish("SignalHousing");
    const auto [lo, hi] = std::minmax_element(lampHeights.begin(), lampHeights.end());
    const float mid = (*lo + *hi) * 0.5f, span = *hi - *lo;
    m.Box({0, mid, 0.15f}, {0.72f, span + 0.78f, 0.3f}, kHousing);
    m.Box({0, mid, 0.315f}, {1.0f, span + 1.08f, 0.03f}, Shade(kHousing, 0.8f));
    m.Box({0, mid, 0.335f}, {1.08f, span + 1.16f, 0.01f}, kBackboardRim);
    for (float h : lampHeights) m.Box({0, h + 0.33f, -0.15f}, {0.64f, 0.04f, 0.3f}, kHousing);
    return m.Finish("SignalHousing");
}

void CityLook::KerbRun(LowPolyMesh& into, bool alongX, float at, float a, float b, float roadSide,
                       float topY) {
    if (b - a < 0.05f) return;
    constexpr float kWidth = 0.3f, kProud = 0.015f, kRise = 0.012f;
    const float cross = at + roadSide * (kProud - kWidth) * 0.5f, h = topY + kRise;
    const float along = (a + b) * 0.5f, length = b - a;
    if (alongX)
        into.Box({along, h * 0.5f, cross}, {length, h, kWidth + kProud}, kKerbStone);
    else
        into.Box({cross, h * 0.5f, along}, {kWidth + kProud, h, length}, kKerbStone);
}

void CityLook::Kerbs(LowPolyMesh& into, float x0, float z0, float x1, float z1, float topY) {
    KerbRun(into, true, z0, x0, x1, -1.0f, topY);
    KerbRun(into, true, z1, x0, x1, 1.0f, topY);
    KerbRun(into, false, x0, z0, z1, -1.0f, topY);
    KerbRun(into, false, x1, z0, z1, 1.0f, topY);
}

std::shared_ptr<Mesh> CityLook::WaterKerb(bool alongX, float at, float a, float b, float waterSide,
                                          float topY) {
    constexpr float kStone = 1.2f;
    LowPolyMesh m;
    // Stones of about kStone metres, the run split evenly so both ends finish on a whole stone.
    const int stones = std::max(1, static_cast<int>(std::lround((b - a) / kStone)));
    const float length = (b - a) / static_cast<float>(stones), h = topY + kWaterKerbRise;
    const float cross = at - waterSide * kWaterKerbWidth * 0.5f;
    for (int k = 0; k < stones; ++k) {
        const float along = a + length * (static_cast<float>(k) + 0.5f);
        const Color c = k % 2 == 0 ? kWaterKerbBright : kWaterKerbDark;
        // From a little below the top, so no gap shows where the ground is uneven.
        const float y = (h + topY - 0.05f) * 0.5f, height = h - (topY - 0.05f);
        if (alongX)
            m.Box({along, y, cross}, {length, height, kWaterKerbWidth}, c);
        else
            m.Box({cross, y, along}, {kWaterKerbWidth, height, length}, c);
    }
    return m.Finish("WaterKerb");
}

void CityLook::LaneDashes(LowPolyMesh& into, bool alongX, float at, float a, float b) {
    constexpr float kDash = 3.0f, kGap = 6.0f, kWidth = 0.15f;
    for (float p = a; p + kDash <= b; p += kDash + kGap) {
        const float c = p + kDash * 0.5f;
        if (alongX)
            into.Box({c, 0.0055f, at}, {kDash, 0.009f, kWidth}, kLanePaint);
        else
            into.Box({at, 0.0055f, c}, {kWidth, 0.009f, kDash}, kLanePaint);
    }
}

}  // namespace game
