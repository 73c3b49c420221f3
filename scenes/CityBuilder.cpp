/*
 * Lays out a whole city from a CityMap: streets, blocks, river, signals, traffic and people as
 * scene objects, with matching navigation sources beside them. Build makes a Built, and a
 * short-lived Maker fills it step by step in the order set by Run. Solid pieces are usually made
 * in pairs, an object to see or hit and a box appended to out_.navigation, so a change to one
 * needs the same change to the other. Kerb stones and lane dashes are gathered in two shared
 * meshes along the way and drawn once at the end, which is why Markings follows the streets,
 * blocks and river.
 */
#include "scenes/CityBuilder.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/navigation/NavMesh.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Occluder.h"
#include "city/CityLook.h"
#include "city/CityMap.h"
#include "city/CityPlan.h"
#include "city/LowPolyMesh.h"
#include "scenes/PedestrianBuilder.h"
#include "scenes/SceneKit.h"
#include "city/StreetPlan.h"
#include "scenes/TrafficBuilder.h"
#include "traffic/CollisionDetection.h"
#include "traffic/SignalsHandling.h"
#include "traffic/Water.h"
#include "traffic/WaterDetection.h"

using namespace platform;

namespace game {

namespace {

constexpr Color kAsphalt{0.23f, 0.23f, 0.25f, 1.0f};
constexpr Color kCarPark{0.30f, 0.30f, 0.33f, 1.0f};
constexpr Color kPavement{0.67f, 0.65f, 0.61f, 1.0f};
constexpr Color kGrass{0.38f, 0.64f, 0.32f, 1.0f};
constexpr Color kGround{0.52f, 0.60f, 0.40f, 1.0f};
constexpr Color kRiverBed{0.30f, 0.28f, 0.22f, 1.0f};
// The one colour in this palette with an alpha below 1; the bed slabs in kRiverBed lie underneath
// it.
constexpr Color kWater{0.22f, 0.48f, 0.74f, 0.85f};
constexpr Color kLine{0.95f, 0.85f, 0.30f, 1.0f};
constexpr Color kRailing{0.55f, 0.57f, 0.60f, 1.0f};
constexpr Color kTrunk{0.45f, 0.32f, 0.20f, 1.0f};
constexpr Color kCrown{0.24f, 0.52f, 0.24f, 1.0f};
constexpr Color kPole{0.20f, 0.20f, 0.22f, 1.0f};
// A warm daylight palette for the buildings.
constexpr Color kFacades[] = {{0.90f, 0.78f, 0.62f, 1.0f}, {0.84f, 0.56f, 0.45f, 1.0f},
                              {0.95f, 0.90f, 0.80f, 1.0f}, {0.70f, 0.74f, 0.80f, 1.0f},
                              {0.88f, 0.70f, 0.40f, 1.0f}, {0.62f, 0.50f, 0.44f, 1.0f}};

// An axis-aligned rectangle on the ground, x0 and z0 being the low corner.
struct Rect2 {
    float x0, z0, x1, z1;
    // A rectangle whose corners are swapped also counts as empty, since its side comes out
    // negative. Minus and Block both rely on that.
    bool empty() const { return x1 - x0 < 0.01f || z1 - z0 < 0.01f; }
};

// Keeps references to the map and the result, so both must outlive it. Meant for a single Run: the
// gathered meshes and out_ are never cleared.
class Maker {
public:
    Maker(const CityMap& c, CityBuilder::Built& out) : c_(c), out_(out) {
        road_ = Layers::NameToLayer("Road");
        ground_ = Layers::NameToLayer("Ground");
        water_ = Layers::NameToLayer("Water");
        obstacle_ = Layers::NameToLayer("Default");
        // Streets are placed by their centre lines, so nearly all edges are found by adding or
        // taking off this half width: a street 14 wide gives 7.
        half_ = c.streetWidth() * 0.5f;
    }

