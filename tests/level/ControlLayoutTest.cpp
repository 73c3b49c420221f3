// The driving controls each choice lays out, on the level controller's own widgets: the steering schemes'
// children with the pause panel's choice buttons and their looks, the pedal schemes with their marks, and
// the outside-view controls around the cabin view and in bonus levels.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LevelFixture.h"

using namespace platform;

namespace game {
namespace {

class ControlLayoutTest : public LevelFixture {
protected:
    std::vector<bool> SteeringChildren() const {
        std::vector<bool> shown;
        for (int i = 1; i <= 5; ++i) shown.push_back(Child(gm->vehicle_controls, i)->activeSelf());
        return shown;
    }
    std::string Look(int button) const { return gm->pause_btns[button]->GetComponent<Image>()->sprite; }
};

TEST_F(ControlLayoutTest, EachSteeringChoiceShowsItsWidgetsAndMarksItsButton) {
    struct Case {
        const char* what;
        bool tilt, wheel;  // unlocked
        int choice;
        std::vector<bool> children;  // 1 to 5
        std::vector<bool> buttons;   // the choice buttons shown
    };
    const std::vector<Case> cases = {
        {"wheel unlocked, chosen", false, true, 2, {true, false, false, false, true}, {true, false, true}},
        {"buttons while tilt is locked",
         false,
         false,
         0,
         {true, true, true, false, false},
         {true, false, false}},
        // A stored choice is laid out even while its scheme is locked.
        {"tilt chosen while locked",
         false,
         false,
         1,
         {false, false, false, true, false},
         {true, false, false}},
        {"tilt unlocked, chosen", true, false, 1, {false, false, false, true, false}, {true, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        DataStorage::HasTilt(c.tilt);
        DataStorage::HasSteering(c.wheel);
        Build();
        gm->ControlsHandling(std::to_string(c.choice));
        EXPECT_EQ(DataStorage::SteeringSelection(), c.choice);
        EXPECT_EQ(control->input_choice, c.choice);
        EXPECT_EQ(SteeringChildren(), c.children);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Shown(gm->pause_btns[i]), c.buttons[i]) << "button " << i;
            EXPECT_EQ(Look(i), i == c.choice ? "choice_on" : "choice_off") << "button " << i;
        }
    }
}

TEST_F(ControlLayoutTest, ThePedalChoiceShowsTheLeverOrTheAutomaticMarkAndIsStored) {
    Build();
    gm->DrivingSwitch(1);
    EXPECT_EQ(DataStorage::DrivingSelection(), 1);
    EXPECT_EQ(control->gear_value, 1);  // the lever starts in drive
    EXPECT_TRUE(Child(gm->vehicle_controls, 6)->activeSelf());
    EXPECT_FALSE(Child(gm->vehicle_controls, 8)->activeSelf());
    EXPECT_FALSE(gm->driving_selection_arrow[0]->activeSelf());
    EXPECT_TRUE(gm->driving_selection_arrow[1]->activeSelf());
    gm->DrivingSwitch(0);
    EXPECT_EQ(DataStorage::DrivingSelection(), 0);
    EXPECT_FALSE(Child(gm->vehicle_controls, 6)->activeSelf());
    EXPECT_FALSE(Child(gm->vehicle_controls, 7)->activeSelf());
    EXPECT_TRUE(Child(gm->vehicle_controls, 8)->activeSelf());
    EXPECT_TRUE(gm->driving_selection_arrow[0]->activeSelf());
    EXPECT_FALSE(gm->driving_selection_arrow[1]->activeSelf());
}

TEST_F(ControlLayoutTest, OutsideViewControlsShowOnlyWithAnEngineStartOutsideTheCabinAndNeverInBonusLevels) {
    const auto shown = [this] { return gm->controls[0]->activeSelf() && gm->controls[1]->activeSelf(); };
    const auto hidden = [this] { return !gm->controls[0]->activeSelf() && !gm->controls[1]->activeSelf(); };
    Build();
    gm->isInnerView = true;
    gm->ToggleEngine();  // started in the cabin view
    EXPECT_TRUE(hidden());
    gm->isInnerView = false;  // back outside: nothing until the next engine start
    EXPECT_TRUE(hidden());
    gm->ToggleEngine();
    gm->ToggleEngine();
    EXPECT_TRUE(shown());

    SetUp();
    DataStorage::bonus_level = 1;
    DataStorage::current_level = -1;
    Build();
    gm->controls[0]->SetActive(true);
    gm->controls[1]->SetActive(false);
    gm->ToggleEngine();
    gm->ToggleEngine();
    EXPECT_TRUE(gm->controls[0]->activeSelf());
    EXPECT_FALSE(gm->controls[1]->activeSelf());
}

}  // namespace
}  // namespace game
