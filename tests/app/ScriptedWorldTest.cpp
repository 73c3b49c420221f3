// The example scripts of content/scripts/ played on career level 0 through the headless runner, checked on
// the moments their marks kept: the route line from the bus to the next stop and its change after a turn,
// the camera views in turn, and what the silent audio backend plays for the engine, the indicator and the
// reversing beeper.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>

#include "TestSupport.h"
#include "app/CommandLine.h"
#include "app/HeadlessRun.h"
#include "data/DataStorage.h"
#include "platform/core/Core.h"
#include "loaders/JsonField.h"

namespace game {
namespace {

using nlohmann::json;

const std::string kSource = GAME_SOURCE_DIR;

class ScriptedWorldTest : public GameTest {
protected:
    // The report of content/scripts/NAME on career level 0, played once per test program. Sound effects at
    // 0.8 and music at 0.3, as a player may have left the sliders, so the two volumes tell apart.
    const json& Report(const std::string& name) {
        static std::map<std::string, json> reports;
        auto it = reports.find(name);
        if (it != reports.end()) return it->second;

        platform::GameObject* store = platform::GameObject::Create("DataStorage");
        store->AddComponent<DataStorage>();
        platform::DontDestroyOnLoad(store);
        DataStorage::SoundVolume(0.8f);
        DataStorage::MusicVolume(0.3f);

        CommandLine line;
        line.headless = true;
        line.level = 0;
        line.maxSpeed = true;
        line.script = kSource + "/content/scripts/" + name;
        line.report = (TempDir() / "report.json").string();
        std::ostringstream out, err;
        EXPECT_EQ(HeadlessRun::Run(line, out, err), 0) << err.str();
        return reports[name] = JsonField::ParseFile(line.report);
    }

    const json& Mark(const std::string& script, const std::string& mark) {
        const json& marks = Report(script)["marks"];
        EXPECT_TRUE(marks.contains(mark)) << script << " has no mark " << mark;
        static const json none = json::object();
        return marks.contains(mark) ? marks[mark] : none;
    }

    // The sound source on the object at path, from a mark's audio section.
    static json Source(const json& mark, const std::string& path) {
        for (const json& s : mark["audio"]["sources"])
            if (s["object"] == path) return s;
        ADD_FAILURE() << "no sound source " << path;
        return json::object();
    }

