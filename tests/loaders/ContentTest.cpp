// The content files and their checks: the shipped files load and keep the design's rules, and each kind of
// authoring mistake stops the load with a message naming the file, the field and what was expected.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "missions/PassengerDropCount.h"
#include "loaders/ContentError.h"
#include "loaders/GameContent.h"
#include "loaders/JsonField.h"
#include "city/StreetPlan.h"

namespace game {
namespace {

using nlohmann::json;
using platform::Vector3;

// GAME_SOURCE_DIR is set by the build, so the tests find the content whatever folder they are
// started from.
const std::string kDir = std::string(GAME_SOURCE_DIR) + "/content/";

// Returns the parsed document before any field is checked, so a test can edit it freely and pass
// it to LoadError().
json Read(const std::string& name) {
    return JsonField::ParseFile(kDir + name);
}

// The message a load of the edited document stops with, or "" when it loads.
std::string LoadError(const std::string& name, const json& doc) {
    // The file name picks the table to build. The built table is thrown away, since only the error
    // matters, and an exception other than ContentError is not caught here and fails the test.
    try {
        const JsonField root("content/" + name, "", &doc);
        if (name == "city.json") {
            CityMap::FromJson(root);
        } else if (name == "vehicles.json") {
            VehicleTable::FromJson(root);
        } else {
            // Levels are checked against the streets, so they need a city; the shipped one is
            // used, which leaves the edited levels as the source of an error. It is a named
            // variable because JsonField is given its address and the document must outlive that
            // use.
            const json city = Read("city.json");
            LevelTable::FromJson(root, CityMap::FromJson(JsonField("content/city.json", "", &city)));
        }
    } catch (const ContentError& e) {
        return e.what();
    }
    return "";
}

TEST(ContentTest, ShippedContentLoadsAndKeepsTheLevelRules) {
    const GameContent c = GameContent::Load(GameContent::DefaultDirectory());
    // The sizes are asserted, not just expected, because the loop below indexes ten levels and
    // must not run on a shorter list.
    ASSERT_EQ(c.levels.career.size(), 10u);
    ASSERT_EQ(c.levels.bonus.size(), 3u);
    EXPECT_GE(c.levels.freeStarts.size(), 10u);
    ASSERT_EQ(c.vehicles.figures.vehicles.size(), 7u);
    for (int l = 0; l < 10; ++l) {
        const auto& level = c.levels.career[static_cast<std::size_t>(l)];
        EXPECT_GE(static_cast<int>(level.stops.size()), LevelTable::MinimumStops(l)) << "level " << l;
        EXPECT_LE(level.stops.size(), 10u);
        // Every stop stands in the kerb-side lane of a street that exists, never over water, with a pavement
        // beside it for its civilians and its leaving riders.
        for (const auto& s : level.stops) {
            EXPECT_TRUE(c.city.OnRoad(s.position));
            EXPECT_FALSE(c.city.OverWater(s.position));
            // Snap() turns the stop's heading into a street direction and Right() gives its kerb
            // side. The point 4 m that way has to lie on pavement: inside the city, off the water
            // and off every street.
            const Vector3 kerb = s.position + StreetPlan::Right(StreetPlan::Snap(s.heading)) * 4.0f;
            const CityMap::Area e = c.city.Extent();
            bool street = false;  // the school's car park beside a stop is walkable; a street is not
            // The loop includes blocksX itself because a row of n blocks has n + 1 streets around
            // it: 6 blocks lie between 7 streets. A point within half a street's width of a centre
            // line is on that street.
            for (int i = 0; i <= c.city.blocksX; ++i)
                street = street || std::fabs(kerb.x - c.city.StreetX(i)) <= c.city.streetWidth() * 0.5f;
            // The same test for the streets that run the other way; being on either kind is enough
            // to rule the point out.
            for (int j = 0; j <= c.city.blocksZ; ++j)
                street = street || std::fabs(kerb.z - c.city.StreetZ(j)) <= c.city.streetWidth() * 0.5f;
            EXPECT_TRUE(!street && !c.city.OverWater(kerb) && kerb.x > e.x0 && kerb.x < e.x1 &&
                        kerb.z > e.z0 && kerb.z < e.z1)
                << "level " << l << ": no pavement beside the stop at " << s.position.x << ", "
                << s.position.z;
        }
    }
    // The table of the design brief: minimum stops per level.
    const int minimum[10] = {2, 3, 3, 4, 5, 6, 4, 6, 8, 10};
    // The figures are written out here on purpose: a change to LevelTable alone then shows up as a
    // failure.
    for (int l = 0; l < 10; ++l) EXPECT_EQ(LevelTable::MinimumStops(l), minimum[l]) << "level " << l;
}

// Traffic drives through whatever is not on the navigation mesh, so no loop may cross a road block of a
// level it is driven in (the city's loops run in every level).
TEST(ContentTest, NoTrafficLoopRunsThroughARoadBlock) {
    const GameContent c = GameContent::Load(GameContent::DefaultDirectory());
    const StreetPlan plan(c.city);
    // The list holds pointers into c, so c has to stay alive and unchanged while it is used. The
    // test level is added by hand because it is not among the career levels.
    std::vector<const LevelTable::CareerLevel*> levels = {&c.levels.test};
    for (const auto& l : c.levels.career) levels.push_back(&l);
    for (const LevelTable::CareerLevel* level : levels) {
        // A copy, so the level's own loops can be added without touching the city or carrying over
        // to the next level.
        std::vector<CityMap::TrafficLoop> loops = c.city.traffic;
        loops.insert(loops.end(), level->traffic.begin(), level->traffic.end());
        for (const LevelTable::Obstacle& o : level->obstacles) {
            // The direction in which the block's width extends, at right angles to its heading.
            const Vector3 across = StreetPlan::Right(StreetPlan::Snap(o.heading));
            for (const CityMap::TrafficLoop& loop : loops) {
                // Turns the loop's grid corners into points in the world, along the inner lane
                // that is used for the check.
                const std::vector<Vector3> line = plan.LoopLine(loop.corners, plan.innerLane());
                // Each point is joined to the next, and the modulo joins the last one back to the
                // first, so the closing stretch is checked too.
                for (std::size_t k = 0; k < line.size(); ++k) {
                    // Sample the loop every metre; a vehicle is some 2.5 m wide with its avoidance margin.
                    const Vector3 a = line[k], b = line[(k + 1) % line.size()];
                    // At least one step, or two points less than a metre apart would lead to a
                    // division by zero below. A stretch of 3.7 m gets 3 steps of about 1.23 m; the
                    // spacing stays under 2 m, finer than the 4 m deep zone tested.
                    const int steps = std::max(1, static_cast<int>(Vector3::Distance(a, b)));
                    for (int q = 0; q <= steps; ++q) {
                        const Vector3 p = a + (b - a) * (static_cast<float>(q) / static_cast<float>(steps));
                        const Vector3 d = p - o.position;
                        // Sideways distance past the end of the block, negative within its width.
                        // With a width of 6, a point 4 m off the centre gives 4 - 3 = 1.
                        const float along = std::fabs(Vector3::Dot(d, across)) - o.width * 0.5f;
                        // Distance from the block along its heading, taken as a cross product in
                        // the ground plane. With across = (1, 0, 0) and d = (3, 0, 1.5) it is 1.5.
                        const float ahead = std::fabs(d.x * across.z - d.z * across.x);
                        // Both limits have to be broken at once: a loop may pass beside a block,
                        // or cross its line further along. 1.5 m is a little more than half the
                        // vehicle width named above.
                        ASSERT_FALSE(along < 1.5f && ahead < 2.0f)
                            << level->name << ": the loop from [" << loop.corners[0][0] << ", "
                            << loop.corners[0][1] << "] runs through the road block at " << o.position.x
                            << ", " << o.position.z;
                    }
                }
            }
        }
    }
}

// The riders leaving at each stop are held twice, in LevelTable for the loader's checks and in
// PassengerDropCount for the game. A change to one has to be made in the other, or a level could
// pass the checks with counts the game does not use.
TEST(ContentTest, RidersTableMatchesTheGamesDropCounts) {
    PassengerDropCount counts;
    // Called by hand before drop_count is read, as no engine runs in this test to start the
    // component.
    counts.Start();
    for (int l = 0; l < 10; ++l)
        for (int s = 0; s < 10; ++s)
            EXPECT_EQ(LevelTable::RidersLeaving(l, s),
                      counts.drop_count[static_cast<std::size_t>(l)][static_cast<std::size_t>(s)])
                << "level " << l << " stop " << s;
}

// Each row makes one mistake in a fresh copy of a shipped file and names the complete message it
// must cause. Many messages also depend on untouched content, such as the number of stops in a
// level, so editing the shipped files can call for changes here.
TEST(ContentTest, BrokenFilesNameTheFileTheFieldAndWhatWasExpected) {
    struct Case {
        const char* file;
        // Changes the document in place; it is taken by reference so that the edit reaches the
        // copy that is loaded next.
        std::function<void(json&)> edit;
        const char* message;
    };
    const Case cases[] = {
        {"levels.json",
         [](json& d) {
             // The braces become the JSON array [1,2]: the right type, but one number short of a
             // position.
             d["career"][3]["stops"][1]["position"] = {1, 2};
         },
         "content/levels.json: career[3].stops[1].position: expected an array of 3 numbers, found [1,2]"},
        {"levels.json", [](json& d) { d["career"].erase(9); },
         "content/levels.json: career: expected an array of 10 elements, found 9"},
        {"levels.json", [](json& d) { d["career"][4]["stops"].erase(4); },
         "content/levels.json: career[4].stops: expected an array of 5 to 10 elements, found 4"},
        {"levels.json", [](json& d) { d["career"][0]["stops"][0]["waiting"] = 0; },
         "content/levels.json: career[0].stops[0].waiting: expected at least 1 (the first stop of a level "
         "has "
         "civilians waiting)"},
        {"levels.json", [](json& d) { d["career"][0]["stops"][0]["waiting"] = 1; },
         "content/levels.json: career[0].stops[1]: expected 2 riders on board to leave here, but only 1 "
         "boarded at "
         "the stops before"},
        {"levels.json", [](json& d) { d["career"][2]["time_limit"] = "4:30"; },
         "content/levels.json: career[2].time_limit: expected a number, found a text"},
        {"levels.json", [](json& d) { d["career"][0]["completion_cash"] = 2.5; },
         "content/levels.json: career[0].completion_cash: expected a whole number, found the number 2.5"},
        {"levels.json",
         [](json& d) {
             // Three valid numbers, so the shape is accepted and the point is refused only when it
             // is compared with the city map.
             d["career"][0]["stops"][1]["position"] = {47, 0, 47};
         },
         "content/levels.json: career[0].stops[1].position: expected a point on a street, a bridge or the "
         "car park, "
         "found [47, 0, 47]"},
        {"levels.json", [](json& d) { d["career"][1]["fuel"] = 3; },
         "content/levels.json: career[1].fuel: unknown field (expected one of: name, start, time_limit, "
         "fuel_km, completion_cash, stops, pickups, traffic, agent_areas, obstacles, check_posts)"},
        {"levels.json",
         [](json& d) {
             // Road blocks go through the same street check as stops, and the test level is
             // checked like the career levels.
             d["test"]["obstacles"][0]["position"] = {47, 0, 47};
         },
         "content/levels.json: test.obstacles[0].position: expected a point on a street, a bridge or the car "
         "park, found [47, 0, 47]"},
        {"levels.json",
         [](json& d) {
             // Two corners share a street when their first or their second numbers match. [0, 1]
             // and [0, 2] do; [0, 2] and [1, 3] differ in both.
             d["career"][0]["traffic"][0]["corners"] = {{0, 1}, {0, 2}, {1, 3}, {1, 1}};
         },
         "content/levels.json: career[0].traffic[0].corners: expected each corner to share a street with the "
         "next, but [0, 2] and [1, 3] do not"},
        {"levels.json",
         [](json& d) {
             // Inside the 6 x 6 grid, but its second number, 3, is the river row, so the range
             // check alone would accept it.
             d["test"]["agent_areas"][0]["block"] = {2, 3};
         },
         "content/levels.json: test.agent_areas[0].block: expected a block of the 6 x 6 grid outside the "
         "river row"},
        {"city.json",
         [](json& d) {
             // Every neighbouring pair shares a street here, yet [3, 1], [2, 1] and [1, 1] lie on
             // one line, so the loop does not turn at the middle one.
             d["traffic"][0]["corners"] = {{1, 0}, {3, 0}, {3, 1}, {2, 1}, {1, 1}};
         },
         "content/city.json: traffic[0].corners: expected a turn at every corner, but the loop goes straight "
         "on at [2, 1]"},
        {"city.json",
         [](json& d) {
             // A proper rectangle with a turn at each corner, so only the check against the river
             // can refuse it.
             d["traffic"][0]["corners"] = {{2, 2}, {2, 5}, {3, 5}, {3, 2}};
         },
         "content/city.json: traffic[0].corners: expected streets from [2, 2] to [2, 5], but the river cuts "
         "them at [2, 3]"},
        {"city.json", [](json& d) { d["traffic"][1]["kind"] = "tram"; },
         "content/city.json: traffic[1].kind: expected \"car\" or \"van\", found \"tram\""},
        {"city.json", [](json& d) { d["pedestrians"][0]["crossings"] = {"west"}; },
         "content/city.json: pedestrians[0].crossings[0]: expected a side with a pavement across the street, "
         "but the west side faces the edge of the city"},
        {"city.json", [](json& d) { d["pedestrians"][1]["crossings"] = {"up"}; },
         "content/city.json: pedestrians[1].crossings[0]: expected north, east, south or west, found \"up\""},
        {"levels.json", [](json& d) { d["career"][5].erase("completion_cash"); },
         "content/levels.json: career[5].completion_cash: missing (required)"},
        {"levels.json",
         [](json& d) {
             // Both values are below their minimum, 2.5 for the width and 8 for the length, and
             // the message gives both ranges at once.
             d["bonus"][1]["spots"][0]["size"] = {1, 5};
         },
         "content/levels.json: bonus[1].spots[0].size: expected [width, length] within [2.5 .. 10, 8 .. 30] "
         "metres"},
        {"levels.json", [](json& d) { d["free"]["starts"].erase(0); },
         "content/levels.json: free.starts: expected an array of 10 to 100 elements, found 9"},
        {"levels.json", [](json& d) { d["test"]["start"]["heading"] = 400; },
         "content/levels.json: test.start.heading: expected a number from -360 to 360, found 400"},
        {"vehicles.json", [](json& d) { d["vehicles"][2]["body"]["mass"] = -5; },
         "content/vehicles.json: vehicles[2].body.mass: expected a number from 3000 to 30000, found -5"},
        {"vehicles.json", [](json& d) { d["vehicles"][0]["price"] = 100; },
         "content/vehicles.json: vehicles[0].price: expected 0 (the first bus is owned from the start)"},
        {"vehicles.json",
         [](json& d) {
             // Each number is acceptable by itself; the fault is the order, since every gear's
             // target has to be above the one before.
             d["vehicles"][1]["gears"]["target_speeds"] = {50, 25};
         },
         "content/vehicles.json: vehicles[1].gears.target_speeds: expected rising gear targets"},
        {"vehicles.json", [](json& d) { d["vehicles"][3].erase("showroom"); },
         "content/vehicles.json: vehicles[3].showroom: missing (required)"},
        {"vehicles.json", [](json& d) { d["vehicles"][4]["wheels"]["wheelbase"] = 11.5; },
         "content/vehicles.json: vehicles[4].wheels: expected front_overhang + wheelbase + rear_axle_spacing "
         "shorter than the body length 13.000000"},
        {"vehicles.json", [](json& d) { d["upgrades"]["costs"].erase(3); },
         "content/vehicles.json: upgrades.costs: expected an array of 4 elements, found 3"},
        {"city.json", [](json& d) { d["grid"]["blocks"] = {6}; },
         "content/city.json: grid.blocks: expected an array of 2 elements, found 1"},
        {"city.json",
         [](json& d) {
             // The second number is the row, so this block lies in the river although it is within
             // the grid.
             d["districts"][1]["block"] = {4, 3};
         },
         "content/city.json: districts[1].block: expected a block outside the river row 3"},
        {"city.json", [](json& d) { d["districts"][0]["kind"] = "zoo"; },
         "content/city.json: districts[0].kind: expected one of depot, school, park, lake, market, houses; "
         "found "
         "\"zoo\""},
        {"city.json", [](json& d) { d["signals"][0]["poles"] = 5; },
         "content/city.json: signals[0].poles: expected a whole number from 2 to 4, found 5"},
        {"city.json",
         [](json& d) {
             // The range runs backwards; the order is reported before the distance to junctions
             // comes into question.
             d["river"]["open_banks"][0] = {500, 480};
         },
         "content/city.json: river.open_banks[0]: expected [from, to] with from < to"},
        // An open bank next to a junction or a bridge's end, where a turning bus sweeps over the corner.
        {"city.json", [](json& d) { d["river"]["open_banks"][0] = {480, 556}; },
         "content/city.json: river.open_banks[0]: expected a range 15 m clear of the junctions and bridge ends "
         "(from 492 to 542 on this block), found [480, 556]"},
        // Collections are bounded, so a file cannot ask for unbounded memory.
        {"city.json",
         [](json& d) {
             while (d["traffic"].size() <= 32) d["traffic"].push_back(d["traffic"][0]);
         },
         "content/city.json: traffic: expected an array of 0 to 32 elements, found 33"},
        {"levels.json",
         [](json& d) {
             while (d["test"]["traffic"].size() <= 8) d["test"]["traffic"].push_back(d["test"]["traffic"][0]);
         },
         "content/levels.json: test.traffic: expected an array of 0 to 8 elements, found 9"},
        // A value beyond a float, and a long bad value, are named shortly.
        {"levels.json", [](json& d) { d["career"][2]["time_limit"] = 1e300; },
         "content/levels.json: career[2].time_limit: expected a number from 10 to 3600, found 1e+300"},
        {"levels.json", [](json& d) { d["test"]["start"]["position"] = {1e300, 0, 0}; },
         "content/levels.json: test.start.position[0]: expected a number from -1e+30 to 1e+30, found 1e+300"},
        {"levels.json",
         [](json& d) {
             // The old position is emptied first, so the array holds exactly the numbers 0 to
             // 9999.
             d["career"][3]["stops"][1]["position"] = json::array();
             // The byte count in the message can be worked out: 38890 digits, 9999 commas and 2
             // brackets make 48891. Only the first 40 characters of the value are printed.
             for (int i = 0; i < 10000; ++i) d["career"][3]["stops"][1]["position"].push_back(i);
         },
         "content/levels.json: career[3].stops[1].position: expected an array of 3 numbers, found "
         "[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,1... (48891 bytes)"},
        {"levels.json", [](json& d) { d["career"][1]["fu\x1b[2Jel"] = 3; },
         "content/levels.json: career[1].fu\\x1b[2Jel: unknown field (expected one of: name, start, time_limit, "
         "fuel_km, completion_cash, stops, pickups, traffic, agent_areas, obstacles, check_posts)"},
    };
    for (const Case& c : cases) {
        // Read again for every row, so that edits do not pile up and hide one another.
        json doc = Read(c.file);
        // The untouched file has to load first; otherwise the message below could come from the
        // shipped content and not from the edit.
        ASSERT_EQ(LoadError(c.file, doc), "") << "the shipped " << c.file << " must load";
        c.edit(doc);
        // The whole text is compared, so rewording a message in the loader means updating its row
        // as well.
        EXPECT_EQ(LoadError(c.file, doc), c.message);
    }
}

TEST(ContentTest, BoundsAreComparedAsTheFloatTheGameKeeps) {
    json doc = Read("levels.json");
    // 0.1 has no exact binary form, and as a float it is slightly larger than as a double.
    // Comparing the double from the file with a float bound would refuse the bound itself.
    doc["career"][0]["fuel_km"] = 0.1;
    // The upper bound is allowed too, and a whole number is accepted where a decimal one is
    // expected.
    doc["career"][1]["fuel_km"] = 100;
    EXPECT_EQ(LoadError("levels.json", doc), "");
    // Still below 0.1 after rounding to a float, so the tolerance at the bound does not let
    // smaller values in.
    doc["career"][0]["fuel_km"] = 0.0999;
    EXPECT_EQ(LoadError("levels.json", doc),
              "content/levels.json: career[0].fuel_km: expected a number from 0.1 to 100, found 0.0999");
}

TEST(ContentTest, HostileTextIsRefusedWithAShortMessage) {
    // Returns the message of a failed parse, or "" when the text is accepted. The text is only
    // parsed, not built into a city, so a missing field plays no part.
    const auto error = [](const std::string& text) -> std::string {
        try {
            JsonField::ParseText("content/city.json", text);
        } catch (const ContentError& e) {
            return e.what();
        }
        return "";
    };
    // rfind() with position 0 looks only at the start, so a result of 0 means the message begins
    // with this text. 1e309 is beyond the largest double, about 1.8e308.
    EXPECT_EQ(error("{\"grid\": [1e309]}").rfind("content/city.json: not valid JSON: ", 0), 0u);
    // This part of the wording comes from the JSON library, so it is searched for and not compared
    // in full.
    EXPECT_NE(error("{\"grid\": [1e309]}").find("number overflow"), std::string::npos);
    // Deep nesting is refused while parsing (the value is never built, walked or printed).
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_EQ(error(deep), "content/city.json: nested deeper than 32 arrays and objects");
    // 31 levels stay within the limit of 32, so nesting as such is not refused.
    EXPECT_EQ(error(std::string(31, '[') + std::string(31, ']')), "");

    try {
        // Opening a folder can succeed on some systems and fail only on reading, so it gets a
        // message of its own.
        JsonField::ParseFile(kDir + "scripts");
        // Reached only when nothing was thrown; without it the test would pass silently, because
        // its check sits in the catch block.
        ADD_FAILURE() << "a folder parsed as a content file";
    } catch (const ContentError& e) {
        EXPECT_EQ(std::string(e.what()), kDir + "scripts: is a folder, not a content file");
    }
}

TEST(ContentTest, UnreadableFilesNameTheFile) {
    try {
        // The array is opened but closed with a brace, so the text breaks off as JSON before any
        // field is looked at.
        JsonField::ParseText("content/levels.json", "{ \"career\": [ }");
        // FAIL() returns from the test and throws nothing, so the catch below cannot swallow it.
        FAIL() << "a syntax error must stop the load";
    } catch (const ContentError& e) {
        // Only the beginning is compared, up to the line number; the rest is the library's own
        // description.
        EXPECT_EQ(
            std::string(e.what()).rfind("content/levels.json: not valid JSON: parse error at line 1", 0), 0u)
            << e.what();
    }
    // Makes sure that something is thrown. The block below checks the text only if it catches an
    // error, and would pass without one.
    EXPECT_THROW(GameContent::Load("/nonexistent/folder"), ContentError);
    try {
        GameContent::Load("/nonexistent/folder");
    } catch (const ContentError& e) {
        // With the whole folder absent, the message names city.json, the path the load stops at.
        EXPECT_EQ(std::string(e.what()),
                  "/nonexistent/folder/city.json: cannot be read (missing or not a file)");
    }
}

}  // namespace
}  // namespace game
