/*
 * Triggers XP and message pop-ups in a built level and checks that the stored XP, the HUD text and
 * the message objects agree. Build() sets XP back to 0, so starting values are set after it, and
 * the tests then advance simulated time with Step(). Gains wait in one queue and losses in
 * another, so a gain may change XP seconds after its call.
 */
#include <gtest/gtest.h>

#include "LevelFixture.h"

using namespace platform;

namespace game {
namespace {

class MessagePopUpTest : public LevelFixture {
public:
    bool Gain(int i) const { return popups->positive_points_msg[i]->activeSelf(); }
    bool Loss(int i) const { return popups->negative_points_msg[i]->activeSelf(); }
};

TEST_F(MessagePopUpTest, SecondGainWaitsForTheFirstToLeave) {
    Build();
    popups->XPAdd(1, 20);
    EXPECT_EQ(DataStorage::ExperiencePoints(), 20);
    EXPECT_EQ(xpText->text, "20");
    EXPECT_TRUE(Gain(0));
    EXPECT_TRUE(Gain(1));
    EXPECT_TRUE(popups->positive_points_msg[1]->GetComponent<Animation>()->isPlaying());

    const double first = Time::timeAsDouble();
    Step(1.0f);
    popups->XPAdd(2, 40);
    EXPECT_EQ(DataStorage::ExperiencePoints(), 20);
    EXPECT_FALSE(Gain(2));
    while (DataStorage::ExperiencePoints() == 20 && Time::timeAsDouble() - first < 10.0) Step(kFrame);
    const double shownAfter = Time::timeAsDouble() - first;
    // The second gain may land only after the first has had its 3 s; the 1e-4 absorbs rounding in
    // the summed frame times.
    EXPECT_GE(shownAfter, 3.0 - 1e-4);
    EXPECT_LE(shownAfter, 3.5 + 1e-4);
    EXPECT_EQ(DataStorage::ExperiencePoints(), 60);
    EXPECT_TRUE(Gain(2));
}

TEST_F(MessagePopUpTest, GainsAndLossesHaveSeparateQueuesAndXPNeverGoesBelowZero) {
    Build();
    DataStorage::ExperiencePoints(100);
    popups->XPAdd(1, 20);
    popups->XPSubtract(3, 50);
    // 100 + 20 - 50: the loss lands at once although a gain is still on show.
    EXPECT_EQ(DataStorage::ExperiencePoints(), 70);
    EXPECT_TRUE(Gain(0) && Gain(1));
    EXPECT_TRUE(Loss(0) && Loss(3));

    Step(3.1f);
    DataStorage::ExperiencePoints(20);
    popups->XPSubtract(3, 50);
    EXPECT_EQ(DataStorage::ExperiencePoints(), 0);
    EXPECT_EQ(xpText->text, "0");
    popups->XPAdd(2, 40);
    EXPECT_EQ(DataStorage::ExperiencePoints(), 40);
    EXPECT_EQ(xpText->text, "40");
}

TEST_F(MessagePopUpTest, SeatBeltBypassesTheGainQueue) {
    Build();
    popups->XPAdd(3, 50);
    popups->SeatBelt();
    // 50 from the gain plus 100 from the seat belt, added without waiting for the gain to leave.
    EXPECT_EQ(DataStorage::ExperiencePoints(), 150);
    EXPECT_TRUE(popups->seat_belt_message->activeSelf());
    EXPECT_TRUE(popups->check_add);

    popups->CashPickup();
    popups->WrongDirection();
    EXPECT_TRUE(popups->cash_message->activeSelf());
    EXPECT_TRUE(popups->wrongDirection_message->activeSelf());
    EXPECT_EQ(DataStorage::ExperiencePoints(), 150);
}

TEST_F(MessagePopUpTest, QueuedGainLandsAfterTheLevelWasPaid) {
    Build();
    popups->XPAdd(1, 20);
    popups->XPAdd(2, 40);
    // The panel opens while the 40 XP still wait, so the pay covers 20 XP at 10 cash each; the
    // later gain lifts XP to 60 but leaves cash alone.
    gm->ActivePanel(2);
    EXPECT_EQ(DataStorage::Cash(), 200);
    Step(4.0f);
    EXPECT_EQ(DataStorage::ExperiencePoints(), 60);
    EXPECT_EQ(DataStorage::Cash(), 200);
}

TEST_F(MessagePopUpTest, LevelStartResetsXP) {
    DataStorage::ExperiencePoints(75);
    Build();
    EXPECT_EQ(DataStorage::ExperiencePoints(), 0);
    EXPECT_EQ(xpText->text, "0");
}

}  // namespace
}  // namespace game
