/*
 * Checks which of seven buses VehicleManager brings out and where, how the stored upgrade level
 * and the Upgrade call raise driving limits, and how gear settings reach the bus. Each test writes
 * its DataStorage values first and then calls Build, which wires the manager and lets it wake. No
 * frame is ticked afterwards, so results are read as soon as Build or Upgrade returns. Limits are
 * judged as differences from those recorded before the manager ran.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "data/DataStorage.h"
#include "platform/core/Core.h"
#include "platform/minimap/Minimap.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"
#include "scenes/TestScene.h"
#include "vehicle/GearConfig.h"
#include "vehicle/VehicleManager.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Quaternion;
using platform::Vector3;
using platform::VehicleController;

struct Limits {
    float forward, reverse, brake, drive;
    static Limits Of(const VehicleController& c) {
        return {c.maxSpeedForward, c.maxSpeedReverse, c.maxBrakeForce, c.maxDriveForce};
    }
};

// Seven inactive buses (6 is the school bus), twelve start points and three bonus start points, each point
// at its own place and heading; the manager wakes with the run state set before Build.
class VehicleSetupTest : public GameTest {
protected:
    void Build() {
        // Held until Build returns, so the manager's vehicles, start points and map are all in
        // place when it wakes. Without the hold it would wake at AddComponent with empty lists.
        platform::ActivationHold hold;
        GameObject* fleet = GameObject::Create("Vehicles");
        for (int i = 0; i < 7; ++i) {
            GameObject* bus = TestScene::BuildBus(TestScene::CityBus(), {0, 0, 0});
            bus->setName("Bus " + std::to_string(i));
            bus->setTag(i == 6 ? "Untagged" : "Player");
            bus->transform().SetParent(&fleet->transform(), false);
            bus->SetActive(false);
            buses.push_back(bus);
            // Taken while the hold lasts, before the manager can raise anything, so base[i] is the
            // untouched state of buses[i].
            base.push_back(Limits::Of(*bus->GetComponent<VehicleController>()));
        }
        // Bus 2 alone gets a GearConfig, so tests that pick another vehicle also cover a bus
        // without one.
        gears = buses[2]->AddComponent<GearConfig>();
        gears->targetSpeedForGear = {12.0f, 24.0f};
        gears->gearShiftingForwardDelay = 0.5f;
        gears->gearShiftingReverseDelay = 2.0f;

        for (int i = 0; i < 12; ++i) points.push_back(Point("Start " + std::to_string(i), i));
        // Numbering from 20 keeps these clear of the others: starts lie at x 0 to 1100, school
        // points at x 2000 to 2200, so a bus on the wrong kind of point cannot pass.
        for (int i = 0; i < 3; ++i) schoolPoints.push_back(Point("School " + std::to_string(i), 20 + i));
        map = GameObject::Create("Minimap")->AddComponent<platform::Minimap>();

        GameObject* events = GameObject::Create("EventHandling");
        manager = events->AddComponent<VehicleManager>();
        for (GameObject* b : buses) manager->vehicles.emplace_back(b);
        for (GameObject* p : points) manager->vehicle_position.emplace_back(p);
        for (GameObject* p : schoolPoints) manager->school_bus_position.emplace_back(p);
        manager->map = map;
    }

    static GameObject* Point(const std::string& name, int i) {
        GameObject* p = GameObject::Create(name);
        p->transform().SetPositionAndRotation({100.0f * static_cast<float>(i), 0.0f, 7.0f},
                                              Quaternion::Euler(0.0f, 10.0f * static_cast<float>(i), 0.0f));
        return p;
    }

    // Position and heading must both match. Points are 100 apart, so a bus can match no more than
    // one of them.
    static bool PlacedAt(GameObject* bus, GameObject* point) {
        return Vector3::Distance(bus->transform().position(), point->transform().position()) < 1e-3f &&
               Quaternion::Angle(bus->transform().rotation(), point->transform().rotation()) < 1e-2f;
    }

    int ActiveCount() const {
        int n = 0;
        for (GameObject* b : buses) n += b->activeSelf() ? 1 : 0;
        return n;
    }

    // Compares with base, so steps is the total raise since the scene was built, not the last
    // change. Three steps mean 45 more forward, 1.2 reverse, 1500 brake and 15 drive.
    void ExpectRaisedBy(int bus, float steps) const {
        const Limits now = Limits::Of(*buses[bus]->GetComponent<VehicleController>());
        EXPECT_FLOAT_EQ(now.forward, base[bus].forward + 15.0f * steps) << "bus " << bus;
        EXPECT_FLOAT_EQ(now.reverse, base[bus].reverse + 0.4f * steps) << "bus " << bus;
        EXPECT_FLOAT_EQ(now.brake, base[bus].brake + 500.0f * steps) << "bus " << bus;
        EXPECT_FLOAT_EQ(now.drive, base[bus].drive + 5.0f * steps) << "bus " << bus;
    }

    std::vector<GameObject*> buses;
    std::vector<Limits> base;
    std::vector<GameObject*> points;
    std::vector<GameObject*> schoolPoints;
    platform::Minimap* map = nullptr;
    VehicleManager* manager = nullptr;
    GearConfig* gears = nullptr;
};

TEST_F(VehicleSetupTest, EachModeAndLevelBringsOutItsVehicleAtItsStartPoint) {
    struct Case {
        const char* name;
        int mode, bonus, level, vehicle;
        int placed;  // the vehicle brought out
        int point;   // its start point; -1: any of the ten free-mode points
        bool schoolPoint;
    };
    // Career cases expect the point with the level's own number, while the bonus case chooses
    // vehicle 4 yet expects bus 6 at schoolPoints[1].
    const Case cases[] = {
        {"career level 3", 0, -1, 3, 2, 2, 3, false},
        {"career level 0, starter bus", 0, -1, 0, 0, 0, 0, false},
        {"career level 9", 0, -1, 9, 5, 5, 9, false},
        {"bonus level 1", 0, 1, -1, 4, 6, 1, true},
        {"free mode", 1, -1, 0, 3, 3, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // gtest runs SetUp once per test, so the loop calls it again for each case. Build appends
        // to the vectors; without the clears, indexes 0 to 6 would still name the buses of the
        // first case.
        SetUp();
        buses.clear();
        base.clear();
        points.clear();
        schoolPoints.clear();
        DataStorage::current_mode = c.mode;
        DataStorage::bonus_level = c.bonus;
        DataStorage::current_level = c.level;
        DataStorage::current_vehicle = c.vehicle;
        Build();

        EXPECT_EQ(ActiveCount(), 1);
        GameObject* placed = buses[c.placed];
        EXPECT_TRUE(placed->activeSelf());
        EXPECT_EQ(map->target.get(), placed);
        if (c.point >= 0) {
            EXPECT_TRUE(PlacedAt(placed, c.schoolPoint ? schoolPoints[c.point] : points[c.point]));
        } else {
            // All twelve points are searched though ten are allowed, so a bus on point 10 or 11
            // fails with its index shown instead of looking like a bus on no point.
            int at = -1;
            for (int n = 0; n < 12; ++n)
                if (PlacedAt(placed, points[n])) at = n;
            EXPECT_GE(at, 0);
            EXPECT_LT(at, 10);
        }
    }
}

TEST_F(VehicleSetupTest, TheChosenVehicleStartsRaisedByItsUpgradeLevelExceptTheStarterBus) {
    struct Case {
        const char* name;
        int vehicle, upgrades, bonus;
        float raisedSteps;
    };
    const Case cases[] = {
        {"vehicle 2, level 3", 2, 3, -1, 3.0f},
        {"starter bus, level 3", 0, 3, -1, 0.0f},
        {"vehicle 5, no upgrade", 5, 0, -1, 0.0f},
        {"bonus level with vehicle 3, level 2", 3, 2, 0, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        buses.clear();
        base.clear();
        points.clear();
        schoolPoints.clear();
        DataStorage::current_vehicle = c.vehicle;
        DataStorage::UpgradeVersion(c.upgrades);
        DataStorage::bonus_level = c.bonus;
        DataStorage::current_level = c.bonus == -1 ? 0 : -1;
        Build();
        // In the bonus case the raise still goes to the chosen vehicle 3, two steps or 30 more
        // forward, although the school bus is the one brought out.
        ExpectRaisedBy(c.vehicle, c.raisedSteps);
        // The school bus of a bonus level keeps its own limits.
        ExpectRaisedBy(6, 0.0f);
    }
}

TEST_F(VehicleSetupTest, UpgradeBuysTheLastStepRaisesAgainAndHidesTheButton) {
    DataStorage::current_vehicle = 2;
    DataStorage::UpgradeVersion(3);
    Build();
    GameObject* button = GameObject::Create("UpgradeButton");
    auto* label = GameObject::Create("Label", &button->transform())->AddComponent<platform::Text>();

    // The button is all that Upgrade receives, so the label it rewrites has to lie beneath it.
    manager->Upgrade(button);
    EXPECT_EQ(DataStorage::UpgradeVersion(), 4);
    EXPECT_EQ(label->text, "Upgrade V4");
    EXPECT_FALSE(button->activeSelf());
    // Three steps at scene start, then the whole level of four again on top.
    ExpectRaisedBy(2, 3.0f + 4.0f);
}

TEST_F(VehicleSetupTest, UpgradeWithStepsLeftKeepsTheButtonAndUpgradesEvenTheStarterBus) {
    DataStorage::current_vehicle = 0;
    DataStorage::UpgradeVersion(1);
    Build();
    GameObject* button = GameObject::Create("UpgradeButton");
    auto* label = GameObject::Create("Label", &button->transform())->AddComponent<platform::Text>();

    manager->Upgrade(button);
    EXPECT_EQ(DataStorage::UpgradeVersion(), 2);
    EXPECT_EQ(label->text, "Upgrade V2");
    EXPECT_TRUE(button->activeSelf());
    // The starter bus got nothing at scene start, so both steps come from this purchase: level 2
    // applied whole, 30 more forward.
    ExpectRaisedBy(0, 2.0f);
}

TEST_F(VehicleSetupTest, TheBroughtOutVehicleTakesItsGearSettings) {
    DataStorage::current_vehicle = 2;
    Build();
    const auto* vc = buses[2]->GetComponent<VehicleController>();
    EXPECT_EQ(vc->targetSpeedForGear, (std::vector<float>{12.0f, 24.0f}));
    EXPECT_FLOAT_EQ(vc->gearShiftingForwardDelay, 0.5f);
    EXPECT_FLOAT_EQ(vc->gearShiftingReverseDelay, 2.0f);
    // Build gives the config no clips, so the list is expected to be empty.
    EXPECT_TRUE(vc->gearShiftingClips.empty());
}

}  // namespace
}  // namespace game
