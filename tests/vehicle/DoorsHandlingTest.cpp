// The door sequence: what each door button does to the bus, the engine, the XP and the camera, and the real
// bus pulling into a bay.

#include "missions/StopFixture.h"
#include "platform/vehicle/VehicleInput.h"
#include "scenes/TestScene.h"
#include "vehicle/VehicleControl.h"

namespace game {
namespace {

using platform::GameObject;

// The stop, the bus and the helpers such as PlaceBus, Run and OpenButton come from the shared
// one-stop fixture.
class DoorsHandlingTest : public OneStopFixture {};

TEST_F(DoorsHandlingTest, TheCloseButtonLeavesEngineXPAndCameraAlone) {
    PlaceBus(-20);
    manager->ToggleEngine();
    ASSERT_TRUE(manager->hasEngineStarted);
    // A target other than the stop's camera, so that any turn toward the stop would show.
    followCamera->target = outsideView;

    // The first argument picks the button: 1 is close and 0 is open.
    doors->ActiveDoorBtn(1, true);
    EXPECT_TRUE(CloseButton());
    EXPECT_TRUE(manager->hasEngineStarted);
    EXPECT_FALSE(manager->isPickDropTime);
    EXPECT_EQ(followCamera->target.get(), outsideView);
    // XP would arrive some frames after the button, so a little time passes before the total is
    // read.
    Run(0.1f);
    EXPECT_EQ(DataStorage::ExperiencePoints(), 0);
}

TEST_F(DoorsHandlingTest, TheOpenButtonStopsTheEngineAndTurnsToTheStop) {
    PlaceBus(-20);
    manager->ToggleEngine();
    // Sets up the cabin state, with the interior shown, the follow camera off and its mode fixed,
    // so that each thing the open button switches can be seen to change.
    GameObject* cabin = GameObject::Create("InsideView");
    cameras->inside_view = cabin;
    followCamera->setEnabled(false);
    followCamera->mode = platform::FollowCamera::Fixed;

    doors->ActiveDoorBtn(0, true);
    EXPECT_TRUE(OpenButton());
    EXPECT_FALSE(manager->hasEngineStarted);
    EXPECT_TRUE(manager->isPickDropTime);
    EXPECT_FALSE(cabin->activeSelf());
    EXPECT_TRUE(followCamera->enabled());
    EXPECT_EQ(followCamera->mode, platform::FollowCamera::SmoothFollow);
    EXPECT_EQ(followCamera->target.get(), stopCam);
    Run(0.1f);
    EXPECT_EQ(DataStorage::ExperiencePoints(), 50);

    // Hiding it keeps the engine off and pays nothing more.
    doors->ActiveDoorBtn(0, false);
    EXPECT_FALSE(OpenButton());
    EXPECT_FALSE(manager->hasEngineStarted);
    // Long enough for a late second payment to show up in the total.
    Run(3.5f);
    EXPECT_EQ(DataStorage::ExperiencePoints(), 50);
}

TEST_F(DoorsHandlingTest, TheSeatedPassengerComesWithTheFirstStopOnly) {
    PlaceBus(-20);
    DataStorage::count_stop = 1;  // the second stop of the level is being served
    // The close sequence needs time: count_stop goes from 1 to 2 during the run below, and the
    // seated passenger must still be hidden at the end.
    doors->DoorClose();
    Run(2.0f);
    EXPECT_EQ(DataStorage::count_stop, 2);
    EXPECT_FALSE(fixedPassenger->activeSelf());
}

TEST_F(DoorsHandlingTest, NoDoorButtonInABonusLevel) {
    // Any bonus level index turns the buttons off; both requests are made and neither may show a
    // button or start the pick-up time.
    DataStorage::bonus_level = 2;
    PlaceBus(-20);
    doors->ActiveDoorBtn(0, true);
    doors->ActiveDoorBtn(1, true);
    EXPECT_FALSE(OpenButton());
    EXPECT_FALSE(CloseButton());
    EXPECT_FALSE(manager->isPickDropTime);
}

// The physics bus of the test town, with the two bay sensors, driven by the pedal into a bay.
class RealBusBayTest : public GameTest {};

TEST_F(RealBusBayTest, TheBusStopsInTheBayHeldWithTheEngineOff) {
    TestScene::City city;
    GameManager* manager = nullptr;
    VehicleControl* control = nullptr;
    DoorsHandling* doors = nullptr;
    platform::Ref<GameObject> bay;
    const platform::Vector3 start = TestScene::StartPosition(TestScene::Layout{});
    // The bay lies 18 m straight ahead on the z axis, so the pedal alone brings the bus there
    // without steering.
    const float bayZ = start.z + 18.0f;
    {
        // Everything up to the closing brace wakes together, so the sensors, the door buttons and
        // the bay are all in place when the components start.
        platform::ActivationHold hold;
        city = TestScene::Build();
        GameObject* sensors = GameObject::Create("Sensors", &city.bus->transform());
        for (const char* name : {"FrontTrigger", "BackTrigger"}) {
            const bool front = std::string(name) == "FrontTrigger";
            GameObject* s = GameObject::Create(name, &sensors->transform());
            // The sensors sit 5.5 m before and behind the middle of the bus, the same offsets and
            // names as the two volumes of the bay, so both pairs meet only when the bus is lined
            // up.
            s->transform().setLocalPosition({0, 1, front ? 5.5f : -5.5f});
            auto* c = s->AddComponent<platform::BoxCollider>();
            c->setIsTrigger(true);
            c->setSize({2.0f, 1.0f, 0.5f});
            s->AddComponent<ParkingHandling>();
        }
        GameObject* events = GameObject::Create("EventHandling");
        manager = events->AddComponent<GameManager>();
        control = events->AddComponent<VehicleControl>();
        events->AddComponent<MessagePopUp>();
        events->AddComponent<XPHandling>();
        doors = events->AddComponent<DoorsHandling>();
        for (int i = 0; i < 2; ++i) {
            doors->door_btn[i] = GameObject::Create("DoorButton");
            // The buttons start hidden because the driving loop takes the appearance of the first
            // one as the sign that the bay was reached.
            doors->door_btn[i]->SetActive(false);
        }
        bay = GameObject::Create("Bay0");
        bay->transform().setPosition({start.x, 0, bayZ});
        for (const char* name : {"FrontTrigger", "BackTrigger"}) {
            GameObject* v = GameObject::Create(name, &bay->transform());
            v->transform().setLocalPosition({0, 1, std::string(name) == "FrontTrigger" ? 5.5f : -5.5f});
            auto* c = v->AddComponent<platform::BoxCollider>();
            c->setIsTrigger(true);
            // Along z a sensor reaches 0.25 m and a bay volume 1 m from its centre, so a pair
            // overlaps once the bus is within about 1.25 m of the bay's middle.
            c->setSize({3.0f, 2.0f, 2.0f});
        }
    }
    // Gives the physics bus a second to settle before the engine starts.
    platform::Engine::RunSeconds(1.0f, 0.02f);
    manager->ToggleEngine();
    ASSERT_TRUE(manager->hasEngineStarted);

    // Creep in at walking pace on the pedal.
    const double until = platform::Time::timeAsDouble() + 30.0;
    // The time limit ends the loop if the bus never reaches the bay; the assertion after it then
    // reports the failure.
    while (!doors->door_btn[0]->activeSelf() && platform::Time::timeAsDouble() < until) {
        // Half pedal below 2.5 m/s and none above keeps the bus near that speed, slow enough to be
        // caught by the short bay volumes.
        control->velocity = city.vehicle->speed() < 2.5f ? 0.5f : 0.0f;
        platform::Engine::Tick(0.02f);
    }
    ASSERT_TRUE(doors->door_btn[0]->activeSelf());
    // The bay object is removed once it has been served, so the reference reads as empty.
    EXPECT_FALSE(bay);
    EXPECT_FALSE(manager->hasEngineStarted);

    platform::Engine::RunSeconds(3.0f, 0.02f);
    // The handbrake must still be fully on three seconds later, so the bus is held and not merely
    // slow.
    EXPECT_EQ(city.vehicle->handbrakeInput, 1.0f);
    EXPECT_NEAR(city.vehicle->speed(), 0.0f, 0.05f);
    EXPECT_NEAR(city.bus->transform().position().z, bayZ, 2.5f) << "the bus stands in the bay";
}

}  // namespace
}  // namespace game
