// Whole stops, from the arrival in the bay to the routine after the doors close, with real walkers.

#include "StopFixture.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Time;

// Level 0: stop 0 (two boarders, nobody leaves) and stop 1 (one boarder, two riders leave).
class StopSequenceTest : public StopFixture {
protected:
    // Both stops have to exist before they can be linked, so the link is made last, still under
    // the hold.
    void SetUp() override {
        StopFixture::SetUp();
        DataStorage::current_level = 0;
        // Objects made while the hold lives wake only when it goes out of scope at the end of
        // SetUp, so the stops already have their fields, next_parking included, when they wake.
        platform::ActivationHold hold;
        // Two riders start aboard, the same two that leave at the last stop; the 3 equals the
        // boarders of both stops, 2 + 1.
        BuildWorld(2, 3);
        first = AddStop(0, 0.0f, 2, 0, true);
        last = AddStop(1, 60.0f, 1, 2, false);
        first.stop->GetComponent<StopHandling>()->next_parking = last.stop;
    }

    // Starts the bus 20 units short of z so that it reaches the bay by driving, then checks that
    // the open button has come up. A failed ASSERT returns from this helper only, not from the
    // test that called it.
    void ArriveAt(float z) {
        PlaceBus(z - 20.0f);
        Drive(2.5f, 20.0f);
        ASSERT_TRUE(OpenButton()) << "no doors offered at z " << z;
    }
    // Gives null when no object has the name, which is how the tests prove that a marker is gone.
    GameObject* Marker(const char* name) { return GameObject::Find(name); }

    Stop first;
    Stop last;
};

TEST_F(StopSequenceTest, FirstStopBoardsEveryoneThenInvitesTheNextLeg) {
    ArriveAt(0.0f);
    EXPECT_EQ(followCamera->target.get(), stopCam);
    EXPECT_FALSE(manager->hasEngineStarted);
    // The 50 points are paid on arrival, before any button is pressed.
    EXPECT_EQ(DataStorage::ExperiencePoints(), 50);
    ASSERT_NE(Marker("StopMarkerA(Clone)"), nullptr);
    EXPECT_TRUE(Marker("StopMarkerA(Clone)")->transform().IsChildOf(&first.marker->transform()));

    doors->DoorOpen();
    EXPECT_TRUE(leaves[0]->IsPlaying("DoorOpen"));
    EXPECT_TRUE(leaves[1]->IsPlaying("DoorOpen"));
    EXPECT_FALSE(OpenButton());
    EXPECT_EQ(DataStorage::ExperiencePoints(), 50) << "the press itself pays nothing";
    // The counter holds the walkers still awaited at this stop: 2 boarders + 0 leavers. It falls
    // by one as each reaches its volume, and the doors may close at zero.
    EXPECT_EQ(StopHandling::count_passenger, 2);
    // The next stop is switched on when the doors open, not when they close, and with a stop still
    // ahead the level is not complete.
    EXPECT_TRUE(last.stop->activeSelf());
    EXPECT_FALSE(DataStorage::level_complete);
    for (platform::Transform* c : first.waiting->transform().children())
        EXPECT_FALSE(c->gameObject()->GetComponent<platform::Rigidbody>()->isKinematic());

    // The next stop takes the marker over.
    Run(0.1f);
    EXPECT_EQ(Marker("StopMarkerA(Clone)"), nullptr);
    ASSERT_NE(Marker("StopMarkerB(Clone)"), nullptr);
    EXPECT_TRUE(Marker("StopMarkerB(Clone)")->transform().IsChildOf(&last.marker->transform()));

    // No timing is assumed for the walk: the wait ends as soon as the counter reaches zero and
    // gives up after 30 s.
    ASSERT_TRUE(RunUntil([&] { return StopHandling::count_passenger == 0; }, 30.0f));
    EXPECT_TRUE(CloseButton());
    EXPECT_EQ(first.waiting->transform().childCount(), 0) << "boarders vanish into the bus";
    EXPECT_EQ(SeatsShown(), 2);
    EXPECT_EQ(dropPassenger->transform().childCount(), 2) << "nobody leaves at the first stop";

    doors->DoorClose();
    EXPECT_TRUE(leaves[0]->IsPlaying("DoorClose"));
    EXPECT_FALSE(CloseButton());
    EXPECT_EQ(DataStorage::count_stop, 1);
    // Arrival had pointed the camera at stopCam; closing the doors points it back.
    EXPECT_EQ(followCamera->target.get(), outsideView) << "the view of the bus is restored";
    // The runs of 1.4 s and 0.2 s bracket a delay of 1.5 s after closing: at 1.4 s nothing has
    // changed, at 1.6 s the routine is through.
    Run(1.4f);
    EXPECT_TRUE(manager->isPickDropTime);
    EXPECT_FALSE(fixedPassenger->activeSelf());
    Run(0.2f);
    EXPECT_FALSE(manager->isPickDropTime);
    EXPECT_TRUE(engineButton->GetComponent<platform::Animation>()->enabled());
    EXPECT_TRUE(fixedPassenger->activeSelf());
    // Panel 3 is the level-complete panel, so it must stay hidden while a stop is still ahead.
    EXPECT_FALSE(Panel(3));
}