    // The order matters: root_, streets_ and blocks_ have to exist before the steps that hang
    // objects on them, and the steps that fill kerbs_ and lanes_ come before Markings.
    void Run() {
        out_.root = GameObject::Create("City");
        root_ = &out_.root->transform();
        // Streets, blocks, ground and river never move: the renderer merges them from the first frame.
        streets_ = &StaticPart("Streets")->transform();
        blocks_ = &StaticPart("Blocks")->transform();
        Ground();
        Streets();
        for (int bx = 0; bx < c_.blocksX; ++bx)
            for (int bz = 0; bz < c_.blocksZ; ++bz)
                if (!c_.IsRiverRow(bz)) Block(bx, bz);
        // A negative row means the map has no river; River and RiverEnds index the streets by it
        // and so must not run then.
        if (c_.river.row >= 0) River();
        Signals();
        // Anything added to kerbs_ or lanes_ after this call would not be drawn.
        Markings();
        Life();
    }

private:
    // Hangs the part under root_, which Run must have set first. Use it only for things that stay
    // put, since it marks the object static.
    GameObject* StaticPart(const char* name) {
        GameObject* g = GameObject::Create(name, root_);
        g->setStatic(true);
        return g;
    }
    void Nav(NavMeshBuildSource s) { out_.navigation.push_back(std::move(s)); }
    // Here top is the height of the walking surface, not the centre of the box: top 0 and depth
    // 0.5 put the centre at -0.25, so the upper face lies level with the slab that is seen.
    void NavBox(Rect2 r, float top, float depth, int area) {
        Nav(NavMeshBuildSource::Box({(r.x0 + r.x1) * 0.5f, top - depth * 0.5f, (r.z0 + r.z1) * 0.5f},
                                    {r.x1 - r.x0, depth, r.z1 - r.z0}, area));
    }
    // The surface is at height 0, the level from which kerbs, water and bed are measured. The slab
    // is also listed in out_.roads, so road surfaces should be made here or be added to that list
    // by hand, as the school's car park is.
    GameObject* RoadSlab(const std::string& name, Rect2 r, float depth = 0.5f) {
        GameObject* g = SceneKit::Slab(name, streets_, r.x0, r.z0, r.x1, r.z1, 0.0f, depth, road_, kAsphalt);
        out_.roads.push_back(g);
        return g;
    }
    // The centre comes in city coordinates and is turned into an offset from the parent. Plain
    // subtraction is enough only while the parent is neither turned nor scaled.
    void CentreLine(Transform* parent, Vector3 centre, Vector3 size) {
        SceneKit::Visual("CentreLine", parent, centre - parent->position(), Mesh::Box(size),
                         SceneKit::Paint(kLine));
    }

    // Four pieces make a frame around the city: the south and north strips take the corners and
    // the other two fill in between, so none overlap. The city's own area stays open for the
    // streets, blocks and river. No navigation box is added, so this ground offers agents nothing
    // to walk on.
    void Ground() {
        const CityMap::Area e = c_.Extent();
        const float m = 400.0f;
        Transform* g = &StaticPart("Ground")->transform();
        const Rect2 pieces[] = {{e.x0 - m, e.z0 - m, e.x1 + m, e.z0},
                                {e.x0 - m, e.z1, e.x1 + m, e.z1 + m},
                                {e.x0 - m, e.z0, e.x0, e.z1},
                                {e.x1, e.z0, e.x1 + m, e.z1}};
        int k = 0;
        // A hair below the streets so wheel rays meet the street first where they touch.
        for (const Rect2& r : pieces)
            SceneKit::Slab("Ground " + std::to_string(k++), g, r.x0, r.z0, r.x1, r.z1, -0.02f, 1.0f, ground_,
                           kGround);
    }

