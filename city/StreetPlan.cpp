/*
 * Turns a street grid into lines to drive and walk along. LaneWay shows the main path of data:
 * Route searches the grid for the junctions to pass, Through appends the points of one pass after
 * another, and OnLane places both ends in the kerb-side lane. NextJunction and JunctionBehind tell
 * Route where its search starts and ends. LoopLine strings Through together in the same way for a
 * closed round of corners. The city map is the sole state and is only read after construction, so
 * the methods can be called in any order.
 */
#include "city/StreetPlan.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <queue>
#include <utility>

namespace game {

using platform::Vector3;

namespace {

// Degrees between two points of a quarter circle.
constexpr int kArcSteps = 6;
// Route costs of a turn, in metres of driving: a left turn crosses the oncoming lanes, a right turn needs
// the bus in the inner lane.
constexpr float kLeftTurnCost = 30.0f;
// Both costs are added to metres driven, so a way with one left turn beats a way with one right
// turn as long as it is less than 120 m longer.
constexpr float kRightTurnCost = 150.0f;

// The first index counts along X and the second along Z, so heading 90 takes {2, 3} to {3, 3}.
// Headings are compared as they stand: 360 would not move the junction, which is why callers
// reduce theirs below 360 first.
std::array<int, 2> Step(std::array<int, 2> at, int heading) {
    at[0] += heading == 90 ? 1 : heading == 270 ? -1 : 0;
    at[1] += heading == 0 ? 1 : heading == 180 ? -1 : 0;
    return at;
}

}  // namespace

StreetPlan::StreetPlan(CityMap city) : city_(std::move(city)) {}

// Wraps any multiple of 90 first, negative ones too: -90 becomes 270 and 450 becomes 90. A heading
// between the four ends in the default case as west, so free angles must go through Snap before.
Vector3 StreetPlan::Direction(int heading) {
    switch (((heading % 360) + 360) % 360) {
        case 0:
            return {0, 0, 1};
        case 90:
            return {1, 0, 0};
        case 180:
            return {0, 0, -1};
        default:
            return {-1, 0, 0};
    }
}

Vector3 StreetPlan::Right(int heading) {
    return Direction(heading + 90);
}

// The inner fmod keeps the sign of its input, so a turn is added and the remainder taken again:
// -30 becomes 330. That rounds to quarter 4, and the % 4 brings it back to 0 instead of 360.
int StreetPlan::Snap(float degrees) {
    const float d = std::fmod(std::fmod(degrees, 360.0f) + 360.0f, 360.0f);
    return (static_cast<int>(std::lround(d / 90.0f)) % 4) * 90;
}

// The larger of X and Z decides and height is ignored. An exact diagonal goes to north or south,
// and a zero vector gives 0.
int StreetPlan::HeadingOf(Vector3 v) {
    if (std::fabs(v.x) > std::fabs(v.z)) return v.x > 0 ? 90 : 270;
    return v.z >= 0 ? 0 : 180;
}

// With two 3.5 m lanes each way the half width is 7 m, so the middle of the outer lane lies at 7 -
// 1.75 = 5.25 m.
float StreetPlan::kerbLane() const {
    return halfWidth() - city_.laneWidth * 0.5f;
}

float StreetPlan::innerLane() const {
    return city_.laneWidth * 0.5f;
}

Vector3 StreetPlan::LanePoint(int i, int j, int heading, float offset, float along) const {
    return city_.Junction(i, j) + Direction(heading) * along + Right(heading) * offset;
}

// Appends without clearing, so passes can be chained into one line. An exit that is neither
// straight on nor to the left is drawn as a right turn, so callers must not ask for a reversal.
float StreetPlan::Through(int i, int j, int in, int out, float inOffset, float outOffset, float early,
                          std::vector<Vector3>& points) const {
    const float half = halfWidth();
    const Vector3 c = city_.Junction(i, j);
    const Vector3 f = Direction(in), r = Right(in);
    const Vector3 entry = c - f * (half + early) + r * inOffset;
    if (out == in) {
        points.push_back(entry);
        points.push_back(c + f * (half + early) + r * outOffset);
        return 0.0f;
    }
    // A quarter circle tangent to both lane lines; the exit leaves the junction as far out as the two
    // lane offsets require.
    const bool left = out == LeftOf(in);
    // The radius is the distance forward from the entry to the exit lane's line. A left exit lane
    // lies beyond the junction centre, a right one before it, hence plus and minus outOffset;
    // inOffset cancels out. With half 7 and both offsets 5.25, a left turn gets 12.25 m and a
    // right turn 1.75 m. A right turn needs half + early greater than outOffset.
    const float radius = left ? inOffset + half + early + outOffset - inOffset : half + early - outOffset;
    const Vector3 centre = left ? entry - r * radius : entry + r * radius;
    for (int k = 0; k <= kArcSteps; ++k) {
        const float a = static_cast<float>(k) * (3.14159265f * 0.5f) / kArcSteps;
        // The centre lies to the left of the entry on a left turn and to the right on a right
        // turn, so the sideways part starts at +1 or -1. Step 0 is therefore the entry itself, and
        // the last step lies one radius ahead of the centre, moving along the new street.
        const float side = left ? std::cos(a) : -std::cos(a);
        points.push_back(centre + (r * side + f * std::sin(a)) * radius);
    }
    return radius;
}

// Neighbouring corners must be different junctions on one street line, since the headings come
// from the difference of their positions. The first point is not repeated at the end; users of the
// line close it themselves.
std::vector<Vector3> StreetPlan::LoopLine(const std::vector<std::array<int, 2>>& corners,
                                          float offset) const {
    std::vector<Vector3> line;
    const std::size_t n = corners.size();
    for (std::size_t k = 0; k < n; ++k) {
        // Adding n before subtracting keeps the unsigned index from wrapping below zero: with four
        // corners, corner 0 looks back to corner 3.
        const auto& before = corners[(k + n - 1) % n];
        const auto& at = corners[k];
        const auto& after = corners[(k + 1) % n];
        const int in = HeadingOf(city_.Junction(at[0], at[1]) - city_.Junction(before[0], before[1]));
        const int out = HeadingOf(city_.Junction(after[0], after[1]) - city_.Junction(at[0], at[1]));
        // Right turns start a metre early: the inner lane is tight for them.
        Through(at[0], at[1], in, out, offset, offset, out == RightOf(in) ? 1.0f : 0.0f, line);
    }
    return line;
}

std::array<int, 2> StreetPlan::NextJunction(Vector3 p, int heading) const {
    const float pitch = city_.pitch();
    const bool alongZ = heading == 0 || heading == 180;
    const float t = alongZ ? p.z : p.x;
    const int cross = static_cast<int>(std::lround((alongZ ? p.x : p.z) / pitch));
    // The metre of margin makes a junction count as passed shortly before its centre. With a pitch
    // of 100 m and heading 0, a position of 98.5 gives junction 1 but 99.5 gives junction 2. The
    // result can lie outside the grid at the city's edge; Route tests for that.
    const int k = heading == 0 || heading == 90 ? static_cast<int>(std::floor((t + 1.0f) / pitch)) + 1
                                                : static_cast<int>(std::ceil((t - 1.0f) / pitch)) - 1;
    return alongZ ? std::array<int, 2>{cross, k} : std::array<int, 2>{k, cross};
}

std::array<int, 2> StreetPlan::JunctionBehind(Vector3 p, int heading) const {
    const float pitch = city_.pitch();
    const bool alongZ = heading == 0 || heading == 180;
    const float t = alongZ ? p.z : p.x;
    const int cross = static_cast<int>(std::lround((alongZ ? p.x : p.z) / pitch));
    // There is no margin here, unlike in NextJunction, so a point exactly on a junction belongs to
    // the stretch that begins there. With a pitch of 100 m, 250 gives 2 when heading north and 3
    // when heading south.
    const int k = heading == 0 || heading == 90 ? static_cast<int>(std::floor(t / pitch))
                                                : static_cast<int>(std::ceil(t / pitch));
    return alongZ ? std::array<int, 2>{cross, k} : std::array<int, 2>{k, cross};
}

// Being near a street line on one axis is enough; near on both is a junction. Rounding alone would
// carry the grid on without end, so the outer bounds, half a street beyond the last centre lines,
// are tested as well.
bool StreetPlan::OnStreet(Vector3 p) const {
    const float pitch = city_.pitch();
    const float dx = std::abs(p.x - std::round(p.x / pitch) * pitch);
    const float dz = std::abs(p.z - std::round(p.z / pitch) * pitch);
    const float x1 = city_.StreetX(city_.blocksX) + halfWidth(), z1 = city_.StreetZ(city_.blocksZ) + halfWidth();
    const bool inside = p.x > -halfWidth() && p.z > -halfWidth() && p.x < x1 && p.z < z1;
    return inside && std::min(dx, dz) < halfWidth();
}

// The coordinate across the street is replaced by the nearest street line, the height stays that
// of p. With a pitch of 100 m, heading 90 and offset 5.25, a Z of 203 becomes 200 and then 194.75,
// since south is to the right of east.
Vector3 StreetPlan::OnLane(Vector3 p, int heading, float offset, float ahead) const {
    const bool alongZ = heading == 0 || heading == 180;
    const float line = std::round((alongZ ? p.x : p.z) / city_.pitch()) * city_.pitch();
    Vector3 on = p + Direction(heading) * ahead;
    if (alongZ)
        on.x = line;
    else
        on.z = line;
    return on + Right(heading) * offset;
}

bool StreetPlan::LaneWay(Vector3 from, int fromHeading, Vector3 to, int toHeading,
                         std::vector<Vector3>& points) const {
    points.clear();
    std::vector<Pass> passes;
    if (!Route(from, fromHeading, to, toHeading, passes)) return false;
    const float kerb = kerbLane();
    points.push_back(from);
    // Into the lane a little ahead, unless the first junction or the objective is nearer than that.
    const Vector3 ahead = OnLane(from, fromHeading, kerb, 8.0f);
    const std::array<int, 2> first = NextJunction(from, fromHeading);
    const Vector3 next = city_.Junction(first[0], first[1]);
    // The merging point must come before whatever follows it, or the line would double back. With
    // 5 m left to the junction's edge, a point 8 m ahead would lie 3 m past the start of the first
    // pass, so it is left out.
    const Vector3 end = passes.empty() ? to : next - Direction(fromHeading) * halfWidth();
    if (Vector3::Dot(end - ahead, Direction(fromHeading)) > 0.0f) points.push_back(ahead);
    for (const Pass& pass : passes) Through(pass.i, pass.j, pass.in, pass.out, kerb, kerb, 0.0f, points);
    // The way ends beside the objective in the lane, not at the objective itself.
    points.push_back(OnLane(to, toHeading, kerb, 0.0f));
    return true;
}

// Dijkstra's search, with the leaving heading as part of the state because the cost depends on the
// turn. The drive from the goal junction to the objective is not counted: it is the same for every
// way.
bool StreetPlan::Route(Vector3 from, int fromHeading, Vector3 to, int toHeading,
                       std::vector<Pass>& passes) const {
    passes.clear();
    const std::array<int, 2> first = NextJunction(from, fromHeading);
    const std::array<int, 2> goal = JunctionBehind(to, toHeading);
    const std::array<int, 2> behind = Step(first, (fromHeading + 180) % 360);
    // Both points lie on the stretch that begins at the same junction, and the objective is ahead,
    // so no junction is passed. An objective behind the vehicle goes on to the search and is
    // reached by driving round.
    if (fromHeading == toHeading && behind == goal && Vector3::Dot(to - from, Direction(toHeading)) > 0.0f)
        return true;

    // Cheapest way over states (junction, heading leaving it).
    const int nx = city_.blocksX + 1, nz = city_.blocksZ + 1;
    // Packs junction and heading into one number. With nz = 5, junction {2, 3} and heading 270
    // give (2 * 5 + 3) * 4 + 3 = 55; unpacking 55 gives heading 55 % 4 = 3 quarters, and 55 / 4 =
    // 13 gives back 2 and 3.
    const auto index = [&](const std::array<int, 2>& at, int h) {
        return ((at[0] * nz) + at[1]) * 4 + h / 90;
    };
    const auto inside = [&](const std::array<int, 2>& at) {
        return at[0] >= 0 && at[0] < nx && at[1] >= 0 && at[1] < nz;
    };
    // Both ends are used as array indices below, and a vehicle heading out of the city has its
    // next junction outside the grid.
    if (!inside(first) || !inside(goal)) return false;
    const int count = nx * nz * 4;
    std::vector<float> cost(static_cast<std::size_t>(count), std::numeric_limits<float>::infinity());
    // In previous, -1 marks a state reached straight from the start, which ends the walk back. The
    // arrival heading is kept apart because a state's number holds just the leaving one.
    std::vector<int> previous(static_cast<std::size_t>(count), -1),
        arrival(static_cast<std::size_t>(count), 0);
    std::vector<bool> done(static_cast<std::size_t>(count), false);
    const auto turnCost = [](int in, int out) {
        return out == in            ? 0.0f
               : out == LeftOf(in)  ? kLeftTurnCost
               : out == RightOf(in) ? kRightTurnCost
                                    : -1.0f;
    };
    // The states still open, cheapest first and, among equal costs, the lowest state first. A state whose
    // cost falls is queued again; its older, dearer entry is passed over when it comes up.
    using Open = std::pair<float, int>;
    std::priority_queue<Open, std::vector<Open>, std::greater<Open>> open;
    // Charges the turn at the junction being entered, so the last turn into toHeading counts too.
    // Reversing is not among the exits tried, which keeps U-turns out of the result. Of two
    // equally dear ways the first one found stays.
    const auto offer = [&](const std::array<int, 2>& at, int in, float base, int from) {
        for (int out : {in, LeftOf(in), RightOf(in)}) {
            const int s = index(at, out);
            const float c = base + turnCost(in, out);
            if (c < cost[static_cast<std::size_t>(s)]) {
                cost[static_cast<std::size_t>(s)] = c;
                previous[static_cast<std::size_t>(s)] = from;
                arrival[static_cast<std::size_t>(s)] = in;
                open.emplace(c, s);
            }
        }
    };
    offer(first, fromHeading, Vector3::Distance(from, city_.Junction(first[0], first[1])), -1);
    const int target = index(goal, toHeading);
    while (true) {
        int best = -1;
        while (!open.empty() && best < 0) {
            const auto [c, s] = open.top();
            open.pop();
            if (!done[static_cast<std::size_t>(s)] && c == cost[static_cast<std::size_t>(s)]) best = s;
        }
        if (best < 0) return false;
        // The search stops when the target is taken from the queue, not when it is first offered.
        // A target offered at 100 + 150 = 250 can still be replaced by a later way of 200 + 30 =
        // 230.
        if (best == target) break;
        done[static_cast<std::size_t>(best)] = true;
        const int h = (best % 4) * 90;
        const std::array<int, 2> at{best / 4 / nz, (best / 4) % nz};
        // This is the one test before stepping to the neighbour: index does not check bounds, so a
        // stretch leading off the grid must be refused here.
        if (!city_.HasStretch(at[0], at[1], h)) continue;
        offer(Step(at, h), h, cost[static_cast<std::size_t>(best)] + city_.pitch(), best);
    }
    // Walks back from the target, putting each pass in front of the others, so the list runs from
    // the first junction to the goal.
    for (int s = target; s >= 0; s = previous[static_cast<std::size_t>(s)])
        passes.insert(passes.begin(),
                      Pass{s / 4 / nz, (s / 4) % nz, arrival[static_cast<std::size_t>(s)], (s % 4) * 90});
    return true;
}

std::array<Vector3, 4> StreetPlan::BlockRing(int bx, int bz, float inset) const {
    const Vector3 c = city_.BlockCorner(bx, bz);
    const float s = city_.blockSize, y = city_.kerbHeight;
    return {Vector3{c.x + inset, y, c.z + inset}, Vector3{c.x + s - inset, y, c.z + inset},
            Vector3{c.x + s - inset, y, c.z + s - inset}, Vector3{c.x + inset, y, c.z + s - inset}};
}

// The first leg crosses the street, the second follows the far pavement, the third crosses back,
// and closing the loop follows the near pavement. With a 60 m block, a 14 m street and inset 1.5,
// the north side has near at 58.5 and far at 75.5 m from the block's corner. The four sides are
// the same figure turned, walked clockwise seen from above.
std::array<Vector3, 4> StreetPlan::CrossingLoop(int bx, int bz, int side, float inset) const {
    const Vector3 c = city_.BlockCorner(bx, bz);
    const float s = city_.blockSize, w = city_.streetWidth(), y = city_.kerbHeight;
    // The crossings lie 2 m into the street from each junction, as the city paints them.
    const float a = 2.0f, b = s - 2.0f;
    switch (side) {
        case 0: {
            const float near = c.z + s - inset, far = c.z + s + w + inset;
            return {Vector3{c.x + a, y, near}, Vector3{c.x + a, y, far}, Vector3{c.x + b, y, far},
                    Vector3{c.x + b, y, near}};
        }
        case 1: {
            const float near = c.x + s - inset, far = c.x + s + w + inset;
            return {Vector3{near, y, c.z + b}, Vector3{far, y, c.z + b}, Vector3{far, y, c.z + a},
                    Vector3{near, y, c.z + a}};
        }
        // The south and west sides pass through the block's own corner, so the block size drops
        // out and the street lies towards lower coordinates.
        case 2: {
            const float near = c.z + inset, far = c.z - w - inset;
            return {Vector3{c.x + b, y, near}, Vector3{c.x + b, y, far}, Vector3{c.x + a, y, far},
                    Vector3{c.x + a, y, near}};
        }
        default: {
            const float near = c.x + inset, far = c.x - w - inset;
            return {Vector3{near, y, c.z + a}, Vector3{far, y, c.z + a}, Vector3{far, y, c.z + b},
                    Vector3{near, y, c.z + b}};
        }
    }
}

// A line of fewer than two points has length 0, closed or not.
float StreetPlan::Length(const std::vector<Vector3>& line, bool closed) {
    float l = 0.0f;
    for (std::size_t k = 1; k < line.size(); ++k) l += Vector3::Distance(line[k - 1], line[k]);
    if (closed && line.size() > 1) l += Vector3::Distance(line.back(), line.front());
    return l;
}

// Uses up s segment by segment: on a square of side 10, s = 25 leaves 5 for the third segment, so
// the point is its middle and next is 3. The distance is not wrapped: beyond the full length the
// result stays at the first point, so callers going round must reduce s themselves and keep it
// from being negative.
Vector3 StreetPlan::PointAlong(const std::vector<Vector3>& line, float s, int& next) {
    const std::size_t n = line.size();
    next = 0;
    if (n == 0) return {};
    for (std::size_t k = 0; k < n; ++k) {
        const Vector3 a = line[k], b = line[(k + 1) % n];
        const float l = Vector3::Distance(a, b);
        if (s <= l || k + 1 == n) {
            next = static_cast<int>((k + 1) % n);
            // Two points in the same place would mean dividing by zero, so the segment's start is
            // returned.
            return l > 1e-4f ? a + (b - a) * std::fmin(1.0f, s / l) : a;
        }
        s -= l;
    }
    return line.front();
}

}  // namespace game
