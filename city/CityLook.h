#pragma once
// The look of the city's pieces that CityBuilder puts in place: building walls with rows of windows,
// kerb stones along the pavement edges, dashed lane lines, and signal heads whose lit lamps glow with a
// halo. Meshes are vertex-coloured (drawn with white or shared materials); sizes in metres.

#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "city/LowPolyMesh.h"

namespace game {

class CityLook {
public:
    using MaterialPtr = std::shared_ptr<platform::Material>;

    // Height of one storey and width of one window bay on a wall.
    static constexpr float kStorey = 3.2f;
    static constexpr float kBay = 3.0f;

    // The windowed wall material every building shares (white; the building's colour is in its mesh).
    static MaterialPtr Facade();
    // A building box of size centred on the origin in colour, its walls carrying whole storeys of windows
    // (whole bays along its longest walls), a darker plinth and a cap over the roof's edge.
    static std::shared_ptr<platform::Mesh> Building(platform::Vector3 size, platform::Color colour);

    // The six signal lamp materials in the signal cycle's order: go lit, go dark, stop lit, stop dark,
    // amber lit, amber dark. A lit lamp glows and shows its halo; a dark one hides the halo.
    static std::vector<MaterialPtr> SignalLamps();
    // One lamp: a bulb of radius 0.27 at the origin and its halo disc (radius 1.1) facing -z (the traffic it
    // faces).
    static std::shared_ptr<platform::Mesh> SignalLamp();
    // The dark housing behind three lamps stacked at heights (above the origin) with visors over them,
    // at x = 0, its front face on z = 0 and the lamps in front of it.
    static std::shared_ptr<platform::Mesh> SignalHousing(const std::vector<float>& lampHeights);

    // Kerb stones along the edges of a pavement rectangle x0..x1, z0..z1 whose top is at topY: a strip
    // on the pavement's rim, standing a little proud and covering its face down to the road.
    static void Kerbs(LowPolyMesh& into, float x0, float z0, float x1, float z1, float topY);
    // One kerb run along z = at (alongX) or x = at, from a to b, the road on the side `roadSide` (-1, +1).
    static void KerbRun(LowPolyMesh& into, bool alongX, float at, float a, float b, float roadSide,
                        float topY);
    // The raised kerb along an open water edge, so a driver sees the edge coming: a line of stones
    // standing kWaterKerbRise above the ground top topY, alternately bright yellow and dark, on the land
    // side of the edge along z = at (alongX) or x = at from a to b, the water on the side waterSide
    // (-1, +1). Vertices in world space.
    static constexpr float kWaterKerbRise = 0.22f, kWaterKerbWidth = 0.35f;
    static std::shared_ptr<platform::Mesh> WaterKerb(bool alongX, float at, float a, float b, float waterSide,
                                                     float topY);
    // Dashed lane lines on the road, 3 m painted and 6 m gap, from a to b along x (alongX) or z at `at`.
    static void LaneDashes(LowPolyMesh& into, bool alongX, float at, float a, float b);
};

}  // namespace game