    // Junction squares come first, then the stretches between them, so that each piece of road
    // belongs to one slab and one lane area. A grid of blocksX by blocksZ blocks has one more
    // street than blocks in each direction, hence the <= in the loops.
    void Streets() {
        const float w = c_.streetWidth();
        for (int i = 0; i <= c_.blocksX; ++i)
            for (int j = 0; j <= c_.blocksZ; ++j) {
                const float x = c_.StreetX(i), z = c_.StreetZ(j);
                RoadSlab("Junction " + std::to_string(i) + "," + std::to_string(j),
                         {x - half_, z - half_, x + half_, z + half_});
                NavBox({x - half_, z - half_, x + half_, z + half_}, 0.0f, 0.5f, CityBuilder::kJunctionArea);
            }
        // North-south stretches (lanes: east half northbound, west half southbound).
        for (int i = 0; i <= c_.blocksX; ++i)
            for (int j = 0; j < c_.blocksZ; ++j) {
                // Where the map has no stretch, neither road, crossings nor navigation are made,
                // so nothing links the two junctions here.
                if (!c_.HasNorthSouthStretch(i, j)) continue;
                // Runs from the edge of one junction square to the edge of the next: streets at z
                // 0 and 100 with half_ 7 give 7 to 93.
                const float x = c_.StreetX(i), z0 = c_.StreetZ(j) + half_, z1 = c_.StreetZ(j + 1) - half_;
                const bool bridge = c_.IsRiverRow(j);
                const std::string name =
                    (bridge ? "Bridge " : "Street NS ") + std::to_string(i) + "." + std::to_string(j);
                GameObject* s = RoadSlab(name, {x - half_, z0, x + half_, z1}, bridge ? 0.8f : 0.5f);
                // Spans y 0.001 to 0.011, while crossing stripes span 0 to 0.01. The line runs
                // through the crossings at both ends, and the small step keeps the two paints from
                // sharing one top face.
                CentreLine(&s->transform(), {x, 0.006f, (z0 + z1) * 0.5f}, {0.3f, 0.01f, z1 - z0});
                // Only the borders between lanes of the same direction are dashed: two lanes of
                // 3.5 each way give lines at x - 3.5 and x + 3.5, and a single lane each way gives
                // none. The dashes stop 5 short of each end, clear of the crossings, which take up
                // 4.
                for (int k = 1; k < c_.lanesEachWay; ++k)
                    for (float side : {-1.0f, 1.0f})
                        CityLook::LaneDashes(lanes_, false, x + side * c_.laneWidth * static_cast<float>(k),
                                             z0 + 5.0f, z1 - 5.0f);
                // The two halves carry different areas, so navigation can tell the directions
                // apart; they meet exactly at the centre line.
                NavBox({x, z0, x + half_, z1}, 0.0f, 0.5f, CityBuilder::kNorthArea);
                NavBox({x - half_, z0, x, z1}, 0.0f, 0.5f, CityBuilder::kSouthArea);
                // Each crossing is 4 deep with its centre 2 inside the stretch, so it touches the
                // junction without reaching into it.
                Crossing({x, 0.0f, z0 + 2.0f}, {w, 2.0f, 4.0f});
                Crossing({x, 0.0f, z1 - 2.0f}, {w, 2.0f, 4.0f});
                // The railings run over the water only: on the banks' pavements a bus turning onto the
                // bridge still needs the room its front swings through.
                const float r0 = z0 + c_.pavementWidth, r1 = z1 - c_.pavementWidth;
                if (bridge)
                    for (float side : {-1.0f, 1.0f}) {
                        // The railing is 0.3 thick, so an offset of 0.15 puts its inner face flush
                        // with the road's edge and takes no width from the lanes.
                        const float rx = x + side * (half_ + 0.15f);
                        SceneKit::Solid("Railing", &s->transform(), {rx, 0.55f, (r0 + r1) * 0.5f},
                                        {0.3f, 1.1f, r1 - r0}, obstacle_, kRailing)
                            ->AddComponent<CollisionDetection>();
                        Nav(NavMeshBuildSource::Box({rx, 0.55f, (r0 + r1) * 0.5f}, {0.3f, 1.1f, r1 - r0},
                                                    NavMesh::NotWalkable));
                    }
            }
        // East-west stretches (lanes: south half eastbound, north half westbound).
        for (int j = 0; j <= c_.blocksZ; ++j)
            for (int i = 0; i < c_.blocksX; ++i) {
                // No test for a missing stretch is needed here: the river fills a row between two
                // of these streets and so never cuts one.
                const float z = c_.StreetZ(j), x0 = c_.StreetX(i) + half_, x1 = c_.StreetX(i + 1) - half_;
                GameObject* s = RoadSlab("Street EW " + std::to_string(j) + "." + std::to_string(i),
                                         {x0, z - half_, x1, z + half_});
                CentreLine(&s->transform(), {(x0 + x1) * 0.5f, 0.006f, z}, {x1 - x0, 0.01f, 0.3f});
                for (int k = 1; k < c_.lanesEachWay; ++k)
                    for (float side : {-1.0f, 1.0f})
                        CityLook::LaneDashes(lanes_, true, z + side * c_.laneWidth * static_cast<float>(k),
                                             x0 + 5.0f, x1 - 5.0f);
                NavBox({x0, z - half_, x1, z}, 0.0f, 0.5f, CityBuilder::kEastArea);
                NavBox({x0, z, x1, z + half_}, 0.0f, 0.5f, CityBuilder::kWestArea);
                Crossing({x0 + 2.0f, 0.0f, z}, {4.0f, 2.0f, w});
                Crossing({x1 - 2.0f, 0.0f, z}, {4.0f, 2.0f, w});
            }
    }

    // Takes the box in city coordinates, marks it as a crossing area for navigation and paints it.
    // The longer side is the one that spans the street, so size.x and size.z must differ in the
    // right sense.
    void Crossing(Vector3 centre, Vector3 size) {
        Nav(NavMeshBuildSource::AreaBox(centre, size, CityBuilder::kCrossingArea));
        // Painted stripes for the eye.
        const bool alongX = size.x > size.z;
        const float span = alongX ? size.x : size.z;
        std::vector<std::pair<Vector3, Vector3>> marks;
        // Stripes are 0.7 wide and start every 1.6, measured from the crossing's centre. A span of
        // 14 gives t = -6, -4.4 and so on up to 5.2, eight stripes; the next, 6.8, would pass the
        // limit of 6.5.
        for (float t = -span * 0.5f + 1.0f; t < span * 0.5f - 0.5f; t += 1.6f) {
            const Vector3 at = alongX ? Vector3{t, 0.0f, 0.0f} : Vector3{0.0f, 0.0f, t};
            const Vector3 size3 =
                alongX ? Vector3{0.7f, 0.01f, size.z - 0.6f} : Vector3{size.x - 0.6f, 0.01f, 0.7f};
            marks.emplace_back(at, size3);
        }
        // The stripes of one crossing are joined into one mesh, so it costs one object instead of
        // one for each stripe.
        SceneKit::Visual("Crossing", streets_, {centre.x, 0.005f, centre.z}, SceneKit::Boxes(marks),
                         SceneKit::Paint(Color::white()));
    }

    // Pieces of r left when cut is taken out.
    static std::vector<Rect2> Minus(Rect2 r, Rect2 cut) {
        // Clamped so that no piece can reach outside r. The cut is expected to overlap r;
        // otherwise the clamped corners change places.
        cut = {std::max(cut.x0, r.x0), std::max(cut.z0, r.z0), std::min(cut.x1, r.x1),
               std::min(cut.z1, r.z1)};
        // Two strips over the full width, then two that fill the sides of the cut, without
        // overlap. Taking 4..6 by 4..6 out of 0..10 by 0..10 leaves z 0..4 and z 6..10 at full
        // width, and x 0..4 and x 6..10 between them.
        std::vector<Rect2> out = {{r.x0, r.z0, r.x1, cut.z0},
                                  {r.x0, cut.z1, r.x1, r.z1},
                                  {r.x0, cut.z0, cut.x0, cut.z1},
                                  {cut.x1, cut.z0, r.x1, cut.z1}};
        // A cut that touches an edge of r leaves a strip of no width there, which is dropped
        // before it becomes a slab.
        out.erase(std::remove_if(out.begin(), out.end(), [](const Rect2& p) { return p.empty(); }),
                  out.end());
        return out;
    }

