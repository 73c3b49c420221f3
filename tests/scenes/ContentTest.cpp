// The content files and their checks: the shipped files load and keep the design's rules, and each kind of
// authoring mistake stops the load with a message naming the file, the field and what was expected.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "missions/PassengerDropCount.h"
#include "scenes/ContentError.h"
#include "scenes/GameContent.h"
#include "scenes/JsonField.h"

namespace game {
namespace {

using nlohmann::json;

// The folder comes from a macro set by the build and ends in a slash, because Read appends bare
// file names to it.
const std::string kDir = std::string(GAME_SOURCE_DIR) + "/content/";

// Parses the file again on each call, so a case may edit its document without touching the next
// one's.
json Read(const std::string& name) {
    return JsonField::ParseFile(kDir + name);
}

// The message a load of the edited document stops with, or "" when it loads.
std::string LoadError(const std::string& name, const json& doc) {
    // Only ContentError is turned into a message. Any other exception leaves the helper and fails
    // the test, so a load that stops with the wrong type of error is noticed.
    try {
        const JsonField root("content/" + name, "", &doc);
        if (name == "city.json") {
            CityMap::FromJson(root);
        } else if (name == "vehicles.json") {
            VehicleTable::FromJson(root);
        } else {
            // Levels are checked against a city, for example whether a stop lies on a street, so
            // the shipped city is loaded first. An error in city.json would come back from here
            // too.
            const json city = Read("city.json");
            LevelTable::FromJson(root, CityMap::FromJson(JsonField("content/city.json", "", &city)));
        }
    } catch (const ContentError& e) {
        return e.what();
    }
    return "";
}

// Counts that other code indexes by are asserted first, so the loop over the ten levels cannot run
// past the end of the career table.
TEST(ContentTest, ShippedContentLoadsAndKeepsTheLevelRules) {
    const GameContent c = GameContent::Load(GameContent::DefaultDirectory());
    ASSERT_EQ(c.levels.career.size(), 10u);
    ASSERT_EQ(c.levels.bonus.size(), 3u);
    EXPECT_GE(c.levels.freeStarts.size(), 10u);
    ASSERT_EQ(c.vehicles.figures.vehicles.size(), 7u);
    for (int l = 0; l < 10; ++l) {
        const auto& level = c.levels.career[static_cast<std::size_t>(l)];
        EXPECT_GE(static_cast<int>(level.stops.size()), LevelTable::MinimumStops(l)) << "level " << l;
        EXPECT_LE(level.stops.size(), 10u);
        // Every stop stands in the kerb-side lane of a street that exists, never over water.
        for (const auto& s : level.stops) {
            // The loader's own message allows a point on a bridge, so being on the road does not
            // by itself rule out water; the two are asked separately.
            EXPECT_TRUE(c.city.OnRoad(s.position));
            EXPECT_FALSE(c.city.OverWater(s.position));
        }
    }
    // The table of the design brief: minimum stops per level.
    const int minimum[10] = {2, 3, 3, 4, 5, 6, 4, 6, 8, 10};
    // The figures are written out by hand, so changing MinimumStops alone fails here.
    for (int l = 0; l < 10; ++l) EXPECT_EQ(LevelTable::MinimumStops(l), minimum[l]) << "level " << l;
}

TEST(ContentTest, RidersTableMatchesTheGamesDropCounts) {
    PassengerDropCount counts;
    // No scene or engine loop runs in this test, so Start is called by hand before drop_count is
    // read.
    counts.Start();
    // Compares the full 10 by 10 range, including stop numbers beyond a level's minimum: level 0
    // needs just 2 stops, yet all 10 columns must agree.
    for (int l = 0; l < 10; ++l)
        for (int s = 0; s < 10; ++s)
            EXPECT_EQ(LevelTable::RidersLeaving(l, s),
                      counts.drop_count[static_cast<std::size_t>(l)][static_cast<std::size_t>(s)])
                << "level " << l << " stop " << s;
}

// Makes one edit per case to a freshly read shipped file and compares the whole message. Some
// messages quote shipped values, such as the body length 13 or the 9 free starts left after
// erasing one, so a change to the content can require a change here.
TEST(ContentTest, BrokenFilesNameTheFileTheFieldAndWhatWasExpected) {
    struct Case {
        const char* file;
        std::function<void(json&)> edit;
        const char* message;
    };
    const Case cases[] = {
        {"levels.json",
         [](json& d) {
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
             // A well-formed array of three numbers, so it gets past the shape check that stops
             // the [1, 2] case and fails only against the city map.
             d["career"][0]["stops"][1]["position"] = {47, 0, 47};
         },
         "content/levels.json: career[0].stops[1].position: expected a point on a street, a bridge or the "
         "car park, "
         "found [47, 0, 47]"},
        {"levels.json", [](json& d) { d["career"][1]["fuel"] = 3; },
         "content/levels.json: career[1].fuel: unknown field (expected one of: name, start, time_limit, "
         "fuel_km, "
         "completion_cash, stops, pickups)"},
        {"levels.json", [](json& d) { d["career"][5].erase("completion_cash"); },
         "content/levels.json: career[5].completion_cash: missing (required)"},
        {"levels.json",
         [](json& d) {
             // Width 1 is under 2.5 and length 5 is under 8; one message covers the pair.
             d["bonus"][1]["spots"][0]["size"] = {1, 5};
         },
         "content/levels.json: bonus[1].spots[0].size: expected [width, length] within [2.5 .. 10, 8 .. 30] "
         "metres"},
        {"levels.json", [](json& d) { d["free"]["starts"].erase(0); },
         "content/levels.json: free.starts: expected an array of at least 10 elements, found 9"},
        {"levels.json", [](json& d) { d["test"]["start"]["heading"] = 400; },
         "content/levels.json: test.start.heading: expected a number from -360 to 360, found 400"},
        {"vehicles.json", [](json& d) { d["vehicles"][2]["body"]["mass"] = -5; },
         "content/vehicles.json: vehicles[2].body.mass: expected a number from 3000 to 30000, found -5"},
        {"vehicles.json", [](json& d) { d["vehicles"][0]["price"] = 100; },
         "content/vehicles.json: vehicles[0].price: expected 0 (the first bus is owned from the start)"},
        {"vehicles.json",
         [](json& d) {
             // 25 after 50 breaks the rising order, though the edit still supplies a list of
             // numbers.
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
             // The second number is the row: block [4, 3] lies in row 3, which the river takes.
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
             // Runs backwards, from 500 to 480, so from < to does not hold.
             d["river"]["open_banks"][0] = {500, 480};
         },
         "content/city.json: river.open_banks[0]: expected [from, to] with from < to"},
    };
    for (const Case& c : cases) {
        json doc = Read(c.file);
        // The untouched document must load first; otherwise the message below could come from the
        // shipped file and not from the edit.
        ASSERT_EQ(LoadError(c.file, doc), "") << "the shipped " << c.file << " must load";
        c.edit(doc);
        EXPECT_EQ(LoadError(c.file, doc), c.message);
    }
}

TEST(ContentTest, UnreadableFilesNameTheFile) {
    try {
        // The path is just the label for messages here; the text to parse is the second argument,
        // with a list that is never closed properly.
        JsonField::ParseText("content/levels.json", "{ \"career\": [ }");
        // FAIL records the failure and returns from the test without throwing, so the catch below
        // does not swallow it.
        FAIL() << "a syntax error must stop the load";
    } catch (const ContentError& e) {
        // rfind with position 0 tests for a prefix. The rest of the message is the JSON parser's
        // own wording and is left open.
        EXPECT_EQ(
            std::string(e.what()).rfind("content/levels.json: not valid JSON: parse error at line 1", 0), 0u)
            << e.what();
    }
    // Needed beside the try block below, which on its own would pass if Load threw nothing.
    EXPECT_THROW(GameContent::Load("/nonexistent/folder"), ContentError);
    try {
        GameContent::Load("/nonexistent/folder");
    } catch (const ContentError& e) {
        // Naming city.json ties the test to the order in which Load reads its files.
        EXPECT_EQ(std::string(e.what()),
                  "/nonexistent/folder/city.json: cannot be read (missing or not a file)");
    }
}

}  // namespace
}  // namespace game
