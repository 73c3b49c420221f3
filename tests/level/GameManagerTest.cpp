/*
 * Exercises the level controller from the opening of a level to its end: which roots and controls
 * it shows, how the engine toggle drives clock, handbrake, map and sound, and what the panels and
 * named button presses do. A test writes the DataStorage run fields, builds the level, then acts
 * through ToggleEngine, ActivePanel or ControlsHandling. Results are read back from object
 * activity, the clock flag and DataStorage. Table-driven tests call SetUp and Build again for each
 * row, so a row must write its storage values between those two calls.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "LevelFixture.h"
#include "platform/analytics/Analytics.h"

using namespace platform;

namespace game {
namespace {

class GameManagerTest : public LevelFixture {};

TEST_F(GameManagerTest, CareerLevelOpensWithEngineOffAndReportsItsStart) {
    DataStorage::current_level = 3;
    // These three are leftovers of an earlier run; they differ from the values expected after
    // Build, so the checks below prove that opening a level resets them.
    DataStorage::count_stop = 4;
    DataStorage::current_level_cash = 700;
    DataStorage::level_complete = true;
    Build();

    EXPECT_EQ(GameManager::instance.get(), gm);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(gm->levels[i]->activeSelf(), i == 3) << "level root " << i;
    for (auto& b : gm->bonus_level) EXPECT_FALSE(b->activeSelf());
    EXPECT_TRUE(Child(gm->generic_controls, 0)->activeSelf());
    EXPECT_EQ(DataStorage::count_stop, 0);
    EXPECT_EQ(DataStorage::current_level_cash, 0);
    EXPECT_FALSE(DataStorage::level_complete);

    EXPECT_FALSE(gm->generic_controls->activeSelf());
    EXPECT_FALSE(gm->vehicle_controls->activeSelf());
    EXPECT_TRUE(engineButton->activeSelf());
    EXPECT_FALSE(Child(gm->engine_start, 0)->activeSelf());
    EXPECT_FALSE(minimapCanvas->enabled());
    EXPECT_FALSE(ClockRunning());
    // With the engine off the handbrake is fully applied, and ToggleEngine releases it.
    EXPECT_EQ(vehicle->handbrakeInput, 1.0f);
    EXPECT_TRUE(gm->careerModeObjects[0]->activeSelf());
    EXPECT_FALSE(gm->freeModeObjects[0]->activeSelf());

    const auto& sent = Analytics::Events();
    // The order matters as well as the count: mode first, then bonus level, then career level,
    // with -1 standing for the kind of level not being played.
    ASSERT_EQ(sent.size(), 3u);
    const std::pair<const char*, const char*> parts[] = {
        {"Mode:", "0"}, {"BonusLevel:", "-1"}, {"CareerLevel:", "3"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sent[i].kind, AnalyticsEvent::Kind::Progression);
        EXPECT_EQ(sent[i].status, ProgressionStatus::Start);
        EXPECT_EQ(sent[i].part1, parts[i].first);
        EXPECT_EQ(sent[i].part2, parts[i].second);
    }
}

TEST_F(GameManagerTest, BonusLevelShowsItsRootAndHidesNormalObjects) {
    DataStorage::current_level = -1;
    DataStorage::bonus_level = 1;
    Build();

    for (auto& l : gm->levels) EXPECT_FALSE(l->activeSelf());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(gm->bonus_level[i]->activeSelf(), i == 1);
    EXPECT_FALSE(Child(gm->generic_controls, 0)->activeSelf());
    for (auto& g : gm->normalLevelObjects) EXPECT_FALSE(g->activeSelf());
    EXPECT_EQ(Analytics::Events()[1].part2, "1");
    EXPECT_EQ(Analytics::Events()[2].part2, "-1");

    // Outside-view controls and the engine button are left as they are in bonus levels.
    engineButton->SetActive(false);
    gm->ToggleEngine();
    // A few frames pass with the bus standing still, the condition under which a career level
    // would show the button again; here it must stay hidden.
    Step(0.2f);
    EXPECT_FALSE(engineButton->activeSelf());
    for (auto& c : gm->controls) EXPECT_TRUE(c->activeSelf());
    gm->ToggleEngine();
    for (auto& c : gm->controls) EXPECT_TRUE(c->activeSelf());
}

TEST_F(GameManagerTest, FreeModePlayUsesUpAVideoUnlockButNotTheLastingOne) {
    struct Case {
        bool lasting;
        bool stillAvailable;
    };
    for (Case c : {Case{false, false}, Case{true, true}}) {
        // Storage is written after SetUp and before Build, because it is the opening of the level
        // that uses up the video unlock.
        SetUp();
        DataStorage::current_mode = 1;
        DataStorage::bonus_level = -1;
        DataStorage::FreeMode(c.lasting);
        DataStorage::HasFreeMode(true);
        Build();
        // The two rows differ in the lasting unlock: without it the temporary one is gone after
        // Build, with it the temporary one is kept.
        EXPECT_EQ(DataStorage::HasFreeMode(), c.stillAvailable) << "lasting unlock " << c.lasting;
        EXPECT_FALSE(gm->careerModeObjects[0]->activeSelf());
        EXPECT_TRUE(gm->freeModeObjects[0]->activeSelf());
        for (auto& l : gm->levels) EXPECT_FALSE(l->activeSelf());
    }
}

TEST_F(GameManagerTest, EngineToggleSwitchesControlsMapClockAndButtonLook) {
    Build();
    gm->ToggleEngine();

    EXPECT_TRUE(gm->hasEngineStarted);
    EXPECT_TRUE(Child(gm->engine_start, 0)->activeSelf());
    EXPECT_TRUE(gm->generic_controls->activeSelf());
    EXPECT_TRUE(gm->vehicle_controls->activeSelf());
    for (auto& c : gm->controls) EXPECT_TRUE(c->activeSelf());
    EXPECT_EQ(vehicle->handbrakeInput, 0.0f);
    EXPECT_TRUE(minimapCanvas->enabled());
    EXPECT_TRUE(ClockRunning());
    EXPECT_FALSE(engineButton->GetComponent<Animation>()->enabled());
    const Color look = engineButton->GetComponent<Image>()->color;
    // The fixture creates the image with alpha 0.4, so this shows that the toggle makes the button
    // opaque and keeps its red, green and blue.
    EXPECT_EQ(look, Color(0.2f, 0.9f, 0.3f, 1.0f));

    gm->ToggleEngine();
    EXPECT_FALSE(Child(gm->engine_start, 0)->activeSelf());
    EXPECT_FALSE(gm->vehicle_controls->activeSelf());
    EXPECT_EQ(vehicle->handbrakeInput, 1.0f);
    EXPECT_FALSE(minimapCanvas->enabled());
    EXPECT_FALSE(ClockRunning());
}

TEST_F(GameManagerTest, VehicleAudioFollowsTheEngineStateWhenEachWaitEnds) {
    Build();
    engineSound->setEnabled(false);
    gm->ToggleEngine();
    // The sound comes on about 3 s after the engine starts: still off at 2.9 s, on at 3.1 s.
    Step(2.9f);
    EXPECT_FALSE(engineSound->enabled());
    Step(0.2f);
    EXPECT_TRUE(engineSound->enabled());

    // On, then off a second later: the short wait of the second toggle wins and the first changes nothing.
    gm->ToggleEngine();
    // The off toggle just before starts a wait of about half a second, but the engine is on again
    // when it ends, so the sound isn't cut.
    gm->ToggleEngine();
    Step(1.0f);
    gm->ToggleEngine();
    // Switching off has the short wait: 0.4 s after the toggle the sound is still on, and at 0.6 s
    // it is off.
    Step(0.4f);
    EXPECT_TRUE(engineSound->enabled());
    Step(0.2f);
    EXPECT_FALSE(engineSound->enabled());
    Step(2.0f);  // past the first toggle's 3 s
    EXPECT_FALSE(engineSound->enabled());
}

TEST_F(GameManagerTest, EngineButtonShowsOnlyWhileTheBusStandsAndNobodyBoards) {
    Build();
    gm->ToggleEngine();
    vehicle->body()->setVelocity(bus->transform().forward() * 6.0f);
    Step(kFrame);
    EXPECT_FALSE(engineButton->activeSelf());

    vehicle->body()->setVelocity({});
    // The brake keeps the bus from rolling during the half second, so the speed can be required to
    // be 0 before the button is checked.
    vehicle->handbrakeInput = 1.0f;
    Step(0.5f);
    ASSERT_EQ(control->getVehicleSpeed(), 0);
    EXPECT_TRUE(engineButton->activeSelf());

    // The bus is still at rest here, so the flag alone has to hide the button.
    gm->isPickDropTime = true;
    Step(kFrame);
    EXPECT_FALSE(engineButton->activeSelf());
}

// One row of the level-end table. Rows are filled by position, so the field order must match them.
// The first six numbers are the input, where storedLevel is the highest level reached and panel is
// the argument of ActivePanel; the rest is the expected outcome. shownPanel is separate from panel
// because completing level 9 asks for panel 3 but shows panel 4.
struct PanelCase {
    const char* what;
    int mode, level, bonus, storedLevel, rating, panel;
    int levelAfter;
    bool freeModeAfter;
    int shownPanel;
    bool ratingPrompt;
};

// Progress moves only when a career level is completed that equals the stored one: level 4 with 4
// stored gives 5, while level 4 with 5 stored leaves 5. Level 9 is the last, so its completion
// keeps 9 and unlocks free mode instead.
TEST_F(GameManagerTest, LevelEndPanelsAdvanceProgressOnlyForTheHighestCareerLevel) {
    const PanelCase cases[] = {
        {"highest level completed", 0, 4, -1, 4, 0, 3, 5, false, 3, false},
        {"earlier level completed", 0, 4, -1, 5, 0, 3, 5, false, 3, false},
        {"last level completed", 0, 9, -1, 9, 0, 3, 9, true, 4, false},
        {"career complete shown directly", 0, 5, -1, 5, 0, 4, 5, false, 4, false},
        {"failure at level 2 asks for a rating", 0, 2, -1, 2, 0, 2, 2, false, 2, true},
        {"completion at level 6 after rating", 0, 6, -1, 6, 1, 3, 7, false, 3, false},
        {"bonus level never asks nor advances", 0, -1, 0, 0, 0, 3, 0, false, 3, false},
        {"free mode never advances", 1, 4, -1, 4, 0, 3, 4, false, 3, false},
    };
    for (const PanelCase& c : cases) {
        SetUp();
        DataStorage::current_mode = c.mode;
        DataStorage::current_level = c.level;
        DataStorage::bonus_level = c.bonus;
        DataStorage::Level(c.storedLevel);
        DataStorage::Rating(c.rating);
        Build();
        // The clock has to be running first, or finding it stopped after the panel opens would
        // prove nothing.
        gm->ToggleEngine();
        Step(0.1f);

        gm->ActivePanel(c.panel);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DataStorage::Level(), c.levelAfter);
        EXPECT_EQ(DataStorage::FreeMode(), c.freeModeAfter);
        // The end panels exclude one another, so each of the three is compared, not just the
        // expected one.
        for (int p = 2; p <= 4; ++p) EXPECT_EQ(PanelShown(p), p == c.shownPanel) << "panel " << p;
        EXPECT_EQ(PanelShown(5), c.ratingPrompt);
        EXPECT_FALSE(ClockRunning());
        // This is read before another frame runs, so it is the value ActivePanel itself leaves;
        // the next test finds the brake on after more frames.
        EXPECT_EQ(vehicle->handbrakeInput, 0.0f);
    }
}

// Each row opens two end panels in turn. The first one settles payment and progress: a failure
// followed by a completion still leaves level 4, and a completion followed by a failure keeps
// level 5. The career panel is the one that may replace an earlier panel.
TEST_F(GameManagerTest, AnEndedLevelIsPaidOnceAndNeverPlaysOn) {
    struct EndCase {
        const char* what;
        std::vector<int> panels;
        int shown;
        int levelAfter;
    };
    const EndCase cases[] = {
        {"a second failure", {2, 2}, 2, 4},
        {"a failure after the completion", {3, 2}, 3, 5},
        {"a completion after the failure", {2, 3}, 2, 4},
        {"the career panel after the completion", {3, 4}, 4, 5},
    };
    for (const EndCase& c : cases) {
        SetUp();
        DataStorage::current_level = 4;
        DataStorage::Level(4);
        DataStorage::Cash(1000);
        Build();
        gm->ToggleEngine();
        Step(0.1f);
        // The cash is set after Build, since opening a level sets it back to 0.
        DataStorage::current_level_cash = 300;
        DataStorage::level_complete = c.panels.front() == 3;
        gm->ActivePanel(c.panels.front());
        // The balance after the first panel is the reference; later presses, frames and panels
        // must not change it.
        const int paid = DataStorage::Cash();
        for (std::size_t k = 1; k < c.panels.size(); ++k) {
            // These presses would restart or continue a paused level, so they are tried between
            // the two panels to show that an ended level can't be revived.
            for (const char* press : {"Ok", "Resume", "Music"}) gm->ControlsHandling(press);
            Step(1.0f);
            gm->ActivePanel(c.panels[k]);
        }
        Step(1.0f);
        SCOPED_TRACE(c.what);
        EXPECT_GT(paid, 1000);
        EXPECT_EQ(DataStorage::Cash(), paid);
        EXPECT_EQ(DataStorage::Level(), c.levelAfter);
        EXPECT_TRUE(PanelShown(c.shown));
        EXPECT_TRUE(gm->LevelEnded());
        EXPECT_FALSE(ClockRunning());
        EXPECT_EQ(vehicle->handbrakeInput, 1.0f);
    }
}

// A button press by name, and what must hold after the whole sequence.
struct DispatchCase {
    const char* what;
    std::vector<std::string> presses;
    // Optional preparation, run once the level is built and the engine is on but before the first
    // press; null when the row needs none.
    std::function<void(LevelFixture&)> before;
    std::function<void(GameManagerTest&)> check;
};

TEST_F(GameManagerTest, DispatcherTable) {
    const DispatchCase cases[] = {
        {"Pause stops the clock and shows the pause panel",
         {"Pause"},
         nullptr,
         [](GameManagerTest& t) {
             EXPECT_TRUE(t.PanelShown(0));
             EXPECT_FALSE(t.ClockRunning());
         }},
        {"a steering choice keeps the game paused and is stored",
         {"Pause", "1"},
         nullptr,
         [](GameManagerTest& t) {
             EXPECT_TRUE(t.PanelShown(0));
             EXPECT_FALSE(t.ClockRunning());
             EXPECT_EQ(DataStorage::SteeringSelection(), 1);
             EXPECT_EQ(t.control->input_choice, 1);
             // Of the controls at positions 1 to 5 just one is active for each check, and choice 1
             // selects position 4.
             for (int i = 1; i <= 5; ++i) EXPECT_EQ(t.Child(t.gm->vehicle_controls, i)->activeSelf(), i == 4);
         }},
        {"Resume hides the pause panel and runs the clock",
         {"Pause", "Resume"},
         nullptr,
         [](GameManagerTest& t) {
             EXPECT_FALSE(t.PanelShown(0));
             EXPECT_TRUE(t.ClockRunning());
         }},
        {"Music once shows its slider and resumes play",
         {"Pause", "Music"},
         nullptr,
         [](GameManagerTest& t) {
             EXPECT_TRUE(t.gm->music_sound_slider[0]->activeSelf());
             EXPECT_FALSE(t.gm->music_sound_slider[1]->activeSelf());
             EXPECT_TRUE(t.ClockRunning());
             // The slider press runs the clock again without closing the pause panel, unlike
             // Resume.
             EXPECT_TRUE(t.PanelShown(0));
         }},
        {"Music twice hides it again",
         {"Music", "Music"},
         nullptr,
         [](GameManagerTest& t) {
             EXPECT_FALSE(t.gm->music_sound_slider[0]->activeSelf());
             // The second press clears the flag the first one set, so the pair works as a toggle.
             EXPECT_FALSE(t.gm->music_slider_check);
         }},
        {"Sound toggles the sound slider",
         {"Sound"},
         nullptr,
         [](GameManagerTest& t) { EXPECT_TRUE(t.gm->music_sound_slider[1]->activeSelf()); }},
        {"Rate stores the rating and hides the prompt",
         {"Rate"},
         [](LevelFixture& f) { f.Panel(5)->SetActive(true); },
         [](GameManagerTest& t) {
             EXPECT_EQ(DataStorage::Rating(), 1);
             EXPECT_FALSE(t.PanelShown(5));
         }},
        {"Dismiss only hides the prompt",
         {"Dismiss"},
         [](LevelFixture& f) { f.Panel(5)->SetActive(true); },
         [](GameManagerTest& t) {
             EXPECT_EQ(DataStorage::Rating(), 0);
             EXPECT_FALSE(t.PanelShown(5));
         }},
        {"declining the offer fails the level",
         {"CancelVideo"},
         [](LevelFixture& f) { f.gm->RewardedPanel(0); },
         [](GameManagerTest& t) {
             EXPECT_FALSE(t.PanelShown(1));
             // Declining leads straight from the offer to the failed panel.
             EXPECT_TRUE(t.PanelShown(2));
         }},
        {"Ok closes the failure notice; the failed level stays failed",
         {"Ok"},
         [](LevelFixture& f) {
             Make("Frame", f.Panel(2));
             Make("Title", f.Panel(2));
             Make("Results", f.Panel(2));
             Make("Notice", f.Panel(2));
             f.gm->ActivePanel(2);
         },
         [](GameManagerTest& t) {
             EXPECT_TRUE(t.PanelShown(2));
             // Ok hides the child at position 3 and leaves its neighbour and the panel itself
             // open.
             EXPECT_FALSE(t.Child(t.Panel(2), 3)->activeSelf());
             EXPECT_TRUE(t.Child(t.Panel(2), 2)->activeSelf());
             EXPECT_FALSE(t.ClockRunning());
         }},
        {"an unknown name only resumes",
         {"Pause", "pause"},
         nullptr,
         [](GameManagerTest& t) {
             // Names are matched with their case, so the lower-case word isn't Pause: the clock
             // restarts, but the panel opened before it stays.
             EXPECT_TRUE(t.PanelShown(0));
             EXPECT_TRUE(t.ClockRunning());
         }},
    };
    for (const DispatchCase& c : cases) {
        SetUp();
        Build();
        // The engine is started so that the clock runs before the presses, which lets a row tell
        // stopping from never having started.
        gm->ToggleEngine();
        if (c.before) c.before(*this);
        for (const std::string& name : c.presses) gm->ControlsHandling(name);
        SCOPED_TRACE(c.what);
        c.check(*this);
    }
}

// Every scene gets a builder that only notes its index, so a press can be judged by which scene
// was built. With gameplay at index 6, Restart loads 6, Next loads 4 and Home loads 1.
TEST_F(GameManagerTest, HomeNextAndRestartLoadScenesRelativeToTheGameplayScene) {
    std::vector<int> built;
    for (int i = 0; i < SceneManager::sceneCountInBuildSettings(); ++i)
        SceneManager::SetBuilder(i, [&built, i, this] {
            built.push_back(i);
            // CreateLevel is used in place of Build because Build also runs a frame, and here the
            // frames are run by the test.
            if (i == 6) CreateLevel();
        });
    const std::pair<const char*, int> presses[] = {{"Restart", 6}, {"Next", 4}, {"Home", 1}};
    for (auto [name, expected] : presses) {
        // Each press leaves another scene loaded, so every round goes back to gameplay first.
        SceneManager::LoadSceneImmediate(6);
        Engine::Tick(kFrame);
        // Forgets the load just made for preparation, so that the single entry expected below
        // comes from the press.
        built.clear();
        ASSERT_TRUE(GameManager::instance);
        GameManager::instance->ControlsHandling(name);
        Engine::Tick(kFrame);
        ASSERT_EQ(built.size(), 1u) << name;
        EXPECT_EQ(built.front(), expected) << name;
    }
}

}  // namespace
}  // namespace game