    // centre.y is ignored: the building stands on the pavement, so its middle is kerbHeight plus
    // half its height. The same centre and size go to the navigation box, which makes paths go
    // round it.
    void Building(Transform* parent, const std::string& name, Vector3 centre, Vector3 size, Color colour) {
        GameObject* b = SceneKit::Solid(name, parent, {centre.x, c_.kerbHeight + size.y * 0.5f, centre.z},
                                        size, obstacle_, colour);
        b->AddComponent<CollisionDetection>();
        // Replaces the plain mesh and paint that Solid gave the object. The facade is made for the
        // same size, so what is seen matches the box used for the occluder and navigation.
        b->GetComponent<MeshFilter>()->setSharedMesh(CityLook::Building(size, colour));
        b->GetComponent<MeshRenderer>()->setSharedMaterial(CityLook::Facade());
        // Its walls are solid: what lies behind them is not drawn.
        b->AddComponent<Occluder>()->box = Bounds(Vector3::zero(), size);
        out_.buildings.push_back(b);
        Nav(NavMeshBuildSource::Box({centre.x, c_.kerbHeight + size.y * 0.5f, centre.z}, size,
                                    NavMesh::NotWalkable));
    }

    // at.y is ignored, as for buildings. Only the trunk has a collider and blocks navigation; the
    // crown is just drawn, so nothing collides with it.
    void Tree(Transform* parent, Vector3 at) {
        GameObject* t = GameObject::Create("Tree", parent);
        t->transform().setPosition({at.x, c_.kerbHeight, at.z});
        SceneKit::Visual("Trunk", &t->transform(), {0, 1.5f, 0}, Mesh::Cylinder(0.3f, 3.0f, 10),
                         SceneKit::Paint(kTrunk));
        SceneKit::Visual("Crown", &t->transform(), {0, 4.2f, 0}, Mesh::Sphere(2.3f, 12, 8),
                         SceneKit::Paint(kCrown));
        auto* trunk = t->AddComponent<BoxCollider>();
        trunk->setSize({0.6f, 3.0f, 0.6f});
        trunk->setCenter({0, 1.5f, 0});
        t->AddComponent<CollisionDetection>();
        Nav(NavMeshBuildSource::Box({at.x, c_.kerbHeight + 1.5f, at.z}, {0.6f, 3.0f, 0.6f},
                                    NavMesh::NotWalkable));
    }