    // Horizontal distance of two [x, y, z] points, metres.
    static double Apart(const json& a, const json& b) {
        return std::hypot(a[0].get<double>() - b[0].get<double>(), a[2].get<double>() - b[2].get<double>());
    }
};

constexpr const char* kRoute = "route-and-camera.txt";
constexpr const char* kSounds = "sounds.txt";
const std::string kEngineLoop = "Vehicles/Bus 0/Audio/Engine";
const std::string kIndicator = "EventHandling/Channel 2";
const std::string kReverse = "EventHandling/Channel 3";
const std::string kEngineChannel = "EventHandling/Channel 5";

TEST_F(ScriptedWorldTest, TheRouteLineLeadsFromTheBusToTheNextStopAndChangesAfterATurn) {
    const json stop =
        JsonField::ParseFile(kSource + "/content/levels.json")["career"][0]["stops"][0]["position"];
    const json& start = Mark(kRoute, "start");
    const json& turned = Mark(kRoute, "after-turn");

    for (const json* m : {&start, &turned}) {
        SCOPED_TRACE(m == &start ? "at the depot" : "after the turn");
        const json& lines = (*m)["route"]["lines"];
        ASSERT_EQ(lines.size(), 1u) << "one ribbon, to the active stop";
        const json& line = lines[0];
        EXPECT_EQ(line["owner"], "Levels/Level 0/Stop0/Route");
        EXPECT_EQ(line["kind"], "golden");
        ASSERT_GE(line["count"].get<int>(), 2);
        EXPECT_LT(Apart(line["first"], (*m)["bus"]["position"]), 1.5) << line["first"];
        EXPECT_LT(Apart(line["last"], stop), 1.5) << line["last"];
        for (const json& p : line["points"]) EXPECT_EQ(p[1], 2.0) << "laid at 2 m";
    }

    // Heading north the lanes of the north heading are allowed; after the right turn those of the east.
    EXPECT_EQ(start["route"]["heading_index"], 0);
    EXPECT_EQ(start["route"]["lines"][0]["area_mask"], 159);
    const double heading = turned["route"]["bus_heading"].get<double>();
    EXPECT_GT(heading, 70.0);
    EXPECT_LT(heading, 110.0);
    EXPECT_EQ(turned["route"]["heading_index"], 1);
    EXPECT_EQ(turned["route"]["lines"][0]["area_mask"], 63);
    // Not only the start moved with the bus: the way to the stop is another one.
    json before = start["route"]["lines"][0]["points"], after = turned["route"]["lines"][0]["points"];
    before.erase(before.begin());
    after.erase(after.begin());
    EXPECT_NE(before, after);
}

TEST_F(ScriptedWorldTest, TheCameraButtonStepsThroughChaseHighAndCabinAndBack) {
    struct Step {
        const char* mark;
        int index;
        const char* name;
        bool cabin;
    };
    const Step steps[] = {{"start", 0, "Chase", false},
                          {"view-2", 1, "High", false},
                          {"view-3", 2, "Cabin", true},
                          {"view-1", 0, "Chase", false}};
    json eye;  // where each view put the main camera, by mark
    for (const Step& s : steps) {
        SCOPED_TRACE(s.mark);
        const json& m = Mark(kRoute, s.mark);
        const json& cam = m["camera"];
        EXPECT_EQ(cam["views"], json({"Chase", "High", "Cabin"}));
        EXPECT_EQ(cam["view_index"], s.index);
        EXPECT_EQ(cam["view_name"], s.name);
        EXPECT_EQ(cam["number_text"], std::to_string(s.index + 1));
        EXPECT_EQ(cam["cabin"], s.cabin);
        EXPECT_EQ(cam["inside_view"], s.cabin) << "the cabin interior shows in the cabin only";
        EXPECT_EQ(cam["follow"]["enabled"], !s.cabin);

        // The bus stands at the depot facing north (+z): outside views sit behind and above it, the cabin
        // view at the driver's seat inside it.
        const json& bus = m["bus"]["position"];
        const json& at = cam["main_camera"]["position"];
        const double behind = bus[2].get<double>() - at[2].get<double>();
        const double up = at[1].get<double>() - bus[1].get<double>();
        if (s.cabin) {
            EXPECT_LT(std::abs(at[0].get<double>() - bus[0].get<double>()), 1.5) << at;
            EXPECT_GT(-behind, 0.0) << "ahead of the bus's centre";
            EXPECT_LT(-behind, 6.0) << "inside the bus";
            EXPECT_GT(up, 1.0);
            EXPECT_LT(up, 3.5);
        } else {
            EXPECT_GT(behind, 8.0) << at;
            EXPECT_GT(up, 3.0) << at;
        }
        eye[s.mark] = at;
    }
    EXPECT_GT(eye["view-2"][1].get<double>(), eye["start"][1].get<double>() + 3.0)
        << "the high view is higher";
    EXPECT_LT(Apart(eye["view-1"], eye["start"]), 0.1) << "back where the chase view began";
}

TEST_F(ScriptedWorldTest, TheEngineStartSoundPlaysAtTheSoundVolumeAndFadesOut) {
    // Engine started at 0.5 s: the start clip plays on channel 5 for 2.5 s, then after 0.3 s it fades at 0.2
    // a second (0.8 to 0 in 4 s); the stopped channel is left at the music volume.
    const json starting = Source(Mark(kSounds, "starting"), kEngineChannel);
    EXPECT_EQ(starting["one_shots"], json({"engine_start"}));
    EXPECT_EQ(starting["volume"], 0.8);
    const json before = Source(Mark(kSounds, "before-fade"), kEngineChannel);
    EXPECT_EQ(before["one_shots"], json({"engine_start"}));
    EXPECT_EQ(before["volume"], 0.8);
    const json fading = Source(Mark(kSounds, "running"), kEngineChannel);
    EXPECT_EQ(fading["one_shots"], json({"engine_start"}));
    EXPECT_NEAR(fading["volume"].get<double>(), 0.8 - 0.2 * 0.5, 0.01);
    const json faded = Source(Mark(kSounds, "faded"), kEngineChannel);
    EXPECT_EQ(faded["one_shots"], json::array());
    EXPECT_FALSE(faded["playing"].get<bool>());
    EXPECT_EQ(faded["volume"], 0.3);
    // Every other effect channel keeps the sound volume.
    for (int i : {0, 1, 2, 3, 4})
        EXPECT_EQ(Source(Mark(kSounds, "faded"), "EventHandling/Channel " + std::to_string(i))["volume"], 0.8)
            << "channel " << i;
}

TEST_F(ScriptedWorldTest, TheRunningEngineSoundComesInThreeSecondsAfterTheStart) {
    for (const char* mark : {"engine-off", "starting", "before-fade"})
        EXPECT_FALSE(Source(Mark(kSounds, mark), kEngineLoop)["playing"].get<bool>()) << "hummed at " << mark;
    for (const char* mark : {"running", "faded"}) {
        const json loop = Source(Mark(kSounds, mark), kEngineLoop);
        EXPECT_TRUE(loop["playing"].get<bool>()) << mark;
        EXPECT_TRUE(loop["loop"].get<bool>()) << mark;
        EXPECT_FALSE(loop["mute"].get<bool>()) << mark;
    }
}

TEST_F(ScriptedWorldTest, TheIndicatorTicksWhileOnAndItsLoopRunsOnMutedWhenOff) {
    EXPECT_FALSE(Source(Mark(kSounds, "faded"), kIndicator)["playing"].get<bool>());
    for (const char* mark : {"indicator-on", "indicator-blinking"}) {
        const json tick = Source(Mark(kSounds, mark), kIndicator);
        EXPECT_EQ(tick["clip"], "indicator_tick_loop") << mark;
        EXPECT_TRUE(tick["playing"].get<bool>()) << mark;
        EXPECT_TRUE(tick["loop"].get<bool>()) << mark;
        EXPECT_FALSE(tick["mute"].get<bool>()) << mark;
    }
    const json off = Source(Mark(kSounds, "indicator-off"), kIndicator);
    EXPECT_TRUE(off["playing"].get<bool>());
    EXPECT_TRUE(off["mute"].get<bool>());
}

TEST_F(ScriptedWorldTest, TheReverseBeepFollowsReversingAndLettingGoByThreeTenthsOfASecond) {
    // The brake pedal from a standstill backs the bus up at once; the beeper is unmuted 0.3 s later and
    // muted again 0.3 s after the pedal is let go, running on muted.
    struct Moment {
        const char* mark;
        bool heard;
    };
    for (const Moment& m :
         {Moment{"indicator-off", false}, Moment{"reverse-0.2", false}, Moment{"reverse-0.4", true},
          Moment{"released-0.2", true}, Moment{"released-0.4", false}}) {
        const json beep = Source(Mark(kSounds, m.mark), kReverse);
        EXPECT_EQ(beep["clip"], "reverse_beep_loop") << m.mark;
        EXPECT_TRUE(beep["loop"].get<bool>()) << m.mark;
        EXPECT_TRUE(beep["playing"].get<bool>()) << m.mark;
        EXPECT_EQ(beep["mute"], !m.heard) << m.mark;
    }
    EXPECT_LT(Mark(kSounds, "reverse-0.4")["bus"]["speed"].get<double>(), 0.0) << "the bus backs up";
}

}  // namespace
}  // namespace game
