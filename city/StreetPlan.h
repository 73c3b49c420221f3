#pragma once
// The lanes of the city's streets, for whatever drives or walks them: lane lines by heading, the path
// through a junction (straight on, or a quarter circle from one lane into another), the way between two
// lanes over the street grid, and the walking lines round a block. Traffic keeps to the right; a street of
// two lanes each way has its kerb-side lane 5.25 m and its inner lane 1.75 m right of the centre line.
// Headings are map headings: 0 north (+Z), 90 east (+X), 180 south, 270 west.

#include <array>
#include <vector>

#include "platform/core/Math.h"
#include "city/CityMap.h"

namespace game {

class StreetPlan {
public:
    // One junction passed on a way: arriving with heading in, leaving with heading out.
    struct Pass {
        int i = 0, j = 0;
        int in = 0, out = 0;
    };

    explicit StreetPlan(CityMap city);
    const CityMap& city() const { return city_; }

    static platform::Vector3 Direction(int heading);
    // The driver's right when heading so.
    static platform::Vector3 Right(int heading);
    // The nearest of 0, 90, 180, 270 to a heading in degrees (any value).
    static int Snap(float degrees);
    static int LeftOf(int heading) { return (heading + 270) % 360; }
    static int RightOf(int heading) { return (heading + 90) % 360; }
    // The heading of a map direction vector (its nearest of the four).
    static int HeadingOf(platform::Vector3 direction);

    // Metres right of the centre line of the kerb-side lane and of the inner lane.
    float kerbLane() const;
    float innerLane() const;
    float halfWidth() const { return city_.streetWidth() * 0.5f; }

    // The point `offset` metres right of the centre line of the street through junction (i, j) along
    // heading, `along` metres past the junction centre in that heading.
    platform::Vector3 LanePoint(int i, int j, int heading, float offset, float along) const;
    // The points of passing junction (i, j), appended to points: straight on, the lane points where the
    // junction begins and ends, `early` metres outside it; a turn, a quarter circle from lane inOffset into
    // lane outOffset that begins `early` metres before the junction (first point) and ends in the new
    // street (last point). Returns the turn's radius (0 straight on).
    float Through(int i, int j, int in, int out, float inOffset, float outOffset, float early,
                  std::vector<platform::Vector3>& points) const;
    // The closed line a loop of junction corners is driven along in the lane `offset` right of the
    // centre line (the loop's corners are turns, see CityMap::TrafficLoop).
    std::vector<platform::Vector3> LoopLine(const std::vector<std::array<int, 2>>& corners,
                                            float offset) const;

    // The junction that a vehicle at position heading so meets next (its centre more than a metre ahead).
    std::array<int, 2> NextJunction(platform::Vector3 position, int heading) const;
    // The junction behind a point of a street when heading so (the one the stretch begins at).
    std::array<int, 2> JunctionBehind(platform::Vector3 position, int heading) const;
    // The junctions to pass to get from a vehicle at `from` heading fromHeading to a point `to` of a
    // street, heading toHeading: the fewest metres, with left turns a little and right turns much dearer
    // (a bus turns right from the inner lane). Empty when the point lies ahead on the same stretch;
    // false when the street grid has no way there.
    bool Route(platform::Vector3 from, int fromHeading, platform::Vector3 to, int toHeading,
               std::vector<Pass>& passes) const;
    // Whether a point lies on the carriageway of a street line of the grid (a junction or a stretch).
    bool OnStreet(platform::Vector3 p) const;
    // The point `ahead` metres on from p in heading, moved onto the street line p lies along and `offset`
    // metres right of it.
    platform::Vector3 OnLane(platform::Vector3 p, int heading, float offset, float ahead) const;
    // The line of that way in the kerb-side lane, from `from` to the lane point beside `to`: only lanes
    // in their direction of travel, never a U-turn. False (points empty) when the grid has no way there.
    bool LaneWay(platform::Vector3 from, int fromHeading, platform::Vector3 to, int toHeading,
                 std::vector<platform::Vector3>& points) const;

    // The walking line round a block's pavement, `inset` metres from the kerb, corners anticlockwise
    // from the south-west (seen from above).
    std::array<platform::Vector3, 4> BlockRing(int bx, int bz, float inset) const;
    // The loop of a crosser on one side of a block (0 north, 1 east, 2 south, 3 west): along this side's
    // pavement, over the street at one crossing, back along the far pavement and over the other crossing.
    std::array<platform::Vector3, 4> CrossingLoop(int bx, int bz, int side, float inset) const;

    // Length of a polyline (closed: back to its first point).
    static float Length(const std::vector<platform::Vector3>& line, bool closed);
    // The point at distance s along a closed polyline, with the index of the segment's end point.
    static platform::Vector3 PointAlong(const std::vector<platform::Vector3>& line, float s, int& next);

private:
    CityMap city_;
};

}  // namespace game