    // Paves the block, leaving out the district's area if it has one, then fills it by kind.
    // Objects hang under the block but are given city coordinates, which is why corner is added to
    // every offset.
    void Block(int bx, int bz) {
        // May be null for a block without a district; it is then named by its grid place and
        // treated as houses.
        const CityMap::District* d = c_.DistrictAt(bx, bz);
        const Vector3 corner = c_.BlockCorner(bx, bz);
        const float s = c_.blockSize;
        const Rect2 whole{corner.x, corner.z, corner.x + s, corner.z + s};
        GameObject* block = GameObject::Create(
            d ? d->name : "Block " + std::to_string(bx) + "," + std::to_string(bz), blocks_);
        block->transform().setPosition(corner);
        Transform* t = &block->transform();
        const std::string kind = d ? d->kind : "houses";
        // Stays empty when there is no district area, and the block is then paved as one piece.
        // School and lake build straight on this rectangle, so those kinds need an area in the
        // map.
        Rect2 cut{0, 0, 0, 0};
        if (d && !d->area.empty())
            cut = {corner.x + d->area.x0, corner.z + d->area.z0, corner.x + d->area.x1,
                   corner.z + d->area.z1};
        // Around the lake the pavement reaches down to the lake bed, so its banks are walls.
        const float depth = kind == "lake" ? c_.kerbHeight + c_.river.bedDepth : 0.5f;
        const Color top = kind == "park" || kind == "lake" ? kGrass : kPavement;
        for (const Rect2& p : cut.empty() ? std::vector<Rect2>{whole} : Minus(whole, cut)) {
            SceneKit::Slab("Pavement", t, p.x0, p.z0, p.x1, p.z1, c_.kerbHeight, depth, ground_, top);
            NavBox(p, c_.kerbHeight, depth, CityBuilder::kPavementArea);
        }
        // Follows the outer edge of the block, not the cut.
        CityLook::Kerbs(kerbs_, whole.x0, whole.z0, whole.x1, whole.z1, c_.kerbHeight);
        const Vector3 mid{corner.x + s * 0.5f, 0.0f, corner.z + s * 0.5f};
        // A fixed number from the grid place, used below to vary trees, heights and facades, so
        // the same map gives the same city each time. Block 2,1 gives 17.
        const int hue = bx * 7 + bz * 3;
        if (kind == "school") {
            GameObject* park =
                SceneKit::Slab("CarPark", t, cut.x0, cut.z0, cut.x1, cut.z1, 0.0f, 0.5f, road_, kCarPark);
            out_.roads.push_back(park);
            NavBox(cut, 0.0f, 0.5f, CityBuilder::kCarParkArea);
            // The school takes what is left east of the car park. With the block ending at 100 and
            // the car park at 50, it runs from 54 to 94; at 6 or less the building is left out.
            const float free0 = cut.x1 + 4.0f, free1 = whole.x1 - 6.0f;
            if (free1 - free0 > 6.0f)
                Building(t, "School", {(free0 + free1) * 0.5f, 0, mid.z}, {free1 - free0, 12.0f, s - 16.0f},
                         kFacades[0]);
        } else if (kind == "lake") {
            SceneKit::Slab("LakeBed", t, cut.x0, cut.z0, cut.x1, cut.z1, -c_.river.bedDepth, 1.0f, ground_,
                           kRiverBed);
            Water("Lake", t, cut);
            // The shore is open (it lies well back from the streets, behind the lawn): its kerb shows it.
            WaterKerb(true, cut.z0, cut.x0, cut.x1, 1.0f);
            // The last argument says on which side of the line the water lies: +1 toward growing
            // coordinates at the low edges, -1 at the high ones.
            WaterKerb(true, cut.z1, cut.x0, cut.x1, -1.0f);
            WaterKerb(false, cut.x0, cut.z0, cut.z1, 1.0f);
            WaterKerb(false, cut.x1, cut.z0, cut.z1, -1.0f);
            for (float k = 0; k < 4; ++k) Tree(t, {whole.x0 + 6.0f, 0, whole.z0 + 10.0f + k * 20.0f});
        } else if (kind == "park") {
            // A 4 by 4 grid with every third diagonal left out, shifted by hue so that parks
            // differ. With hue 0 the places where a + b is 0, 3 or 6 stay bare, which leaves 10
            // trees.
            for (int a = 0; a < 4; ++a)
                for (int b = 0; b < 4; ++b)
                    if ((a + b + hue) % 3 != 0)
                        Tree(t, {whole.x0 + 12.0f + a * 18.0f, 0, whole.z0 + 12.0f + b * 18.0f});
        } else if (kind == "depot") {
            Building(t, "Depot Hall", {mid.x, 0, mid.z + 10.0f}, {60.0f, 10.0f, 40.0f}, kFacades[3]);
        } else if (kind == "market") {
            Building(t, "Market Hall", {mid.x, 0, mid.z + 18.0f}, {60.0f, 9.0f, 26.0f}, kFacades[4]);
            for (int k = 0; k < 5; ++k)
                Building(t, "Stall", {whole.x0 + 12.0f + k * 14.0f, 0, whole.z0 + 16.0f}, {8.0f, 3.0f, 5.0f},
                         kFacades[(hue + k) % 6]);
        } else {
            // Other kinds, and blocks without a district, get four buildings, one in each quarter.
            // With a block of 100 each is 38 wide and 24 off the middle, which leaves 10 between
            // neighbours and 7 to the block's edge.
            const float span = c_.buildingMaxHeight - c_.buildingMinHeight;
            for (int q = 0; q < 4; ++q) {
                const float ox = (q % 2 ? 1.0f : -1.0f) * s * 0.24f, oz = (q / 2 ? 1.0f : -1.0f) * s * 0.24f;
                // The remainder runs from 0 to 4, so heights go from the minimum to the maximum in
                // quarters. With hue 0 the four buildings get 0, 2, 4 and 1 quarters; the step of
                // 2 keeps them all different within a block.
                const float h = c_.buildingMinHeight + span * static_cast<float>((hue + q * 2) % 5) / 4.0f;
                Building(t, "Building", {mid.x + ox, 0, mid.z + oz}, {s * 0.38f, h, s * 0.38f},
                         kFacades[(hue + q) % 6]);
            }
        }
    }

    void Water(const std::string& name, Transform* parent, Rect2 r) {
        // Both heights lie below street level: a drop of 1 and a bed depth of 4 put the surface at
        // -1 and make the slab 3 deep, ending on top of the bed.
        const float top = -c_.river.waterDrop, bottom = -c_.river.bedDepth;
        GameObject* w =
            SceneKit::Slab(name, parent, r.x0, r.z0, r.x1, r.z1, top, top - bottom, water_, kWater);
        // The game:: is needed, because inside this class the plain name Water means this method.
        w->AddComponent<game::Water>();
        w->AddComponent<WaterDetection>();
        out_.water.push_back(w);
    }

