// The control schemes played through their widgets on career level 0 by the headless runner: every
// steering and pedal scheme takes the bus round the first corner, the on-screen wheel springs back when the
// finger lifts, the lever backs the bus off, the minimap moves onto the cabin display and back, and a
// locked scheme cannot be chosen while an unlocked one is kept across a restart.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "TestSupport.h"
#include "app/CommandLine.h"
#include "app/HeadlessRun.h"
#include "data/DataStorage.h"
#include "loaders/JsonField.h"
#include "platform/core/Core.h"

namespace game {
namespace {

using nlohmann::json;

const std::string kScripts = std::string(GAME_SOURCE_DIR) + "/content/scripts/";

class ControlSchemesRunTest : public GameTest {
protected:
    // The report of a script on career level 0, with the tilt and wheel schemes unlocked (as the main menu's
    // videos leave them) unless locked; err gets the runner's messages.
    json Run(const std::string& script, bool unlocked = true, std::string* err = nullptr) {
        platform::GameObject* store = platform::GameObject::Create("DataStorage");
        store->AddComponent<DataStorage>();
        platform::DontDestroyOnLoad(store);
        DataStorage::UnlockSteering(unlocked);
        DataStorage::UnlockTilt(unlocked);
        CommandLine line;
        line.headless = true;
        line.level = 0;
        line.maxSpeed = true;
        line.script = script;
        line.report = (TempDir() / "report.json").string();
        std::ostringstream out, errors;
        HeadlessRun::Run(line, out, errors);
        if (err) *err = errors.str();
        return JsonField::ParseFile(line.report);
    }
    // A script of these lines, written to this test's folder.
    std::string Script(const std::string& name, const std::string& text) {
        const std::string path = (TempDir() / name).string();
        std::ofstream(path) << text;
        return path;
    }
    // Turned from the first mark to the second, degrees, the short way.
    static double Turned(const json& report, const std::string& from, const std::string& to) {
        const double a = report["marks"][from]["route"]["bus_heading"].get<double>();
        const double b = report["marks"][to]["route"]["bus_heading"].get<double>();
        return std::remainder(b - a, 360.0);
    }
};

TEST_F(ControlSchemesRunTest, EverySchemeDrivesTheBusRoundTheFirstCorner) {
    struct Case {
        const char* script;
        int steering, pedals;
    };
    for (const Case c : {Case{"route-and-camera.txt", 0, 0}, Case{"first-corner-tilt.txt", 1, 0},
                         Case{"first-corner-wheel.txt", 2, 0}, Case{"first-corner-lever.txt", 0, 1}}) {
        SCOPED_TRACE(c.script);
        SetUp();
        const json r = Run(kScripts + c.script);
        ASSERT_FALSE(r.contains("error")) << r["error"];
        const json& after = r["marks"]["after-turn"];
        EXPECT_EQ(after["controls"]["steering_scheme"], c.steering);
        EXPECT_EQ(after["controls"]["pedal_scheme"], c.pedals);
        EXPECT_NEAR(Turned(r, c.steering == 0 && c.pedals == 0 ? "view-1" : "start", "after-turn"), 90.0,
                    12.0);
        EXPECT_LT(std::fabs(after["bus"]["speed"].get<double>()), 0.5);
    }
}

TEST_F(ControlSchemesRunTest, TheWheelHeldAtFullLockSteersFullyAndSpringsBackWhenTheFingerLifts) {
    const json r = Run(kScripts + "first-corner-wheel.txt");
    ASSERT_FALSE(r.contains("error")) << r["error"];
    const json& held = r["marks"]["wheel-held"]["controls"];
    EXPECT_TRUE(held["wheel_held"].get<bool>());
    EXPECT_NEAR(held["wheel_angle"].get<double>(), 200.0, 0.01);  // the limit
    EXPECT_NEAR(held["steer_input"].get<double>(), 1.0, 0.001);
    const json& released = r["marks"]["wheel-released"]["controls"];
    EXPECT_FALSE(released["wheel_held"].get<bool>());
    EXPECT_DOUBLE_EQ(released["wheel_angle"].get<double>(), 0.0);
    EXPECT_DOUBLE_EQ(released["steer_input"].get<double>(), 0.0);
}

TEST_F(ControlSchemesRunTest, TheLeverDraggedIntoReverseBacksTheBusOff) {
    const json r = Run(kScripts + "first-corner-lever.txt");
    ASSERT_FALSE(r.contains("error")) << r["error"];
    EXPECT_EQ(r["marks"]["after-turn"]["controls"]["gear"], 1);
    EXPECT_EQ(r["marks"]["backing"]["controls"]["gear"], -1);
    EXPECT_LT(r["marks"]["backing"]["bus"]["speed"].get<double>(), -0.5);
}

TEST_F(ControlSchemesRunTest, TheMinimapIsOnTheCabinDisplayInTheCabinViewAndBackHomeOutside) {
    const json r = Run(kScripts + "route-and-camera.txt");
    ASSERT_FALSE(r.contains("error")) << r["error"];
    const json& home = r["marks"]["start"]["controls"]["minimap"];
    const json& cabin = r["marks"]["view-3"]["controls"]["minimap"];
    const json& back = r["marks"]["view-1"]["controls"]["minimap"];
    EXPECT_EQ(home["on"], "overlay");
    EXPECT_FALSE(home["full_screen"].get<bool>());
    EXPECT_EQ(cabin["on"], "cabin display");
    EXPECT_EQ(cabin["parent"], "Vehicles/Bus 0");
    EXPECT_TRUE(cabin["full_screen"].get<bool>());  // the full layout on the display
    EXPECT_EQ(back["on"], "overlay");
    EXPECT_EQ(back["parent"], home["parent"]);
    EXPECT_EQ(back["position"], home["position"]);
    EXPECT_FALSE(back["full_screen"].get<bool>());
}

TEST_F(ControlSchemesRunTest, ALockedSchemeCannotBeChosenAndAnUnlockedOneIsKeptAcrossARestart) {
    const std::string choose = Script("choose.txt",
                                      "wait 0.2\n"
                                      "tap Engine\n"
                                      "wait 0.2\n"
                                      "tap Pause\n"
                                      "tap 2\n"
                                      "tap Restart\n"
                                      "wait 0.5\n"
                                      "tap Engine\n"
                                      "wait 0.5\n");
    std::string err;
    const json locked = Run(choose, false, &err);
    EXPECT_NE(err.find("choose.txt:5: tap 2: no active widget by that name"), std::string::npos) << err;
    EXPECT_EQ(locked["controls"]["steering_scheme"], 0);
    EXPECT_TRUE(locked["widgets"]["UnlockSteering"].get<bool>());

    SetUp();
    const json unlocked = Run(choose, true, &err);
    ASSERT_FALSE(unlocked.contains("error")) << unlocked["error"];
    EXPECT_EQ(unlocked["store"]["SteeringInput"], 2);
    EXPECT_EQ(unlocked["controls"]["steering_scheme"], 2);
    EXPECT_TRUE(unlocked["widgets"]["SteeringWheel"].get<bool>());
    EXPECT_FALSE(unlocked["widgets"]["Left"].get<bool>());
}

}  // namespace
}  // namespace game
