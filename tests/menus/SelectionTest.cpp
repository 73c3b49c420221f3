/*
 * Drives the mode, vehicle and level selection screens by tapping named widgets, then checks the
 * labels, the stored keys, the DataStorage fields and the scene number. Here scene 2 is the mode
 * choice, 3 the vehicles, 4 the level tiles and 5 what follows Select. A test writes its progress
 * or cash to the store first and then opens the scene, or steps to another bus, so that the screen
 * shows the new values. Where a video is needed, AdvertsReady comes before the scene is opened
 * again, and two frames run after CompleteVideo before the reward is checked.
 */
#include "MenuFixture.h"
#include "data/DataStorage.h"
#include "menus/LevelSelection.h"
#include "menus/ModeSelection.h"
#include "menus/VehicleSelection.h"
#include "platform/analytics/Analytics.h"

namespace game {
namespace {

using platform::Button;
using platform::GameObject;

class SelectionTest : public MenuTest {
protected:
    // A missing button also gives false, so an EXPECT_FALSE on this does not prove that the button
    // exists.
    static bool Interactable(const std::string& name) {
        Button* b = Widget<Button>(name);
        return b && b->interactable;
    }
    // A missing text gives "", which fails a comparison with a real label instead of crashing on
    // null.
    static std::string TextOf(const std::string& name) {
        auto* t = Widget<platform::Text>(name);
        return t ? t->text : "";
    }
};

TEST_F(SelectionTest, FreeModeIsLockedUntilAVideoOpensItForOnePlay) {
    Open(2);
    EXPECT_TRUE(Shown("Lock"));
    EXPECT_FALSE(Interactable("Free"));
    EXPECT_EQ(TextOf("FreeText"), "The whole city, no clock.\nOpens after career level 10.");
    ASSERT_TRUE(Tap("FreeLocked"));
    EXPECT_TRUE(Shown("FreeModeLocked"));
    AdvertsReady();
    Open(2);
    ASSERT_TRUE(Tap("FreeLocked"));
    ASSERT_TRUE(Tap("WatchFree"));
    Adverts().CompleteVideo();
    Frame(2);
    EXPECT_FALSE(Shown("Lock"));
    EXPECT_FALSE(Shown("FreeModeLocked"));  // the notice closes with the reward
    EXPECT_EQ(TextOf("FreeText"), "The whole city, no clock.\nOpen for one drive.");
    ASSERT_TRUE(Tap("Free"));
    EXPECT_EQ(DataStorage::current_mode, 1);
    // -1 means that no bonus level is chosen; the first bonus level is 0.
    EXPECT_EQ(DataStorage::bonus_level, -1);
    EXPECT_TRUE(Shown("LoadingImage"));
    Frame(10);
    EXPECT_EQ(Scene(), 3);
    // Finished career opens it on every visit.
    DataStorage::HasFreeMode(false);
    // The stored FreeMode key alone has to open the mode here, and the label tells the two cases
    // apart: "Open for good." against "Open for one drive."
    Store().SetInt("FreeMode", 1);
    Open(2);
    EXPECT_FALSE(Shown("Lock"));
    EXPECT_EQ(TextOf("FreeText"), "The whole city, no clock.\nOpen for good.");
}

TEST_F(SelectionTest, LevelTilesFollowTheStoredProgress) {
    struct Case {
        int stored;
        // Slots count career and bonus tiles together, so a slot runs ahead of the career index
        // once a bonus tile has been passed. Stored 3 selects slot 4 because Bonus1 takes slot 3,
        // and index 9 lands on slot 12 with three bonus tiles before it.
        int selectedSlot;
        const char* tile;
        bool playable;
        const char* expectedStatusOfLevel2;
    };
    // Stored 2 and 3 stand on either side of the point where Bonus1 opens; 57 is beyond the last
    // career level and must still select Level10.
    const Case cases[] = {{0, 0, "Level1", true, "tile_next"},
                          {2, 2, "Bonus1", false, "tile_open"},
                          {3, 4, "Bonus1", true, "tile_open"},
                          {57, 12, "Level10", true, "tile_open"}};
    for (const Case& c : cases) {
        Store().SetInt("Level", c.stored);
        Open(4);
        auto* screen = platform::FindObjectOfType<LevelSelection>();
        EXPECT_EQ(screen->selectedSlot(), c.selectedSlot) << c.stored;
        EXPECT_EQ(screen->levels[1]->transform().GetChild(0)->gameObject()->GetComponent<platform::Image>()->sprite,
                  c.expectedStatusOfLevel2)
            << c.stored;
        // In the first and last case the tile is already the selected one, so Select is checked
        // without a tap. Bonus1 is never preselected and has to be tapped.
        if (screen->selectedSlot() != c.selectedSlot || std::string(c.tile) == "Bonus1") Tap(c.tile);
        EXPECT_EQ(Interactable("Select"), c.playable) << c.stored;
    }
    // The stored 57 was read as 9, not written back.
    EXPECT_EQ(Store().GetInt("Level"), 57);
}

TEST_F(SelectionTest, ALockedLevelIsRefusedAndItsLockExplains) {
    Store().SetInt("Level", 2);
    Open(4);
    ASSERT_TRUE(Tap("Level6"));
    EXPECT_FALSE(Interactable("Select"));
    // The result is left unchecked on purpose: what counts is that the scene stays at 4 a frame
    // later.
    Tap("Select");
    Frame();
    EXPECT_EQ(Scene(), 4);
    ASSERT_TRUE(Tap("Lock"));
    EXPECT_TRUE(Shown("LockedNotice"));
    EXPECT_EQ(TextOf("LockedText"), "This level is locked.\nFinish career level 5 to open it.");
    ASSERT_TRUE(Tap("Ok"));
    // A bonus tile names the career level that opens it.
    ASSERT_TRUE(Tap("Bonus2"));
    ASSERT_TRUE(Tap("Lock"));
    EXPECT_EQ(TextOf("LockedText"), "This bonus level is locked.\nFinish career level 6 to open it.");
    ASSERT_TRUE(Tap("Ok"));
    // The next level offers the video; with adverts up it unlocks exactly one level.
    ASSERT_TRUE(Tap("Level4"));
    // With 2 stored, Level4 (index 3) is the first locked level, so its lock leads to the offer
    // and not to the plain notice that Level6 gave.
    ASSERT_TRUE(Tap("Lock"));
    ASSERT_TRUE(Shown("UnlockOffer"));
    AdvertsReady();
    Open(4);
    ASSERT_TRUE(Tap("Level4"));
    ASSERT_TRUE(Tap("Lock"));
    ASSERT_TRUE(Tap("Watch"));
    Adverts().CompleteVideo();
    Frame(2);
    // A second completion event with no new video must not pay again: Level goes from 2 to 3 and
    // stays there.
    platform::Ads::rewardedVideoCompleted().Invoke();
    EXPECT_EQ(Store().GetInt("Level"), 3);
    EXPECT_FALSE(Shown("UnlockOffer"));
    EXPECT_EQ(platform::FindObjectOfType<LevelSelection>()->selectedSlot(), 4);
    EXPECT_TRUE(Interactable("Select"));
    EXPECT_EQ(Scene(), 4);
}

// Career and bonus choices exclude each other: picking Bonus2 sets bonus_level to 1 and
// current_level to -1. Both are still reported, so an event with Level_-1 is expected and not a
// mistake.
TEST_F(SelectionTest, SelectHandsTheBonusLevelOnAndReportsBoth) {
    Store().SetInt("Level", 9);
    Open(4);
    ASSERT_TRUE(Tap("Bonus2"));
    ASSERT_TRUE(Tap("Select"));
    EXPECT_EQ(DataStorage::current_level, -1);
    EXPECT_EQ(DataStorage::bonus_level, 1);
    EXPECT_EQ(Scene(), 5);
    std::vector<std::string> names;
    for (const auto& e : platform::Analytics::Local()->events()) names.push_back(e.name);
    EXPECT_NE(std::find(names.begin(), names.end(), "UI_Navigation:Level_Selection_Screen:Level_-1_BtnClick"),
              names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "UI_Navigation:Level_Selection_Screen:BonusLevel_1_BtnClick"),
              names.end());
}

TEST_F(SelectionTest, BuyingNeedsTheCashAndLeavesTheRest) {
    Open(3);
    const int price = Content()->vehicles.figures.vehicles[1].price;
    // One short of the price is the closest refusal, and it makes the missing amount exactly $1.
    // The cash is written after the scene has opened, so the tap on Next has to pick it up.
    Store().SetInt("Cash", price - 1);
    ASSERT_TRUE(Tap("Next"));
    EXPECT_TRUE(Shown("VehicleLock"));
    EXPECT_EQ(TextOf("Price"), std::to_string(price));
    EXPECT_FALSE(Shown("Buy"));
    EXPECT_FALSE(Shown("Play"));
    EXPECT_EQ(TextOf("CashMissing"), "$1 MORE NEEDED");
    EXPECT_FALSE(Shown("Upgrade"));  // not offered for a bus the player does not own
    // A buy that comes anyway changes nothing.
    platform::FindObjectOfType<VehicleSelection>()->Buy();
    EXPECT_EQ(Store().GetInt("Cash"), price - 1);
    EXPECT_FALSE(Store().HasKey("Bus 1"));
    Store().SetInt("Cash", price + 300);
    // Going away and back shows bus 1 again with the new cash, which brings up the Buy button.
    ASSERT_TRUE(Tap("Previous"));
    ASSERT_TRUE(Tap("Next"));
    ASSERT_TRUE(Tap("Buy"));
    EXPECT_EQ(Store().GetInt("Cash"), 300);
    EXPECT_EQ(Store().GetInt("Bus 1"), 1);
    EXPECT_EQ(TextOf("Price"), "0");
    EXPECT_TRUE(Shown("Play"));
    EXPECT_TRUE(Shown("Upgrade"));
    // Next wraps round the six buses.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(Tap("Next"));
    // From bus 1, five steps go 2, 3, 4, 5, 0; one step back from 0 must then give 5.
    EXPECT_EQ(platform::FindObjectOfType<VehicleSelection>()->currentIndex(), 0);
    ASSERT_TRUE(Tap("Previous"));
    EXPECT_EQ(platform::FindObjectOfType<VehicleSelection>()->currentIndex(), 5);
}

TEST_F(SelectionTest, EachUpgradeStepCostsItsPriceUntilTheLast) {
    const std::vector<int> costs = Content()->vehicles.figures.upgradeCosts;
    int total = 0;
    for (int c : costs) total += c;
    // The extra 42 must be left over at the end, so a step that takes too much or too little shows
    // up in the cash.
    Store().SetInt("Cash", total + 42);
    Open(3);
    int left = total + 42;
    for (std::size_t step = 0; step < costs.size(); ++step) {
        ASSERT_TRUE(Tap("Upgrade")) << step;
        EXPECT_EQ(TextOf("UpgradePanelText"), "THIS VEHICLE UPGRADE COSTS $" + std::to_string(costs[step]));
        ASSERT_TRUE(Tap("DoUpgrade")) << step;
        left -= costs[step];
        EXPECT_EQ(Store().GetInt("Cash"), left) << step;
        // The key ends in the bus index and holds the number of steps bought, hence step + 1 after
        // each purchase.
        EXPECT_EQ(Store().GetInt("UpgradeVersion0"), static_cast<int>(step) + 1);
        EXPECT_FALSE(Shown("UpgradePanel"));
    }
    EXPECT_FALSE(Shown("Upgrade"));
    Frame();
    EXPECT_FALSE(Shown("PropertySlider0"));
    // Another bus keeps its own step; without the cash the other panel offers the video.
    ASSERT_TRUE(Tap("Next"));
    // Ownership is written straight to the store, without a purchase, so the bus has to be left
    // and shown again before Upgrade is offered.
    Store().SetInt("Bus 1", 1);
    Store().SetInt("Cash", 10);
    ASSERT_TRUE(Tap("Previous"));
    ASSERT_TRUE(Tap("Next"));
    EXPECT_EQ(Store().GetInt("UpgradeVersion1"), 0);
    ASSERT_TRUE(Tap("Upgrade"));
    EXPECT_TRUE(Shown("NotEnoughCashPanel"));
    AdvertsReady();
    Open(3);
    ASSERT_TRUE(Adverts().Close());  // the showroom opens with a house card
    ASSERT_TRUE(Tap("Next"));
    ASSERT_TRUE(Tap("Upgrade"));
    ASSERT_TRUE(Tap("WatchUpgradeCash"));
    Adverts().CompleteVideo();
    Frame(2);
    // The video adds 1000 to the 10 in hand. That covers the first step, so the upgrade panel
    // takes the place of the refusal.
    EXPECT_EQ(Store().GetInt("Cash"), 1010);
    EXPECT_FALSE(Shown("NotEnoughCashPanel"));
    EXPECT_TRUE(Shown("UpgradePanel"));
}

TEST_F(SelectionTest, ThePropertyBarsSettleOnTheUpgradedValue) {
    Store().SetInt("UpgradeVersion0", 2);
    Open(3);
    // The bars move towards their values over many frames, so a check straight after Open would
    // catch them on the way.
    Frame(400);
    auto* screen = platform::FindObjectOfType<VehicleSelection>();
    const auto& bus = Content()->vehicles.figures.vehicles[0];
    // Each step bought adds 0.1: with 2 stored the fill rests 0.2 above the bus's own
    // acceleration, while the slider rests 0.4 above it.
    EXPECT_NEAR(screen->properties[0]->fillAmount(), bus.acceleration + 0.1f * 2, 1e-3);
    EXPECT_NEAR(screen->propertySliders[0]->value(), bus.acceleration + 0.1f * 4, 1e-3);
    EXPECT_EQ(TextOf("PropertyUpgrade0"), "+2");
}

}  // namespace
}  // namespace game