    // The river fills the block row between streets r and r + 1: a bank one pavement wide along
    // each street, and the bed and water between them. Bridges are not built here; they come from
    // Streets.
    void River() {
        const int r = c_.river.row;
        const CityMap::Area e = c_.Extent();
        const float bank0 = c_.StreetZ(r) + half_, bank1 = c_.StreetZ(r + 1) - half_;
        const float pw = c_.pavementWidth;
        Transform* river = &StaticPart("River")->transform();
        SceneKit::Slab("RiverBed", river, e.x0, bank0 + pw, e.x1, bank1 - pw, -c_.river.bedDepth, 1.0f,
                       ground_, kRiverBed);
        Water("RiverWater", river, {e.x0, bank0 + pw, e.x1, bank1 - pw});
        // Bank pavements, cut where the bridges leave them; their water side is a wall down to the bed.
        std::vector<float> cuts = {e.x0};
        for (int i : c_.river.bridges) {
            cuts.push_back(c_.StreetX(i) - half_);
            cuts.push_back(c_.StreetX(i) + half_);
        }
        cuts.push_back(e.x1);
        // Bridges may be listed in any order, so their edges are sorted while the two ends of the
        // city stay in place. From there the entries alternate: a bank starts at each even index
        // and a bridge at each odd one.
        std::sort(cuts.begin() + 1, cuts.end() - 1);
        const float depth = c_.kerbHeight + c_.river.bedDepth;
        // With the city from 0 to 200 and bridges 14 wide at 50 and 150, the cuts are 0, 43, 57,
        // 143, 157, 200, and the banks run 0-43, 57-143 and 157-200.
        for (std::size_t k = 0; k + 1 < cuts.size(); k += 2) {
            const float x0 = cuts[k], x1 = cuts[k + 1];
            // Also drops a piece that comes out with no width or a negative one, as can happen
            // with a bridge at the edge of the city.
            if (x1 - x0 < 0.5f) continue;
            for (const auto& [z0, z1, edge] :
                 {std::tuple{bank0, bank0 + pw, bank0 + pw}, std::tuple{bank1 - pw, bank1, bank1 - pw}}) {
                SceneKit::Slab("Bank", river, x0, z0, x1, z1, c_.kerbHeight, depth, ground_, kPavement);
                NavBox({x0, z0, x1, z1}, c_.kerbHeight, depth, CityBuilder::kPavementArea);
                // Railed but where the bank is left open, and there the kerb marks the edge.
                const float waterSide = z0 == bank0 ? 1.0f : -1.0f;
                // Railings does two jobs: it builds the railings along this edge and returns the
                // gaps, and each gap then gets a kerb.
                for (auto [a, b] : Railings(river, x0, x1, edge)) WaterKerb(true, edge, a, b, waterSide);
                // The street side of the bank.
                if (z0 == bank0)
                    CityLook::KerbRun(kerbs_, true, bank0, x0, x1, -1.0f, c_.kerbHeight);
                else
                    CityLook::KerbRun(kerbs_, true, bank1, x0, x1, 1.0f, c_.kerbHeight);
            }
        }
        RiverEnds(river);
    }

    // The river's ends, where the ground round the city meets the water: railed from bank to bank.
    void RiverEnds(Transform* river) {
        const CityMap::Area e = c_.Extent();
        const float z0 = c_.StreetZ(c_.river.row) + half_ + c_.pavementWidth;
        const float z1 = c_.StreetZ(c_.river.row + 1) - half_ - c_.pavementWidth;
        for (const float x : {e.x0 - 0.15f, e.x1 + 0.15f}) {
            // The railing is 0.4 longer than the water is wide, so it overlaps the bank by 0.2 at
            // each end and leaves no gap in the corner.
            const Vector3 centre{x, 0.55f, (z0 + z1) * 0.5f}, size{0.3f, 1.1f, z1 - z0 + 0.4f};
            SceneKit::Solid("Railing", river, centre, size, obstacle_, kRailing)->AddComponent<CollisionDetection>();
            Nav(NavMeshBuildSource::Box(centre, size, NavMesh::NotWalkable));
        }
    }

    // The raised kerb of an open water edge (see CityLook::WaterKerb), on the ground beside it.
    void WaterKerb(bool alongX, float at, float a, float b, float waterSide) {
        // Both callers can hand in very short pieces; those under 0.5 are not worth a mesh.
        if (b - a < 0.5f) return;
        // Made on first use, so a city without open water edges gets no empty part.
        if (!waterKerbs_) waterKerbs_ = &StaticPart("WaterKerbs")->transform();
        SceneKit::Visual("WaterKerb", waterKerbs_, {},
                         CityLook::WaterKerb(alongX, at, a, b, waterSide, c_.kerbHeight),
                         SceneKit::Paint(Color::white()));
    }

