/*
 * Assembles people, the bus shelter and the painted bay from coloured boxes and a few round
 * shapes. LookFor turns a seed into a look, which the figure builders then read; standing and
 * seated figures share the same torso and head, set at different heights. Figures come back as
 * open builders that can still be appended to others, while the shelter and the bay come back as
 * finished meshes.
 */
#include "city/StreetFurniture.h"

#include <cstdint>

using namespace platform;

namespace game {

namespace {

constexpr Color kSkins[] = {
    {0.96f, 0.80f, 0.66f, 1}, {0.87f, 0.67f, 0.50f, 1}, {0.70f, 0.50f, 0.36f, 1}, {0.48f, 0.33f, 0.24f, 1}};
constexpr Color kHair[] = {{0.10f, 0.08f, 0.07f, 1},
                           {0.30f, 0.19f, 0.10f, 1},
                           {0.55f, 0.36f, 0.18f, 1},
                           {0.85f, 0.70f, 0.40f, 1},
                           {0.66f, 0.66f, 0.68f, 1}};
constexpr Color kLegs[] = {{0.16f, 0.20f, 0.32f, 1},
                           {0.12f, 0.12f, 0.13f, 1},
                           {0.55f, 0.48f, 0.34f, 1},
                           {0.40f, 0.42f, 0.45f, 1},
                           {0.25f, 0.36f, 0.55f, 1}};
constexpr Color kShoes[] = {{0.10f, 0.09f, 0.09f, 1}, {0.35f, 0.22f, 0.14f, 1}, {0.88f, 0.88f, 0.88f, 1}};
constexpr Color kBags[] = {
    {0.85f, 0.40f, 0.15f, 1}, {0.20f, 0.55f, 0.50f, 1}, {0.35f, 0.30f, 0.55f, 1}, {0.75f, 0.70f, 0.20f, 1}};

constexpr Color kFrame{0.22f, 0.27f, 0.30f, 1};
constexpr Color kShelterRoof{0.30f, 0.55f, 0.75f, 1};
constexpr Color kTrim{0.92f, 0.92f, 0.90f, 1};
constexpr Color kShelterGlass{0.60f, 0.74f, 0.80f, 1};
constexpr Color kWood{0.62f, 0.42f, 0.25f, 1};
constexpr Color kSignGreen{0.12f, 0.52f, 0.30f, 1};
constexpr Color kPosters[] = {{0.95f, 0.55f, 0.20f, 1}, {0.25f, 0.62f, 0.88f, 1}};
constexpr Color kBayLine{1.0f, 0.84f, 0.08f, 1};
constexpr Color kBayFill{0.58f, 0.47f, 0.10f, 1};

// The modulo keeps any hash inside the list, so changing a list's length changes what existing
// seeds pick.
template <class T, std::size_t N>
const T& Pick(const T (&list)[N], unsigned h) {
    return list[h % N];
}

std::shared_ptr<Mesh> HeadShape() {
    static const std::shared_ptr<Mesh> head = Mesh::Sphere(1.0f, 10, 7);
    return head;
}

// Head, neck and hair of a figure whose neck starts at y.
void Head(LowPolyMesh& m, const StreetFurniture::PersonLook& look, float y) {
    m.Box({0, y + 0.03f, 0}, {0.10f, 0.07f, 0.10f}, look.skin);
    m.Shape(*HeadShape(), {0, y + 0.17f, 0.005f}, look.skin, {}, {0.115f, 0.13f, 0.125f});
    // The hair sits 0.035 higher and 0.035 further back than the head, which leaves the face
    // showing on the +z side.
    m.Shape(*HeadShape(), {0, y + 0.205f, -0.03f}, look.hair, {}, {0.125f, 0.10f, 0.13f});
}

// Torso with arms, its bottom at y.
void Torso(LowPolyMesh& m, const StreetFurniture::PersonLook& look, float y) {
    // The torso ends at y + 0.55, and callers must start the neck there: 0.93 + 0.55 = 1.48
    // standing, 0.1 + 0.55 = 0.65 seated.
    m.Box({0, y + 0.275f, 0}, {0.40f, 0.55f, 0.24f}, look.top);
    for (float side : {-1.0f, 1.0f}) {
        m.Box({side * 0.255f, y + 0.25f, 0}, {0.10f, 0.56f, 0.12f}, look.top);
        m.Box({side * 0.255f, y - 0.08f, 0.01f}, {0.085f, 0.10f, 0.10f}, look.skin);
    }
    // The bag's front, at -0.19 + 0.07 = -0.12, just meets the back of the torso.
    if (look.bag) m.Box({0, y + 0.27f, -0.19f}, {0.30f, 0.36f, 0.14f}, look.bagColour);
}

// One letter cell grid, 3 wide and 5 long, row 0 nearest the reader.
struct Letter {
    const char* rows[5];  // top row first
};

}  // namespace

StreetFurniture::PersonLook StreetFurniture::LookFor(Color top, unsigned seed) {
    // Unsigned arithmetic wraps, so a seed gives the same look on every run. The traits below read
    // the mixed bits from different positions, so that one choice does not simply follow another.
    std::uint32_t h = seed * 2654435761u + 0x9e3779b9u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    PersonLook look;
    look.top = top;
    look.skin = Pick(kSkins, h);
    look.hair = Pick(kHair, h >> 3);
    look.legs = Pick(kLegs, h >> 7);
    look.shoes = Pick(kShoes, h >> 11);
    look.dress = (h >> 14) % 4 == 0;
    look.bag = (h >> 17) % 3 == 0;
    look.bagColour = Pick(kBags, h >> 20);
    // Has to come after the pick from kLegs, which it replaces with bare skin.
    if (look.dress) look.legs = look.skin;
    return look;
}

LowPolyMesh StreetFurniture::Leg(const PersonLook& look) {
    LowPolyMesh m;
    m.Box({0, -0.38f, 0}, {0.13f, 0.76f, 0.15f}, look.legs);
    // The sole lies at -kHipHeight and the shoe's top at -0.76, where the leg box ends. A change
    // of kHipHeight needs a matching change of that box.
    m.Box({0, -kHipHeight + 0.04f, 0.04f}, {0.13f, 0.08f, 0.24f}, look.shoes);
    return m;
}

LowPolyMesh StreetFurniture::Person(const PersonLook& look, bool withLegs) {
    LowPolyMesh m;
    if (withLegs)
        for (float side : {-1.0f, 1.0f}) m.Append(Leg(look), {side * kLegSpacing, kHipHeight, 0});
    // The skirt spans 0.46 to 0.94 and the hips 0.80 to 0.94, so either one overlaps the torso's
    // bottom at 0.93 and leaves no gap.
    if (look.dress)
        m.Box({0, 0.70f, 0}, {0.44f, 0.48f, 0.30f}, look.top);
    else
        m.Box({0, 0.87f, 0}, {0.34f, 0.14f, 0.20f}, look.legs);
    Torso(m, look, 0.93f);
    Head(m, look, 1.48f);
    return m;
}

LowPolyMesh StreetFurniture::SeatedPerson(const PersonLook& look) {
    LowPolyMesh m;
    for (float side : {-1.0f, 1.0f}) {
        // The thighs reach forward from the seat to z = 0.41, and the shins drop from there to
        // 0.40 below it.
        m.Box({side * kLegSpacing, 0.07f, 0.2f}, {0.14f, 0.14f, 0.42f}, look.legs);
        m.Box({side * kLegSpacing, -0.17f, 0.40f}, {0.13f, 0.46f, 0.14f}, look.legs);
    }
    Torso(m, look, 0.1f);
    Head(m, look, 0.65f);
    return m;
}

std::shared_ptr<Mesh> StreetFurniture::Shelter(Vector3 size, float signX, float signZ) {
    LowPolyMesh m;
    // The mesh is centred on the origin, so heights above the ground are counted up from g.
    const float g = -size.y * 0.5f, top = size.y * 0.5f;
    const float bx = size.x * 0.5f - 0.05f, ez = size.z * 0.5f - 0.05f;
    for (float x : {-bx, bx})
        for (float z : {-ez, ez})
            m.Box({x, g + (size.y - 0.1f) * 0.5f, z}, {0.08f, size.y - 0.1f, 0.08f}, kFrame);
    // The roof reaches out over the pavement toward the road.
    m.Box({-0.12f, top - 0.05f, 0}, {size.x + 0.3f, 0.1f, size.z + 0.2f}, kShelterRoof);
    // The roof's road edge lies 0.27 beyond the given size, against 0.03 at the back; this trim
    // runs along that edge.
    m.Box({-0.12f - (size.x + 0.3f) * 0.5f, top - 0.08f, 0}, {0.06f, 0.16f, size.z + 0.2f}, kTrim);
    // Glass starts 0.25 above the ground and stops 0.35 below the top: 1.9 m of it for a shelter
    // 2.5 m high.
    const float glassH = size.y - 0.6f;
    m.Box({bx, g + 0.25f + glassH * 0.5f, 0}, {0.03f, glassH, size.z - 0.2f}, kShelterGlass);
    m.Box({bx, g + 0.22f, 0}, {0.06f, 0.06f, size.z - 0.1f}, kFrame);
    m.Box({0, g + 0.25f + glassH * 0.5f, -ez}, {size.x - 0.1f, glassH, 0.03f}, kShelterGlass);
    // The advert at the other end, a poster on each face.
    m.Box({0, g + 1.15f, ez}, {size.x - 0.1f, 1.7f, 0.08f}, kFrame);
    // The frame is 0.08 thick, so a poster centred 0.045 out rests on its surface instead of being
    // buried in it.
    m.Box({0, g + 1.15f, ez - 0.045f}, {size.x - 0.25f, 1.5f, 0.01f}, kPosters[0]);
    m.Box({0, g + 1.15f, ez + 0.045f}, {size.x - 0.25f, 1.5f, 0.01f}, kPosters[1]);
    // The bench along the glass.
    const float benchLength = size.z * 0.55f;
    // For a depth of 4 m the bench is 2.2 m long, from z = -1.4 to 0.8, shifted away from the
    // advert.
    m.Box({bx - 0.27f, g + 0.46f, -0.3f}, {0.42f, 0.05f, benchLength}, kWood);
    for (float z : {-0.3f - benchLength * 0.4f, -0.3f + benchLength * 0.4f})
        m.Box({bx - 0.27f, g + 0.22f, z}, {0.06f, 0.44f, 0.06f}, kFrame);
    // The stop sign: a green disc with a white face and a bus on it, readable from both sides.
    const float signY = g + 2.45f;
    m.Box({signX, g + 1.3f, signZ}, {0.07f, 2.6f, 0.07f}, {0.50f, 0.52f, 0.55f, 1});
    static const std::shared_ptr<Mesh> disc = Mesh::Cylinder(1.0f, 1.0f, 18);
    const Quaternion facing = Quaternion::Euler(90, 0, 0);
    m.Shape(*disc, {signX, signY, signZ}, kSignGreen, facing, {0.3f, 0.03f, 0.3f});
    // Slightly thicker than the green disc, so the white stands out from it on both sides.
    m.Shape(*disc, {signX, signY, signZ}, kTrim, facing, {0.23f, 0.04f, 0.23f});
    for (float face : {-1.0f, 1.0f}) {
        const float z = signZ + face * 0.022f;
        m.Box({signX, signY + 0.02f, z}, {0.26f, 0.12f, 0.01f}, kSignGreen);
        m.Box({signX, signY - 0.05f, z}, {0.2f, 0.04f, 0.01f}, {0.1f, 0.1f, 0.1f, 1});
    }
    return m.Finish("Shelter");
}

std::shared_ptr<Mesh> StreetFurniture::BayMarkings(float width, float length) {
    LowPolyMesh m;
    const float line = 0.22f;
    // The fill's top is at 0.007 and the lines' at 0.012; sharing one height would make the two
    // colours flicker.
    m.Box({0, 0.004f, 0}, {width, 0.006f, length}, kBayFill);
    for (float side : {-1.0f, 1.0f}) {
        // The lines lie outside the given size: a bay of 3 x 12 measures 3.44 x 12.44 over its
        // frame.
        m.Box({side * (width + line) * 0.5f, 0.007f, 0}, {line, 0.01f, length + 2 * line}, kBayLine);
        m.Box({0, 0.007f, side * (length + line) * 0.5f}, {width + 2 * line, 0.01f, line}, kBayLine);
    }
    // "BUS", left to right across the bay, each letter stretched along the road as road writing is.
    static const Letter letters[] = {{{"XX.", "X.X", "XX.", "X.X", "XX."}},
                                     {{"X.X", "X.X", "X.X", "X.X", "XXX"}},
                                     {{"XXX", "X..", "XXX", "..X", "XXX"}}};
    const float cellX = 0.24f, cellZ = 0.56f, gap = 0.2f;
    // The word is 3 * 0.72 + 2 * 0.2 = 2.56 wide, so a narrower bay would not hold it. The letters
    // start at x = -1.28, -0.36 and 0.56.
    const float total = 3 * (3 * cellX) + 2 * gap;
    for (int k = 0; k < 3; ++k) {
        const float x0 = -total * 0.5f + static_cast<float>(k) * (3 * cellX + gap);
        // Row 0 lies at z = -1.12, nearest the reader, and so takes the letter's bottom row,
        // rows[4].
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (letters[k].rows[4 - row][col] == 'X')
                    m.Box({x0 + (static_cast<float>(col) + 0.5f) * cellX, 0.007f,
                           (static_cast<float>(row) - 2.0f) * cellZ},
                          {cellX, 0.01f, cellZ}, kBayLine);
    }
    return m.Finish("BayMarkings");
}

}  // namespace game
