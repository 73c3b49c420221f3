/*
 * Reads a city's street grid and everything placed on it from JSON, and answers where its roads,
 * blocks and water lie. Load parses the file and FromJson fills one CityMap section by section,
 * reporting a bad value through the JsonField it came from. The queries work from the block
 * counts, the river row and the district list. The loaders call the same queries on the
 * half-filled map, so grid and river have to be read before the districts, traffic and pedestrians
 * that are checked against them. Junction indices run one past the block indices each way: block
 * (bx, bz) lies on the +x, +z side of junction (bx, bz).
 */
#include "city/CityMap.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "loaders/ContentLimits.h"
#include "loaders/JsonField.h"

namespace game {

using platform::Vector3;

// StreetX and StreetZ give street centre lines, so half a street width leads to the block's lowest
// x and z. District areas are measured from this point.
Vector3 CityMap::BlockCorner(int bx, int bz) const {
    const float half = streetWidth() * 0.5f;
    return {StreetX(bx) + half, 0.0f, StreetZ(bz) + half};
}

// Stretch j runs from junction (i, j) to (i, j + 1), through block row j. In the river row it
// exists only where street i is listed as a bridge.
bool CityMap::HasNorthSouthStretch(int i, int j) const {
    if (!IsRiverRow(j)) return true;
    return std::find(river.bridges.begin(), river.bridges.end(), i) != river.bridges.end();
}

// Headings are in degrees: 0 is +z, 90 is +x, 180 is -z and 270 is -x. Junctions off the grid and
// other headings give false, so callers may probe freely.
bool CityMap::HasStretch(int i, int j, int heading) const {
    if (i < 0 || i > blocksX || j < 0 || j > blocksZ) return false;
    switch (heading) {
        case 0:
            return j < blocksZ && HasNorthSouthStretch(i, j);
        case 90:
            // No river test here: east-west streets run between block rows, so the river row never
            // cuts them.
            return i < blocksX;
        case 180:
            // Going south uses the stretch that starts one junction lower: from (2, 3) it is
            // stretch (2, 2), the same one heading 0 finds from (2, 2).
            return j > 0 && HasNorthSouthStretch(i, j - 1);
        case 270:
            return i > 0;
        default:
            return false;
    }
}

// Block indices stop one short of the junction indices: a grid 4 blocks wide has blocks 0 to 3 but
// junctions 0 to 4.
bool CityMap::HasBlock(int bx, int bz) const {
    return bx >= 0 && bx < blocksX && bz >= 0 && bz < blocksZ && !IsRiverRow(bz);
}

// The result points into districts, so don't hold it across a change to that list. Null means no
// district claims the block.
const CityMap::District* CityMap::DistrictAt(int bx, int bz) const {
    for (const District& d : districts)
        if (d.blockX == bx && d.blockZ == bz) return &d;
    return nullptr;
}

// With several districts of one kind, the first in file order wins.
const CityMap::District* CityMap::FindDistrict(const std::string& kind) const {
    for (const District& d : districts)
        if (d.kind == kind) return &d;
    return nullptr;
}

// Reaches the outer edges of the outermost streets, not just their centre lines.
CityMap::Area CityMap::Extent() const {
    const float half = streetWidth() * 0.5f;
    return {StreetX(0) - half, StreetZ(0) - half, StreetX(blocksX) + half, StreetZ(blocksZ) + half};
}

// Tests run from cheap to specific: the city bounds, the streets along x, the streets along z with
// their river gaps, then school areas, which count as road too. Points exactly on an edge count as
// road.
bool CityMap::OnRoad(Vector3 p) const {
    const float half = streetWidth() * 0.5f;
    const Area all = Extent();
    if (p.x < all.x0 || p.x > all.x1 || p.z < all.z0 || p.z > all.z1) return false;
    // East-west streets run the whole width.
    for (int j = 0; j <= blocksZ; ++j)
        if (std::fabs(p.z - StreetZ(j)) <= half) return true;
    for (int i = 0; i <= blocksX; ++i) {
        if (std::fabs(p.x - StreetX(i)) > half) continue;
        // The row the point lies in picks the stretch to test. With a pitch of 100 and the first
        // street at 0, z = 250 gives row 2, so if that is the river row, only a bridge street
        // counts as road there.
        const int j = static_cast<int>(std::floor((p.z - StreetZ(0)) / pitch()));
        if (j < 0 || j >= blocksZ || HasNorthSouthStretch(i, j)) return true;
    }
    for (const District& d : districts) {
        if (d.kind != "school" || d.area.empty()) continue;
        const Vector3 c = BlockCorner(d.blockX, d.blockZ);
        if (p.x >= c.x + d.area.x0 && p.x <= c.x + d.area.x1 && p.z >= c.z + d.area.z0 &&
            p.z <= c.z + d.area.z1)
            return true;
    }
    return false;
}

// The road test has to come first: a bridge lies inside the river strip and would otherwise count
// as water.
bool CityMap::OverWater(Vector3 p) const {
    if (OnRoad(p)) return false;
    const float half = streetWidth() * 0.5f;
    if (river.row >= 0) {
        // The strip is narrowed by half a street and a pavement on both sides, which leaves the
        // banks as land. Only z is compared, so the river carries on past the city's east and west
        // edges.
        const float z0 = StreetZ(river.row) + half + pavementWidth,
                    z1 = StreetZ(river.row + 1) - half - pavementWidth;
        if (p.z > z0 && p.z < z1) return true;
    }
    for (const District& d : districts) {
        if (d.kind != "lake") continue;
        const Vector3 c = BlockCorner(d.blockX, d.blockZ);
        if (p.x > c.x + d.area.x0 && p.x < c.x + d.area.x1 && p.z > c.z + d.area.z0 && p.z < c.z + d.area.z1)
            return true;
    }
    return false;
}

namespace {

std::string Name(const std::array<int, 2>& c) {
    return "[" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + "]";
}

// The heading from junction a to junction b on the same street line, or -1.
int LegHeading(const std::array<int, 2>& a, const std::array<int, 2>& b) {
    if (a[0] == b[0] && a[1] != b[1]) return b[1] > a[1] ? 0 : 180;
    if (a[1] == b[1] && a[0] != b[0]) return b[0] > a[0] ? 90 : 270;
    // Reached for a diagonal pair and also for two equal junctions, so a corner repeated in a row
    // is refused like one off the street.
    return -1;
}

}  // namespace

// Needs the grid and river already read. Corners form a closed loop, the last one leading back to
// the first, and each leg is checked for its line, its turn and its streets.
CityMap::TrafficLoop CityMap::ReadTrafficLoop(const JsonField& f) const {
    f.AllowOnly({"kind", "corners", "vehicles", "speed_kmh"});
    TrafficLoop loop;
    loop.kind = f.String("kind", "car");
    if (loop.kind != "car" && loop.kind != "van")
        f["kind"].Fail("expected \"car\" or \"van\", found \"" + loop.kind + "\"");
    const JsonField corners = f["corners"];
    // Four is the fewest corners a closed loop can have when it turns at each one on a square
    // grid.
    for (const JsonField& c : corners.Array(4, 16)) {
        const std::vector<int> ij = c.Ints(2, 2, 0, 100);
        if (ij[0] > blocksX || ij[1] > blocksZ) c.Fail("expected a junction of the street grid");
        loop.corners.push_back({ij[0], ij[1]});
    }
    const std::size_t n = loop.corners.size();
    // Starts with the closing leg's heading so that the turn at corner 0 is checked too. If that
    // leg is invalid this is -1, the turn test is skipped, and the last pass of the loop reports
    // it.
    int before = LegHeading(loop.corners[n - 1], loop.corners[0]);
    for (std::size_t k = 0; k < n; ++k) {
        const auto& a = loop.corners[k];
        const auto& b = loop.corners[(k + 1) % n];
        const int h = LegHeading(a, b);
        if (h < 0)
            corners.Fail("expected each corner to share a street with the next, but " + Name(a) + " and " +
                         Name(b) + " do not");
        // After a leg heading 270, a leg heading 90 gives (90 + 180) % 360 = 270, which is a
        // U-turn.
        if (before >= 0 && (h == before || (h + 180) % 360 == before))
            corners.Fail("expected a turn at every corner, but the loop goes " +
                         std::string(h == before ? "straight on" : "back") + " at " + Name(a));
        // Steps one junction at a time from a to b, since a long leg may cross the river row
        // midway. It relies on h being valid: with -1 neither index would move.
        for (std::array<int, 2> at = a; at != b;) {
            if (!HasStretch(at[0], at[1], h))
                corners.Fail("expected streets from " + Name(a) + " to " + Name(b) +
                             ", but the river cuts them at " + Name(at));
            at[0] += h == 90 ? 1 : h == 270 ? -1 : 0;
            at[1] += h == 0 ? 1 : h == 180 ? -1 : 0;
        }
        before = h;
    }
    loop.vehicles = f.Int("vehicles", loop.vehicles, 1, 6);
    loop.speedKmh = f.Float("speed_kmh", loop.kind == "van" ? 24.0f : loop.speedKmh, 10.0f, 50.0f);
    return loop;
}

CityMap::PedestrianArea CityMap::ReadPedestrianArea(const JsonField& f) const {
    f.AllowOnly({"block", "walkers", "crossings"});
    PedestrianArea a;
    const JsonField block = f["block"];
    const std::vector<int> b = block.Ints(2, 2, 0, 100);
    if (!HasBlock(b[0], b[1]))
        block.Fail("expected a block of the " + std::to_string(blocksX) + " x " + std::to_string(blocksZ) +
                   " grid outside the river row");
    a.blockX = b[0];
    a.blockZ = b[1];
    a.walkers = f.Int("walkers", a.walkers, 0, 12);
    if (f.Has("crossings"))
        for (const JsonField& c : f["crossings"].Array(0, 4)) {
            static const char* sides[] = {"north", "east", "south", "west"};
            const std::string name = c.String();
            int side = -1;
            for (int k = 0; k < 4; ++k)
                if (name == sides[k]) side = k;
            if (side < 0) c.Fail("expected north, east, south or west, found \"" + name + "\"");
            // Someone has to be able to stand on the far side: a block, or the river bank.
            const int nx = a.blockX + (side == 1 ? 1 : side == 3 ? -1 : 0);
            // Sides are numbered clockwise from north, which is +z. Only the grid bounds are
            // tested, not HasBlock, because a river row neighbour still has a bank to stand on.
            const int nz = a.blockZ + (side == 0 ? 1 : side == 2 ? -1 : 0);
            if (nx < 0 || nx >= blocksX || nz < 0 || nz >= blocksZ)
                c.Fail("expected a side with a pavement across the street, but the " + name +
                       " side faces the edge of the city");
            a.crossings.push_back(side);
        }
    if (a.walkers + static_cast<int>(a.crossings.size()) < 1)
        f.Fail("expected at least one walker or crossing");
    return a;
}

// The JsonField is given the address of doc, so doc must stay alive until FromJson has returned.
CityMap CityMap::Load(const std::string& file) {
    const nlohmann::json doc = JsonField::ParseFile(file);
    return FromJson(JsonField(file, "", &doc));
}

CityMap CityMap::FromJson(const JsonField& root) {
    CityMap c;
    root.AllowOnly(
        {"grid", "streets", "buildings", "river", "districts", "signals", "traffic", "pedestrians"});

    const JsonField grid = root["grid"];
    grid.AllowOnly({"blocks", "block_size", "pavement_width", "kerb_height"});
    const JsonField blocks = grid["blocks"];
    const std::vector<int> counts = blocks.Ints(2, 2, 1, 12);
    c.blocksX = counts[0];
    c.blocksZ = counts[1];
    c.blockSize = grid["block_size"].Float(30.0f, 200.0f);
    c.pavementWidth = grid.Float("pavement_width", c.pavementWidth, 1.0f, 10.0f);
    c.kerbHeight = grid.Float("kerb_height", c.kerbHeight, 0.05f, 0.3f);

    const JsonField streets = root["streets"];
    streets.AllowOnly({"lanes_each_way", "lane_width"});
    c.lanesEachWay = streets["lanes_each_way"].Int(1, 3);
    c.laneWidth = streets["lane_width"].Float(2.5f, 5.0f);

    if (root.Has("buildings")) {
        const JsonField b = root["buildings"];
        b.AllowOnly({"min_height", "max_height"});
        c.buildingMinHeight = b.Float("min_height", c.buildingMinHeight, 3.0f, 100.0f);
        // The minimum just read is the lower bound here: with min_height 40, max_height must lie
        // in 40 to 150.
        c.buildingMaxHeight = b.Float("max_height", c.buildingMaxHeight, c.buildingMinHeight, 150.0f);
    }

    if (root.Has("river")) {
        const JsonField r = root["river"];
        r.AllowOnly({"row", "bridges", "water_drop", "bed_depth", "open_banks"});
        // Keeps at least one row of blocks on each bank. With 3 rows only row 1 qualifies, and
        // with fewer none does.
        c.river.row = r["row"].Int(1, c.blocksZ - 2);
        // Bridges are street indices, so blocksX itself is allowed: 4 blocks across have streets 0
        // to 4.
        c.river.bridges = r["bridges"].Ints(1, static_cast<std::size_t>(c.blocksX + 1), 0, c.blocksX);
        c.river.waterDrop = r.Float("water_drop", c.river.waterDrop, 0.3f, 5.0f);
        // Keeps the bed at least half a metre below the water: a water_drop of 1.5 needs a
        // bed_depth of 2 or more.
        c.river.bedDepth = r.Float("bed_depth", c.river.bedDepth, c.river.waterDrop + 0.5f, 20.0f);
        if (r.Has("open_banks"))
            for (const JsonField& g : r["open_banks"].Array(0, limits::kOpenBanks)) {
                const platform::Vector2 range = g.Vec2();
                if (range.y <= range.x) g.Fail("expected [from, to] with from < to");
                // Only beside the straight of a block's side: near a junction or a bridge's end a turning
                // bus sweeps over the bank's corner.
                const float half = c.streetWidth() * 0.5f;
                // The middle of the range picks the block: with a pitch of 100, 120 to 160 has its
                // middle at 140, so block 1. The clamp gives a range beyond the grid a real block
                // for the error to name. A range that spans a junction fails below, as one of its
                // ends leaves the block.
                const int block = std::clamp(
                    static_cast<int>(std::floor((range.x + range.y) * 0.5f / c.pitch())), 0, c.blocksX - 1);
                const float lo = c.StreetX(block) + half + kOpenBankClearance;
                const float hi = c.StreetX(block + 1) - half - kOpenBankClearance;
                if (range.x < lo || range.y > hi) {
                    std::ostringstream why;
                    why << "expected a range " << kOpenBankClearance
                        << " m clear of the junctions and bridge ends (from " << lo << " to " << hi
                        << " on this block), found [" << range.x << ", " << range.y << "]";
                    g.Fail(why.str());
                }
                c.river.openBanks.push_back(range);
            }
    }

    for (const JsonField& d : root["districts"].Array(0, limits::kDistricts)) {
        d.AllowOnly({"name", "kind", "block", "area"});
        District out;
        out.name = d["name"].String();
        out.kind = d["kind"].String();
        static const char* kinds[] = {"depot", "school", "park", "lake", "market", "houses"};
        if (std::none_of(std::begin(kinds), std::end(kinds), [&](const char* k) { return out.kind == k; }))
            d["kind"].Fail("expected one of depot, school, park, lake, market, houses; found \"" + out.kind +
                           "\"");
        const JsonField block = d["block"];
        const std::vector<int> b = block.Ints(2, 2, 0, 100);
        if (b[0] >= c.blocksX || b[1] >= c.blocksZ)
            block.Fail("expected a block inside the " + std::to_string(c.blocksX) + " x " +
                       std::to_string(c.blocksZ) + " grid");
        if (c.IsRiverRow(b[1]))
            block.Fail("expected a block outside the river row " + std::to_string(c.river.row));
        // Compares with the districts read so far, so the later of two on one block is the one
        // reported.
        if (c.DistrictAt(b[0], b[1])) block.Fail("expected a block no other district uses");
        out.blockX = b[0];
        out.blockZ = b[1];
        // A school's area is used by OnRoad and a lake's by OverWater, so both must have one. For
        // the other kinds it is optional.
        const bool needsArea = out.kind == "school" || out.kind == "lake";
        if (needsArea || d.Has("area")) {
            const JsonField a = d["area"];
            // Offsets from the block's corner, not world positions, hence the limit of one block
            // size.
            const std::vector<float> v = a.Floats(4, 4, 0.0f, c.blockSize);
            out.area = {v[0], v[1], v[2], v[3]};
            if (out.area.empty()) a.Fail("expected [x0, z0, x1, z1] with x0 < x1 and z0 < z1");
        }
        c.districts.push_back(out);
    }

    if (root.Has("signals"))
        for (const JsonField& s : root["signals"].Array(0, limits::kSignals)) {
            s.AllowOnly({"junction", "poles"});
            SignalJunction out;
            const JsonField at = s["junction"];
            const std::vector<int> ij = at.Ints(2, 2, 0, 100);
            // Greater than, not equal: the junctions on the far edges have the indices blocksX and
            // blocksZ.
            if (ij[0] > c.blocksX || ij[1] > c.blocksZ) at.Fail("expected a junction of the street grid");
            out.i = ij[0];
            out.j = ij[1];
            out.poles = s.Int("poles", 4, 2, 4);
            c.signals.push_back(out);
        }
    if (root.Has("traffic"))
        for (const JsonField& t : root["traffic"].Array(0, limits::kCityTrafficLoops))
            c.traffic.push_back(c.ReadTrafficLoop(t));
    if (root.Has("pedestrians"))
        for (const JsonField& p : root["pedestrians"].Array(0, limits::kPedestrianAreas))
            c.pedestrians.push_back(c.ReadPedestrianArea(p));
    return c;
}

}  // namespace game