    // A railing along z = at from x0 to x1, except where the banks are left open; returns the open pieces.
    std::vector<std::pair<float, float>> Railings(Transform* parent, float x0, float x1, float at) {
        // Starts with the whole run and cuts each open stretch out of what remains. A run of 0 to
        // 100 with 30 to 50 open leaves railings on 0-30 and 50-100 and returns 30-50.
        std::vector<std::pair<float, float>> pieces = {{x0, x1}}, left;
        for (const Vector2& open : c_.river.openBanks) {
            std::vector<std::pair<float, float>> next;
            for (auto [a, b] : pieces) {
                // In openBanks x is the start and y the end of a stretch along the river. A
                // stretch that merely touches a piece does not cut it.
                if (open.y <= a || open.x >= b) {
                    next.push_back({a, b});
                    continue;
                }
                if (open.x > a) next.push_back({a, open.x});
                if (open.y < b) next.push_back({open.y, b});
                // Clipped to the piece, so a stretch that crosses a bridge is returned only as far
                // as this bank reaches. As pieces shrink with each cut, overlapping stretches are
                // not returned twice.
                left.push_back({std::max(a, open.x), std::min(b, open.y)});
            }
            pieces = next;
        }
        for (auto [a, b] : pieces) {
            if (b - a < 0.5f) continue;
            const Vector3 centre{(a + b) * 0.5f, c_.kerbHeight + 0.55f, at};
            SceneKit::Solid("Railing", parent, centre, {b - a, 1.1f, 0.2f}, obstacle_, kRailing)
                ->AddComponent<CollisionDetection>();
            Nav(NavMeshBuildSource::Box(centre, {b - a, 1.1f, 0.2f}, NavMesh::NotWalkable));
        }
        return left;
    }

    // A signal group per busy junction: one pole per approach that exists, in the order the lights cycle
    // (from the south, east, north, west). Each pole carries its lamps (0 go, 1 stop, 2 amber), the blocker
    // that halts traffic in the lane while red (3), the blocker's rest place (4) and the stop line (5).
    void Signals() {
        Transform* signals = &GameObject::Create("Signals", root_)->transform();
        // One set of materials is shared by all lamps and handed to each signal cycle, so it must
        // be loaded before the first Pole call, which indexes it.
        lamps_ = CityLook::SignalLamps();
        for (const CityMap::SignalJunction& s : c_.signals) {
            GameObject* group =
                GameObject::Create("Signal " + std::to_string(s.i) + "," + std::to_string(s.j), signals);
            group->transform().setPosition(c_.Junction(s.i, s.j));
            int made = 0;
            // made counts only the approaches that exist, so pole numbers have no gaps. At the
            // city's south edge arm 0 is missing, and the east approach becomes pole 0, the one
            // that starts green.
            for (int arm = 0; arm < 4 && made < s.poles; ++arm)
                if (Approach(s.i, s.j, arm)) Pole(group, s, arm, made++);
            auto* cycle = group->AddComponent<SignalsHandling>();
            cycle->signals_materials = lamps_;
        }
    }

    // Traffic can come toward junction (i, j) from arm 0 south, 1 east, 2 north, 3 west.
    bool Approach(int i, int j, int arm) const {
        // East-west streets have no gaps, so arms 1 and 3 need only the grid's edge tested. Arms 0
        // and 2 also need their stretch to exist, and the bounds test comes first so that no row
        // outside the grid is asked for.
        switch (arm) {
            case 0:
                return j > 0 && c_.HasNorthSouthStretch(i, j - 1);
            case 1:
                return i < c_.blocksX;
            case 2:
                return j < c_.blocksZ && c_.HasNorthSouthStretch(i, j);
            default:
                return i > 0;
        }
    }

