/*
 * Turns levels.json into a LevelTable and checks that its places and rider numbers fit together.
 * Load parses the file and FromJson reads the career, bonus, free and test sections in turn, with
 * helpers for the entries they share. The city must be loaded first, because points are tested
 * against its roads and its own readers parse traffic loops and pedestrian areas. Career stops are
 * also checked against PassengerDropCount, which fixes how many riders leave at each stop of a
 * level.
 */
#include "loaders/LevelTable.h"

#include <cmath>
#include <sstream>

#include "missions/PassengerDropCount.h"
#include "city/CityMap.h"
#include "loaders/ContentLimits.h"
#include "loaders/JsonField.h"

namespace game {

using platform::Vector3;

namespace {


std::string Point(Vector3 p) {
    std::ostringstream s;
    s << "[" << p.x << ", " << p.y << ", " << p.z << "]";
    return s.str();
}

Vector3 RoadPoint(const JsonField& f, const CityMap& city) {
    const Vector3 p = f.Vec3();
    if (!city.OnRoad(p)) f.Fail("expected a point on a street, a bridge or the car park, found " + Point(p));
    return p;
}

float Heading(const JsonField& f) {
    return f.Float(-360.0f, 360.0f);
}

LevelTable::Placement ReadPlacement(const JsonField& f, const CityMap& city) {
    f.AllowOnly({"position", "heading"});
    return {RoadPoint(f["position"], city), Heading(f["heading"])};
}

// tableRow picks the row of PassengerDropCount to check the stops against. It is passed separately
// from f because the test level borrows row 0.
LevelTable::CareerLevel ReadCareer(const JsonField& f, const CityMap& city, int tableRow) {
    f.AllowOnly({"name", "start", "time_limit", "fuel_km", "completion_cash", "stops", "pickups", "traffic",
                 "agent_areas", "obstacles", "check_posts"});
    LevelTable::CareerLevel l;
    l.name = f["name"].String();
    l.start = ReadPlacement(f["start"], city);
    l.timeLimit = f["time_limit"].Float(10.0f, 3600.0f);
    l.fuelKm = f["fuel_km"].Float(0.1f, 100.0f);
    l.completionCash = f["completion_cash"].Int(0, 1000000);
    const JsonField stops = f["stops"];
    // The level needs enough stops to reach the riders' last exit, so the least count depends on
    // the row.
    const auto list =
        stops.Array(static_cast<std::size_t>(LevelTable::MinimumStops(tableRow)), LevelTable::kMaxStops);
    int boarded = 0;  // riders on the bus when it reaches the stop
    for (std::size_t k = 0; k < list.size(); ++k) {
        const JsonField& s = list[k];
        s.AllowOnly({"position", "heading", "waiting"});
        LevelTable::Stop stop;
        stop.position = RoadPoint(s["position"], city);
        stop.heading = Heading(s["heading"]);
        stop.waiting = s["waiting"].Int(0, 20);
        const int leaving = LevelTable::RidersLeaving(tableRow, static_cast<int>(k));
        if (k == 0 && stop.waiting < 1)
            s["waiting"].Fail("expected at least 1 (the first stop of a level has civilians waiting)");
        if (stop.waiting + leaving < 1)
            s["waiting"].Fail(
                "expected at least 1 (nobody leaves the bus at this stop, so someone must board)");
        // Compared before this stop's own waiting riders are added, since they cannot leave where
        // they board: with 3 on board and 4 leaving, the level is refused even if 5 wait here.
        if (leaving > boarded)
            s.Fail("expected " + std::to_string(leaving) + " riders on board to leave here, but only " +
                   std::to_string(boarded) + " boarded at the stops before");
        // The check above keeps this at 0 or more: 3 on board, 2 waiting and 1 leaving give 4.
        boarded += stop.waiting - leaving;
        l.stops.push_back(stop);
    }
    if (f.Has("pickups"))
        for (const JsonField& p : f["pickups"].Array(0, limits::kPickups))
            l.pickups.push_back(RoadPoint(p, city));
    if (f.Has("traffic"))
        for (const JsonField& t : f["traffic"].Array(0, limits::kLevelTrafficLoops))
            l.traffic.push_back(city.ReadTrafficLoop(t));
    if (f.Has("agent_areas"))
        for (const JsonField& a : f["agent_areas"].Array(0, limits::kAgentAreas))
            l.agentAreas.push_back(city.ReadPedestrianArea(a));
    if (f.Has("obstacles"))
        for (const JsonField& o : f["obstacles"].Array(0, limits::kObstacles)) {
            o.AllowOnly({"position", "heading", "direction", "width"});
            LevelTable::Obstacle block;
            block.position = RoadPoint(o["position"], city);
            block.heading = Heading(o["heading"]);
            block.direction = o["direction"].Int(-360, 360);
            // An absent width keeps the Obstacle's own default; a given one may span up to twice
            // the street width.
            block.width = o.Float("width", block.width, 1.0f, 2.0f * city.streetWidth());
            l.obstacles.push_back(block);
        }
    if (f.Has("check_posts"))
        for (const JsonField& c : f["check_posts"].Array()) {
            const LevelTable::Placement at = ReadPlacement(c, city);
            l.checkPosts.push_back({at.position, at.heading});
        }
    return l;
}

}  // namespace

int LevelTable::RidersLeaving(int level, int stop) {
    // Indices outside the table yield 0, so callers need no range check of their own, and the
    // array access below stays in bounds.
    if (level < 0 || level >= kCareerLevels || stop < 0 || stop >= kMaxStops) return 0;
    return PassengerDropCount::kDropCount[static_cast<std::size_t>(level)][static_cast<std::size_t>(stop)];
}

int LevelTable::RidersLeavingInLevel(int level) {
    int n = 0;
    for (int s = 0; s < kMaxStops; ++s) n += RidersLeaving(level, s);
    return n;
}

int LevelTable::MinimumStops(int level) {
    int last = 0;
    // Keeps the last index at which riders leave: exits at indices 1 and 3 give 3, so 4 stops are
    // needed. A level where nobody leaves needs 1.
    for (int s = 0; s < kMaxStops; ++s)
        if (RidersLeaving(level, s) > 0) last = s;
    return last + 1;
}

LevelTable LevelTable::Load(const std::string& file, const CityMap& city) {
    // doc must stay alive until FromJson returns, as the fields only point into it.
    const nlohmann::json doc = JsonField::ParseFile(file);
    return FromJson(JsonField(file, "", &doc), city);
}

LevelTable LevelTable::FromJson(const JsonField& root, const CityMap& city) {
    LevelTable t;
    root.AllowOnly({"career", "bonus", "free", "test"});
    const auto career = root["career"].Array(kCareerLevels, kCareerLevels);
    // The position in the file is the level number, and so also the row used for the rider check.
    for (std::size_t i = 0; i < career.size(); ++i)
        t.career.push_back(ReadCareer(career[i], city, static_cast<int>(i)));

    for (const JsonField& b : root["bonus"].Array(kBonusLevels, kBonusLevels)) {
        b.AllowOnly({"name", "start", "spots"});
        BonusLevel level;
        level.name = b["name"].String();
        level.start = ReadPlacement(b["start"], city);
        for (const JsonField& s : b["spots"].Array(1, kMaxStops)) {
            s.AllowOnly({"position", "heading", "size"});
            ParkingSpot spot;
            spot.position = RoadPoint(s["position"], city);
            spot.heading = Heading(s["heading"]);
            // Without size the spot keeps ParkingSpot's default, which is not checked here.
            if (s.Has("size")) {
                const JsonField size = s["size"];
                spot.size = size.Vec2();
                if (spot.size.x < 2.5f || spot.size.y < 8.0f || spot.size.x > 10.0f || spot.size.y > 30.0f)
                    size.Fail("expected [width, length] within [2.5 .. 10, 8 .. 30] metres");
            }
            level.spots.push_back(spot);
        }
        t.bonus.push_back(level);
    }

    const JsonField free = root["free"];
    free.AllowOnly({"starts"});
    // Two constants share this name: the unqualified one is the least number of starts, the one in
    // limits the most.
    for (const JsonField& s : free["starts"].Array(kFreeStarts, limits::kFreeStarts))
        t.freeStarts.push_back(ReadPlacement(s, city));

    // Played as career level 0, so it must suit that level's riders.
    t.test = ReadCareer(root["test"], city, 0);
    return t;
}

}  // namespace game
