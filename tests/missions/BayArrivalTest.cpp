// The stop-bay arrival rule of the bus's two sensors.

#include <ostream>

#include "StopFixture.h"

namespace game {
namespace {

using platform::GameObject;

class BayArrivalTest : public OneStopFixture {};

struct Approach {
    const char* name;
    float heading;  // 0 faces +Z, 180 faces -Z
    float startZ;   // where the bus sets off
    float speed;    // signed along its forward axis, m/s
    bool doors;     // the door-open button is offered and the bay removed
    bool wrongWay;  // the wrong-direction message shows
};
// Messages name the case; gtest's default would dump the struct's bytes, padding included.
void PrintTo(const Approach& a, std::ostream* os) {
    *os << a.name;
}

class BayApproachTest : public BayArrivalTest, public ::testing::WithParamInterface<Approach> {};

// The bus drives from startZ to the bay centre at a steady speed and stands there.
TEST_P(BayApproachTest, OffersTheDoorsOnlyWhenSlowAndFacingTheRightWay) {
    const Approach& a = GetParam();
    PlaceBus(a.startZ, a.heading);
    Drive(a.speed, std::fabs(a.startZ));

    EXPECT_EQ(OpenButton(), a.doors);
    EXPECT_EQ(!stop.bay, a.doors);
    EXPECT_EQ(message->wrongDirection_message->activeSelf(), a.wrongWay);
    if (a.doors) {
        EXPECT_TRUE(manager->isPickDropTime);
        EXPECT_EQ(DataStorage::ExperiencePoints(), 50);
    } else {
        EXPECT_FALSE(manager->isPickDropTime);
        EXPECT_EQ(DataStorage::ExperiencePoints(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Approaches, BayApproachTest,
                         ::testing::Values(Approach{"ForwardSlow", 0, -20, 3.0f, true, false},
                                           Approach{"ForwardJustUnderFour", 0, -20, 3.9f, true, false},
                                           Approach{"ForwardAtFour", 0, -20, 4.02f, false, false},
                                           Approach{"ReversingSlow", 0, 20, -3.0f, true, false},
                                           Approach{"ReversingFast", 0, 20, -5.0f, false, false},
                                           Approach{"FacingBackwardsSlow", 180, 20, 3.0f, false, true},
                                           Approach{"FacingBackwardsFast", 180, 20, 6.0f, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BayArrivalTest, ABusThatEnteredTooFastIsAcceptedAtTheNextEntryEvent) {
    PlaceBus(-20);
    Drive(8.0f, 20.0f);  // both sensors inside, then standing still
    Run(1.0f);
    EXPECT_FALSE(OpenButton()) << "rolling to rest inside the bay offers nothing by itself";
    EXPECT_EQ(ParkingHandling::count, 2);

    // Any volume that enters a sensor now counts as the entry event, and the bay (not that volume's parent)
    // goes.
    platform::Ref<GameObject> props = GameObject::Create("Props");
    GameObject* cone = StopFixture::Child(props.get(), "Cone", {3, 1, 5.5f});
    auto* box = cone->AddComponent<platform::BoxCollider>();
    box->setIsTrigger(true);
    box->setSize({0.5f, 0.5f, 0.5f});
    Run(0.1f);
    EXPECT_FALSE(OpenButton());
    cone->transform().setPosition({0, 1, 5.5f});
    Run(0.1f);

    EXPECT_TRUE(OpenButton());
    EXPECT_EQ(ParkingHandling::count, 0);
    EXPECT_FALSE(stop.bay);
    EXPECT_TRUE(props);
}

TEST_F(BayArrivalTest, TheRemovedBayLeavesTheCountAtZeroForTheNextStop) {
    platform::Ref<GameObject> secondBay = AddBay(1, 40.0f);
    PlaceBus(-20);
    Drive(3.0f, 20.0f);
    ASSERT_TRUE(OpenButton());
    EXPECT_EQ(ParkingHandling::count, 0);

    // Leaving the place of the removed bay registers no exit.
    doors->door_btn[0]->SetActive(false);
    Drive(6.0f, 20.0f);
    EXPECT_EQ(ParkingHandling::count, 0);
    EXPECT_EQ(ParkingHandling::wrongCount, 0);

    Drive(2.0f, 20.0f);
    EXPECT_TRUE(OpenButton());
    EXPECT_FALSE(secondBay);
}

TEST_F(BayArrivalTest, AWrongWayPairingWarnsOnceAndKeepsTheBay) {
    PlaceBus(20, 180);
    Drive(2.0f, 20.0f);
    ASSERT_TRUE(message->wrongDirection_message->activeSelf());
    EXPECT_EQ(ParkingHandling::wrongCount, 0);
    message->wrongDirection_message->SetActive(false);

    Run(1.0f);
    EXPECT_FALSE(message->wrongDirection_message->activeSelf()) << "standing there warns no more";
    EXPECT_FALSE(OpenButton());
    EXPECT_TRUE(stop.bay);

    // Driving out forwards (bus front towards -Z) clears the pairing; turning round and coming back right
    // is accepted.
    Drive(3.0f, 20.0f);
    EXPECT_EQ(ParkingHandling::wrongCount, 0);
    PlaceBus(-20, 0);
    Drive(3.0f, 20.0f);
    EXPECT_TRUE(OpenButton());
}

TEST_F(BayArrivalTest, NothingIsOfferedInABonusLevel) {
    DataStorage::bonus_level = 0;
    PlaceBus(-20);
    Drive(2.0f, 20.0f);
    EXPECT_FALSE(OpenButton());
    EXPECT_FALSE(manager->isPickDropTime);
}

}  // namespace
}  // namespace game