    // The pole object sits at the junction's centre and is only turned, so all offsets below fit
    // any arm. Traffic from the east heads west, yaw 270, and its local -z side is then the east
    // one. Children must be created in this order, because the signal cycle finds them by index.
    void Pole(GameObject* group, const CityMap::SignalJunction& s, int arm, int index) {
        // The pole's frame is the approach's: heading of the traffic toward the junction, +x to the driver's
        // right, the approach ending at z = -half; the pole stands at the kerb on the right before the line.
        const float yaw = arm == 0 ? 0.0f : arm == 1 ? 270.0f : arm == 2 ? 180.0f : 90.0f;
        GameObject* pole = GameObject::Create("Pole " + std::to_string(index), &group->transform());
        pole->transform().setLocalRotation(SceneKit::Heading(yaw));
        Transform* p = &pole->transform();
        // The stop line lies well back from the crossing: a bus turning right sweeps its front over the near
        // end of the lanes it turns into, where a car waiting at a line closer in would be struck (and a
        // bus passing on the crossing street keeps clear of it too). The post and its lamps stand at the
        // corner of the junction.
        const float kerb = half_ + 1.0f, line = -half_ - 8.5f, corner = -half_ - 1.5f;
        const char* groups[] = {"Go", "Stop", "Amber"};
        const float heights[] = {3.1f, 4.4f, 3.75f};
        const int dark[] = {SignalsHandling::kGoDark, SignalsHandling::kStopDark,
                            SignalsHandling::kAmberDark};
        // Until the cycle first reaches it, pole 0 shows green and the others red.
        const int lit[] = {SignalsHandling::kGoLit, SignalsHandling::kStopLit, SignalsHandling::kAmberDark};
        const bool first = index == 0;
        for (int k = 0; k < 3; ++k) {
            GameObject* g = GameObject::Create(groups[k], p);
            // For pole 0 this lights k = 0 (go); for the others it lights k = 1 (stop). Amber
            // starts dark on all of them.
            const bool on = k == 2 ? false : (k == 0) == first;
            SceneKit::Visual("Lamp", &g->transform(), {kerb - 0.25f, c_.kerbHeight + heights[k], corner},
                             CityLook::SignalLamp(), lamps_[static_cast<std::size_t>(on ? lit[k] : dark[k])]);
        }
        const int deflt = Layers::NameToLayer("Default");
        // With half_ 7 the line is at -15.5 and the blocker's centre at -17, so the blocker ends
        // half a unit before the line. Centred at x = 3.5 and 7 wide, it covers only the half of
        // the street that leads to the junction.
        const Vector3 blockerAt{half_ * 0.5f, 1.0f, line - 1.5f};
        GameObject* blocker = SceneKit::TriggerBox("Blocker", p, blockerAt, {half_, 2.0f, 2.0f}, deflt);
        blocker->setTag("Traffic");
        GameObject* rest = GameObject::Create("Rest", p);
        rest->transform().setLocalPosition(blockerAt);
        GameObject* stop = SceneKit::TriggerBox(
            "StopLine " + std::to_string(s.i) + "," + std::to_string(s.j) + "," + std::to_string(arm), p,
            {half_ * 0.5f, 1.0f, line}, {half_, 2.0f, 0.8f}, deflt);
        // The tag has to agree with the lamps lit above until the cycle takes over.
        stop->setTag(first ? "Green" : "Red");
        // The line and the post never move (the lamps switch, so they are not static).
        SceneKit::Visual("Paint", &stop->transform(), {0, -0.994f, 0}, Mesh::Box({half_, 0.01f, 0.4f}),
                         SceneKit::Paint(Color::white()))
            ->setStatic(true);
        // 6: the post itself, after the six children the signal cycle reads by index.
        GameObject* post = SceneKit::Visual("Post", p, {kerb, c_.kerbHeight + 2.5f, corner},
                                            Mesh::Cylinder(0.12f, 5.0f, 8), SceneKit::Paint(kPole));
        post->setStatic(true);
        // Wider than the drawn post, and centred on it like the mesh.
        post->AddComponent<BoxCollider>()->setSize({0.3f, 5.0f, 0.3f});
        post->AddComponent<CollisionDetection>();
        // The lamp heights count from the pavement, but the post's origin is 2.5 above it, so the
        // housing is lowered by 2.5. The -0.25 is the same sideways offset the lamps have; change
        // both together.
        SceneKit::Visual("Head", &post->transform(), {-0.25f, -2.5f, 0},
                         CityLook::SignalHousing({heights[0], heights[1], heights[2]}),
                         SceneKit::Paint(Color::white()));
    }

    // The traffic loops and the people of the blocks, and the plan they were laid out on.
    void Life() {
        // Traffic, people and the CityPlan component work from this one plan. It is shared and
        // constant, so the component keeps it alive after Maker is gone.
        auto plan = std::make_shared<const StreetPlan>(c_);
        out_.root->AddComponent<CityPlan>()->plan = plan;
        // Traffic and people hang directly under root_ rather than in a static part, because they
        // move.
        Transform* traffic = &GameObject::Create("Traffic", root_)->transform();
        int number = 0;
        for (const CityMap::TrafficLoop& loop : c_.traffic) {
            for (GameObject* v : TrafficBuilder::Loop(*plan, loop, number, traffic))
                out_.traffic.push_back(v);
            // Keeps vehicle numbers apart across loops: if the first loop has 5 vehicles, the
            // second starts at 5. It advances by the number the map asks for, not by how many were
            // returned.
            number += loop.vehicles;
        }
        PedestrianBuilder::IsolateAreas();
        Transform* people = &GameObject::Create("People", root_)->transform();
        for (const CityMap::PedestrianArea& a : c_.pedestrians)
            out_.agentAreas.push_back(PedestrianBuilder::Area(*plan, a, people));
    }

    // The kerb stones and lane lines of the whole city, each one drawing.
    void Markings() {
        const auto white = SceneKit::Paint(Color::white());
        // An empty mesh is skipped, for instance the lane lines when each direction has a single
        // lane.
        if (!kerbs_.empty()) SceneKit::Visual("Kerbs", streets_, {}, kerbs_.Finish("Kerbs"), white);
        if (!lanes_.empty()) SceneKit::Visual("LaneLines", streets_, {}, lanes_.Finish("LaneLines"), white);
    }

    LowPolyMesh kerbs_, lanes_;
    std::vector<SceneKit::MaterialPtr> lamps_;
    const CityMap& c_;
    CityBuilder::Built& out_;
    Transform* root_ = nullptr;
    Transform* streets_ = nullptr;
    Transform* blocks_ = nullptr;
    // Null until the first WaterKerb that is long enough to be drawn.
    Transform* waterKerbs_ = nullptr;
    // The constructor replaces these layer numbers, and half_ below, with the values looked up by
    // name and taken from the map.
    int road_ = 8, ground_ = 13, water_ = 4, obstacle_ = 0;
    float half_ = 7.0f;
};

}  // namespace

CityBuilder::Built CityBuilder::Build(const CityMap& city) {
    // Declared first so that it spans the whole construction and is released only when Build
    // returns.
    ActivationHold hold;
    Built out;
    // The Maker is a temporary and is gone at the end of this statement, so its reference to out
    // does not outlive the local.
    Maker(city, out).Run();
    return out;
}

}  // namespace game