TEST_F(StopSequenceTest, LastStopLetsRidersOutOneByOneAndCompletesTheLevel) {
    // Serve the first stop quickly.
    ArriveAt(0.0f);
    doors->DoorOpen();
    ASSERT_TRUE(RunUntil([&] { return CloseButton(); }, 30.0f));
    doors->DoorClose();
    Run(2.0f);
    manager->ToggleEngine();  // the driver starts the engine for the next leg, which stops the blinking
    ASSERT_TRUE(manager->hasEngineStarted);

    ArriveAt(60.0f);
    EXPECT_EQ(DataStorage::ExperiencePoints(), 100);
    doors->DoorOpen();
    // Taken before any further frame runs, so both alighting times below are measured from the
    // same press.
    const double opened = Time::timeAsDouble();
    EXPECT_TRUE(DataStorage::level_complete);
    // One boarder and two leavers are awaited together, so the counter starts at 3.
    EXPECT_EQ(StopHandling::count_passenger, 3);
    EXPECT_EQ(SeatsShown(), 0) << "the leavers' seats empty at once";

    // One rider steps out 1 s after the doors open, the next 1.5 s later.
    ASSERT_TRUE(RunUntil([&] { return dropPassenger->transform().childCount() < 2; }, 5.0f));
    // The change can only be noticed between frames, hence the tolerance.
    EXPECT_NEAR(Time::timeAsDouble() - opened, 1.0, 0.03);
    ASSERT_TRUE(RunUntil([&] { return dropPassenger->transform().childCount() < 1; }, 5.0f));
    EXPECT_NEAR(Time::timeAsDouble() - opened, 2.5, 0.03);

    ASSERT_TRUE(RunUntil([&] { return StopHandling::count_passenger == 0; }, 30.0f));
    EXPECT_TRUE(CloseButton());
    // Seats shown go from 2 after the first stop to 0 when these doors open, then to 1 with the
    // new boarder.
    EXPECT_EQ(SeatsShown(), 1) << "the boarder takes the third seat";

    // Each rider stands on its own spot, in arrival order, and counts no more.
    auto* volume = last.drop->GetComponent<PassengerTrigger>();
    // The index moves on by one for each rider that arrives, so two riders leave it at 2 and have
    // used spots 0 and 1.
    EXPECT_EQ(volume->position_index, 2);
    std::vector<GameObject*> riders;
    // The riders are no longer children of dropPassenger, so they are looked up by name, and the
    // walker component rules out other objects called "Drop". Matching riders[i] with spot i
    // relies on AllObjects listing them in the order they arrived.
    for (GameObject* g : GameObject::AllObjects())
        if (g->name() == "Drop" && g->GetComponent<platform::WalkingCharacter>()) riders.push_back(g);
    ASSERT_EQ(riders.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const platform::Vector3 spot = last.drop->transform().GetChild(i)->position();
        GameObject* rider = riders[i];
        // Losing the tag keeps a rider from being counted again, since a volume ignores untagged
        // walkers; with no target and zero speed it also stops walking.
        EXPECT_EQ(rider->tag(), "Untagged");
        EXPECT_FALSE(rider->GetComponent<platform::WalkingCharacter>()->target);
        EXPECT_EQ(rider->GetComponent<platform::NavMeshAgent>()->speed, 0.0f);
        EXPECT_LT(platform::Vector3::Distance(rider->transform().position(), spot), 0.2f) << "rider " << i;
    }
    Run(2.0f);
    // The second rider is measured again after 2 s, so a slow drift off the spot would show.
    EXPECT_LT(platform::Vector3::Distance(riders[1]->transform().position(),
                                          last.drop->transform().GetChild(1)->position()),
              0.2f)
        << "a standing rider stays on its spot";

    doors->DoorClose();
    EXPECT_EQ(DataStorage::count_stop, 2);
    Run(1.4f);
    EXPECT_FALSE(Panel(3));
    Run(0.2f);
    EXPECT_TRUE(Panel(3)) << "level complete 1.5 s after closing";
    EXPECT_FALSE(engineButton->GetComponent<platform::Animation>()->enabled());
    // After the first stop this flag was cleared 1.5 s after closing; at the last stop it stays
    // set.
    EXPECT_TRUE(manager->isPickDropTime) << "the engine button is not invited at the end";
}

TEST_F(StopSequenceTest, TheCloseButtonWaitsForTheLastWalker) {
    ArriveAt(0.0f);
    doors->DoorOpen();
    // Stops with one of the two boarders still walking, the last moment at which the button must
    // be hidden.
    ASSERT_TRUE(RunUntil([&] { return StopHandling::count_passenger == 1; }, 30.0f));
    EXPECT_FALSE(CloseButton());
    // Showing the close button holds the bus but leaves the engine, the XP and the camera alone.
    followCamera->target = outsideView;
    // The camera was moved off stopCam by hand just above, so if showing the close button repeated
    // the arrival steps, the target would change back and the points would rise above 50.
    ASSERT_TRUE(RunUntil([&] { return StopHandling::count_passenger == 0; }, 30.0f));
    EXPECT_TRUE(CloseButton());
    EXPECT_FALSE(manager->hasEngineStarted);
    EXPECT_EQ(DataStorage::ExperiencePoints(), 50);
    EXPECT_EQ(followCamera->target.get(), outsideView);
}

TEST_F(StopSequenceTest, VolumesCountOnlyTheirOwnWalkers) {
    PlaceBus(0.0f);
    // Set by hand to a number no stop here would give, so that any wrongly counted walker shows as
    // a change.
    StopHandling::count_passenger = 5;
    auto* pick = pickVolume->GetComponent<PassengerTrigger>();
    // Calls the trigger handler directly with the walker's collider, so no walking or physics
    // decides the result.
    auto enter = [&](GameObject* walker, PassengerTrigger* volume) {
        volume->OnTriggerEnter(*walker->GetComponent<platform::Collider>());
    };
    // A waiting civilian at the alighting volume, a leaver at the boarding volume, an untagged "Pick".
    GameObject* civilian = first.waiting->transform().GetChild(0)->gameObject();
    enter(civilian, first.drop->GetComponent<PassengerTrigger>());
    GameObject* rider = dropPassenger->transform().GetChild(0)->gameObject();
    enter(rider, pick);
    GameObject* stranger = StopFixture::Walker("Pick", events, {}, 1.0f);
    // The name still says "Pick", so only the tag can make the volume turn this walker away.
    stranger->setTag("Untagged");
    enter(stranger, pick);
    EXPECT_EQ(StopHandling::count_passenger, 5);
    EXPECT_EQ(SeatsShown(), 0);

    enter(civilian, pick);
    EXPECT_EQ(StopHandling::count_passenger, 4);
    // The second entry by the same civilian must change nothing: 5 goes to 4 and stays there, with
    // one seat filled.
    enter(civilian, pick);
    EXPECT_EQ(StopHandling::count_passenger, 4) << "a boarder counts once";
    EXPECT_EQ(SeatsShown(), 1);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// Adds no stops of its own, so the test can build a world with neither boarders nor riders.
class EmptyStopTest : public StopFixture {};

// Content that breaks the one-walker rule must not leave the doors open for good.
TEST_F(EmptyStopTest, AStopWithNobodyToWaitForOffersTheCloseButtonAndSaysWhy) {
    {
        // The inner scope ends the hold before the bus moves; the stop has to be awake to notice
        // the arrival.
        platform::ActivationHold hold;
        BuildWorld(0, 1);
        AddStop(0, 0.0f, 0, 0, true);
    }
    PlaceBus(-20);
    Drive(2.0f, 20.0f);
    ASSERT_TRUE(OpenButton());
    // Emptied just before the press, so the message found below can only come from opening the
    // doors.
    platform::Debug::Clear();
    doors->DoorOpen();
    // Checked without running a frame: with nobody to count down, no arrival would ever bring the
    // button up, so the press itself must.
    EXPECT_TRUE(CloseButton());
    EXPECT_TRUE(platform::Debug::Contains("StopHandling: 'Stop0' has no waiting civilian and no leaving rider"));
}

}  // namespace
}  // namespace game
