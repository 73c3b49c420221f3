/*
 * Works the bus's control component through the calls its buttons and pedals make, and checks what
 * comes out at the vehicle, lamps, sounds, follow camera and coroutine count. A test builds the
 * scene, pins a speed with HoldSpeed or frees it with ReleaseSpeed, makes an input call and reads
 * the result. Lamps and gear display are often read straight after the call, while pedal demands
 * and steering are read after a Tick has passed them on. Tests that prepare something ahead of the
 * first frame pass false to Build and tick for themselves. The coroutine count shows whether a
 * direction change or camera close-in is still pending.
 */
#include <gtest/gtest.h>

#include "data/DataStorage.h"
#include "platform/input/Input.h"
#include "vehicle/IndicatorHandling.h"
#include "vehicle/VehicleTestScene.h"

namespace game {
namespace {

using platform::Vector3;

// The lamp helpers want the shared material and the lamps to agree, with index 0 unlit and index 1
// lit. On and Off are therefore not opposites: a half-switched light fails both, which is why the
// tests expect Off to be true instead of On to be false.
class VehicleControlTest : public VehicleSceneTest {
protected:
    bool BrakeLightsOn() const {
        return brakeMesh->sharedMaterial() == control->brakelight_material[1] && LampsAre(brakeMesh, true);
    }
    bool BrakeLightsOff() const {
        return brakeMesh->sharedMaterial() == control->brakelight_material[0] && LampsAre(brakeMesh, false);
    }
    bool ReverseLightsOn() const {
        return reverseMesh->sharedMaterial() == control->reverselight_material[1] &&
               LampsAre(reverseMesh, true);
    }
    bool ReverseLightsOff() const {
        return reverseMesh->sharedMaterial() == control->reverselight_material[0] &&
               LampsAre(reverseMesh, false);
    }
    // The reverse beeper is heard: its loop runs unmuted.
    bool Beeping() const {
        // A channel that plays while muted counts as silent, so both states have to be asked for.
        auto* beep = Channel(SoundManager::kReverseChannel);
        return beep->isPlaying() && !beep->mute();
    }
};

TEST_F(VehicleControlTest, SceneStartSwitchesTheAdapterOnAndDressesTheLightsWithTheBusTextures) {
    // The false holds back the first frame, leaving room to put marker textures on the materials
    // before the scene start dresses them.
    Build({}, false);
    // The same marker goes on a head light and a brake light material. Afterwards it tells a slot
    // that was overwritten with null from one that was skipped.
    const auto kept = platform::Texture::Solid("Kept", platform::Color::yellow());
    control->headlight_material[0]->SetTexture("_BumpMap", kept);
    control->brakelight_material[0]->SetTexture("_BumpMap", kept);
    platform::Engine::Tick(kFrame);
    EXPECT_TRUE(input->enabled());
    EXPECT_EQ(control->vc.get(), input);
    EXPECT_EQ(control->player.get(), bus);
    EXPECT_EQ(control->headlight.get(), headMesh);
    EXPECT_EQ(control->reverselight.get(), reverseMesh);
    EXPECT_EQ(control->brakelight.get(), brakeMesh);
    EXPECT_EQ(control->spotlights[1]->name(), "Beam R");
    ASSERT_TRUE(control->wiper);
    EXPECT_EQ(control->wiper->name(), "Blade 0");
    EXPECT_EQ(control->brakeLightObjects.size(), 2u);
    EXPECT_EQ(control->reverseLightObjects.size(), 1u);

    // The bus is vehicle 1 (second sibling): its entry has a base picture and no normal map.
    const auto& entry = control->busTextures[1];
    // Both head light materials take the entry as it is, missing normal map included, so the
    // marker has to be gone here.
    for (const auto& m : control->headlight_material) {
        EXPECT_EQ(m->GetTexture("_MainTex"), entry.baseImage);
        EXPECT_EQ(m->GetTexture("_BumpMap"), nullptr);
    }
    EXPECT_EQ(control->reverselight_material[1]->GetTexture("_MainTex"), entry.baseImage);
    // Brake lights take only the textures that are set.
    EXPECT_EQ(control->brakelight_material[0]->GetTexture("_MainTex"), entry.baseImage);
    EXPECT_EQ(control->brakelight_material[0]->GetTexture("_BumpMap"), kept);
}

TEST_F(VehicleControlTest, BonusLevelSetsUpOnlyTheBrakeLight) {
    // Set ahead of Build, because the lights have already been looked up by the time Build
    // returns.
    DataStorage::bonus_level = 1;
    Build();
    EXPECT_TRUE(control->brakelight);
    EXPECT_FALSE(control->headlight);
    EXPECT_FALSE(control->reverselight);
    EXPECT_FALSE(control->wiper_anim[0]);
    EXPECT_FALSE(control->spotlights[0]);
    EXPECT_EQ(control->headlight_material[0]->GetTexture("_MainTex"), nullptr);
}

TEST_F(VehicleControlTest, BrakingWhileRollingForwardBrakesThenReversesWithLightsAndBeeper) {
    Build();
    Run(0.5f);
    // The speed is pinned for one frame to give a known forward roll, then freed so that the
    // brakes can carry it through zero.
    HoldSpeed(5.0f);
    platform::Engine::Tick(kFrame);
    ReleaseSpeed();
    // Taken before the pedal goes down, as the reference for the camera's close-in.
    const float farDistance = follow->distance;

    // One demand serves both phases: reverse 1 brakes while the speed is positive and drives the
    // bus backwards once it is negative. The lamps have to tell the two apart.
    control->BrakeInput(1);
    platform::Engine::Tick(kFrame);
    EXPECT_FLOAT_EQ(input->reverseDemand, 1.0f);
    EXPECT_FLOAT_EQ(input->forwardDemand, 0.0f);
    EXPECT_TRUE(BrakeLightsOn()) << vehicle->speed();
    EXPECT_TRUE(ReverseLightsOff()) << vehicle->speed();
    Run(0.2f);
    EXPECT_LT(follow->distance, farDistance);
    EXPECT_GT(follow->distance, camera->minDist);

    // Waits for the speed's sign and the lamps together, with 15 s as the limit, so the test does
    // not depend on the exact stopping time.
    ASSERT_TRUE(RunUntil([&] { return vehicle->speed() < 0.0f && ReverseLightsOn(); }, 15.0f))
        << "speed " << vehicle->speed();
    EXPECT_TRUE(BrakeLightsOff());
    EXPECT_FALSE(Beeping());  // the beeper follows a moment later
    Run(0.4f);
    EXPECT_TRUE(Beeping());

    // Lamps and velocity are checked without a Tick, so they must change inside the call. The
    // beeper gets another 0.4 s to fall silent.
    control->BrakeInput(0);
    EXPECT_TRUE(ReverseLightsOff());
    EXPECT_FLOAT_EQ(control->velocity, 0.0f);
    Run(0.4f);
    EXPECT_FALSE(Beeping());
}

TEST_F(VehicleControlTest, ReleasingTheBrakePedalWhileStillRollingForwardPutsTheBrakeLightsOut) {
    Build();
    HoldSpeed(6.0f);
    control->BrakeInput(1);
    platform::Engine::Tick(kFrame);
    ASSERT_TRUE(BrakeLightsOn());
    control->BrakeInput(0);
    EXPECT_TRUE(BrakeLightsOff());
    // The bus still rolls at 6, so the change to reverse never came about. Its waiting coroutine
    // must go with the pedal, or it could act later with no pedal down.
    EXPECT_EQ(control->RunningCoroutines(), 0);

    // A held handbrake keeps its lamps when the pedal comes up.
    control->Handbrake(1);
    control->BrakeInput(1);
    control->BrakeInput(0);
    EXPECT_TRUE(BrakeLightsOn());
}

TEST_F(VehicleControlTest, ReleasingTheAcceleratorEndsTheDirectionChangeAndBothEffects) {
    Build();
    // Speed -3 against a demand of +1: the opposite signs are what make this a braking case.
    HoldSpeed(-3.0f);
    control->VelocityInput(1);
    Run(0.1f);
    // Asking forward against a bus rolling backwards lights the brakes.
    EXPECT_TRUE(BrakeLightsOn());
    EXPECT_GE(control->RunningCoroutines(), 1);

    control->VelocityInput(0);
    EXPECT_TRUE(BrakeLightsOff());
    EXPECT_TRUE(ReverseLightsOff());
    EXPECT_EQ(control->RunningCoroutines(), 0);
    // A few more frames would let a leftover coroutine relight the lamps or bring the demand back.
    Run(0.1f);
    EXPECT_FLOAT_EQ(input->forwardDemand, 0.0f);
    EXPECT_TRUE(BrakeLightsOff());
}

TEST_F(VehicleControlTest, HandbrakeSqualsOnlyAboveDisplaySpeedTen) {
    struct Case {
        float speed;
        int display;
        bool squeal;
    };
    for (const Case c :
         {Case{0.0f, 0, false}, Case{2.9f, 10, false}, Case{3.15f, 11, true}, Case{-3.2f, 11, true}}) {
        SCOPED_TRACE(c.speed);
        // googletest calls SetUp once per test, so the loop repeats it by hand. Without a new
        // scene each case would begin with the handbrake still on from the one before.
        SetUp();
        Build();
        HoldSpeed(c.speed);
        platform::Engine::Tick(kFrame);
        // Asserted first, since the squeal expectation means nothing at another display speed. The
        // cases straddle the limit: 2.9 shows 10 and is silent, 3.15 shows 11 and squeals, and
        // -3.2 also shows 11, so direction does not count.
        ASSERT_EQ(control->getVehicleSpeed(), c.display);
        control->Handbrake(1);
        EXPECT_TRUE(control->isBrakePressed);
        EXPECT_FLOAT_EQ(vehicle->handbrakeInput, 1.0f);
        EXPECT_TRUE(BrakeLightsOn());
        EXPECT_EQ(Channel(SoundManager::kBrakeChannel)->isPlaying(), c.squeal);
    }
}

TEST_F(VehicleControlTest, SpeedTextShowsTheDisplaySpeedOfEitherDirection) {
    Build();
    // The sign is dropped: -2 reads 7. Note that 10 reads 35, not the 36 that 10 x 3.6 would give,
    // so these texts cannot be worked out from that factor alone.
    for (const auto& [v, shown] : {std::pair{-2.0f, "7"}, std::pair{10.0f, "35"}, std::pair{0.0f, "0"}}) {
        HoldSpeed(v);
        platform::Engine::Tick(kFrame);
        EXPECT_EQ(control->speed_text->text, shown) << v;
    }
}

TEST_F(VehicleControlTest, EachSteeringSchemeFeedsItsOwnSource) {
    Build();
    // Tilt, wheel and buttons all carry a different value at the same time, so a scheme that reads
    // the wrong source shows up at once.
    platform::Input::SetAcceleration({1.7f, 0.2f, -0.9f});
    // A finger holds the wheel at 100 degrees, so it does not spring back.
    wheel->wheelBeingHeld = true;
    // Half of the wheel's 200 degree limit: 100 / 200 gives the 0.5 expected of scheme 2.
    wheel->wheelAngle = 100.0f;
    control->SteerInput(-1);
    struct Case {
        int scheme;
        float steer;
    };
    // Tilt is passed raw, so a strong tilt goes past full lock; an unknown scheme leaves the last value.
    for (const Case c : {Case{0, -1.0f}, Case{1, 1.7f}, Case{2, 0.5f}, Case{7, 0.5f}}) {
        // The order of the cases matters: scheme 7 has no source and is expected to keep the 0.5
        // that scheme 2 left behind.
        control->SteeringInputChoice(c.scheme);
        platform::Engine::Tick(kFrame);
        EXPECT_FLOAT_EQ(vehicle->steerInput, c.steer) << "scheme " << c.scheme;
    }
}

// Pressing the accelerator fastens the belt by itself, but the reward belongs to the button: 0
// points here against 100 in the next test.
TEST_F(VehicleControlTest, AcceleratorBeforeTheBeltHidesTheButtonWithoutMessageOrXp) {
    Build();
    control->VelocityInput(1);
    EXPECT_TRUE(control->seat_belt);
    EXPECT_FALSE(control->seat_belt_btn->activeSelf());
    EXPECT_FALSE(popUp->seat_belt_message->activeSelf());
    EXPECT_EQ(DataStorage::ExperiencePoints(), 0);
}

TEST_F(VehicleControlTest, SeatBeltButtonFastensTheBeltWithItsMessageAndXp) {
    Build();
    control->SeatBelt();
    EXPECT_TRUE(control->seat_belt);
    EXPECT_FALSE(control->seat_belt_btn->activeSelf());
    EXPECT_TRUE(popUp->seat_belt_message->activeSelf());
    EXPECT_EQ(DataStorage::ExperiencePoints(), 100);
}

TEST_F(VehicleControlTest, ManualLeverInReverseDrivesBackwardsAndThePedalIsTheHandbrake) {
    Build();
    Run(0.5f);
    control->DrivingInputChoice(1);
    EXPECT_EQ(control->gear_value, 1);
    EXPECT_TRUE(control->gear_box[0]->activeSelf());
    EXPECT_FALSE(control->gear_box[1]->activeSelf());

    control->GearInput(-1);
    EXPECT_FALSE(control->gear_box[0]->activeSelf());
    EXPECT_TRUE(control->gear_box[1]->activeSelf());
    EXPECT_FLOAT_EQ(control->velocity, 0.0f);  // the lever alone changes no demand

    // Pinned at zero, the bus cannot start rolling back, so the direction change stays waiting and
    // can be counted below.
    HoldSpeed(0.0f);
    // The pedal is signed by the lever: 1 with gear -1 becomes a velocity of -1, which arrives as
    // reverse demand 1 and forward demand 0.
    control->VelocityInput(1);
    platform::Engine::Tick(kFrame);
    EXPECT_FLOAT_EQ(input->reverseDemand, 1.0f);
    EXPECT_FLOAT_EQ(input->forwardDemand, 0.0f);
    EXPECT_TRUE(control->gearSwitchingRoutine);
    EXPECT_EQ(control->RunningCoroutines(), 1);  // waiting for the bus to roll back
    ReleaseSpeed();
    ASSERT_TRUE(RunUntil([&] { return ReverseLightsOn(); }, 15.0f));
    EXPECT_LT(vehicle->speed(), 0.0f);

    // The accelerator is still down, so velocity stays at -1 under the handbrake. Only the lamps
    // change over, from reverse to brake.
    control->BrakeInput(1);
    EXPECT_TRUE(control->isBrakePressed);
    EXPECT_FLOAT_EQ(vehicle->handbrakeInput, 1.0f);
    EXPECT_TRUE(BrakeLightsOn());
    EXPECT_TRUE(ReverseLightsOff());
    EXPECT_FLOAT_EQ(control->velocity, -1.0f);
    control->BrakeInput(0);
    EXPECT_FALSE(control->isBrakePressed);
    EXPECT_FLOAT_EQ(vehicle->handbrakeInput, 0.0f);
}

TEST_F(VehicleControlTest, StopInputClearsTheControlsAndHoldsOrReleases) {
    Build();
    HoldSpeed(4.0f);
    control->SteerInput(1);
    control->VelocityInput(1);
    control->Handbrake(1);
    platform::Engine::Tick(kFrame);

    control->StopInput(true);
    EXPECT_TRUE(control->isBrakePressed);
    EXPECT_FLOAT_EQ(vehicle->handbrakeInput, 1.0f);
    EXPECT_EQ(control->RunningCoroutines(), 0);

    // Gives the release something new to clear, since the stop above has already ended the earlier
    // coroutines.
    control->BrakeInput(1);
    control->StopInput(false);
    EXPECT_FALSE(control->isBrakePressed);
    EXPECT_FLOAT_EQ(vehicle->handbrakeInput, 0.0f);
    EXPECT_FLOAT_EQ(vehicle->throttleInput, 0.0f);
    EXPECT_FLOAT_EQ(control->velocity, 0.0f);
    EXPECT_FLOAT_EQ(control->steer_value, 0.0f);
    EXPECT_TRUE(ReverseLightsOff());
    EXPECT_TRUE(BrakeLightsOff());
    EXPECT_EQ(control->RunningCoroutines(), 0);
    // One more frame shows that the demands passed on are zero too, and not just the stored
    // inputs.
    platform::Engine::Tick(kFrame);
    EXPECT_FLOAT_EQ(input->forwardDemand, 0.0f);
    EXPECT_FLOAT_EQ(input->reverseDemand, 0.0f);
}

TEST_F(VehicleControlTest, CameraDrawsBackWhileMovingFreely) {
    Build();
    struct Case {
        float speed;
        bool handbrake;
        bool drawsBack;
    };
    for (const Case c : {Case{5.0f, false, true}, Case{-5.0f, false, true}, Case{0.0f, false, false},
                         Case{5.0f, true, false}}) {
        control->Handbrake(c.handbrake ? 1 : 0);
        control->StopInput(c.handbrake);  // ends the close-in the handbrake started
        // Speed and distance are set after the handbrake calls, so the single Tick below is one
        // step from exactly 10.
        HoldSpeed(c.speed);
        follow->distance = 10.0f;
        platform::Engine::Tick(kFrame);
        // One step covers the lerpTime share of the gap to the far distance. At a standstill or
        // with the handbrake on, the distance must not move at all.
        const float expected = c.drawsBack ? 10.0f + (camera->maxDist - 10.0f) * control->lerpTime : 10.0f;
        EXPECT_FLOAT_EQ(follow->distance, expected) << c.speed << (c.handbrake ? " held" : "");
    }
    // Never pushed past the far distance.
    control->StopInput(false);
    // Starting one unit too far out and expecting no change rules out a clamp as well: the step is
    // skipped, so the camera is not pulled back to maxDist.
    follow->distance = camera->maxDist + 1.0f;
    HoldSpeed(5.0f);
    platform::Engine::Tick(kFrame);
    EXPECT_FLOAT_EQ(follow->distance, camera->maxDist + 1.0f);
}

TEST_F(VehicleControlTest, CloseInHoldsAtStandstillClosesWhileMovingAndEndsAtTheNearDistance) {
    Build();
    HoldSpeed(0.0f);
    follow->distance = 11.0f;
    control->Handbrake(1);
    Run(0.5f);
    EXPECT_FLOAT_EQ(follow->distance, 11.0f);
    // The close-in is still alive while the bus stands. It waits for movement instead of ending.
    EXPECT_EQ(control->RunningCoroutines(), 1);

    HoldSpeed(8.0f);
    platform::Engine::Tick(kFrame);
    // Exactly one closing step. If the draw-back ran in the same frame, the distance would come
    // out larger.
    EXPECT_FLOAT_EQ(follow->distance, 11.0f + (camera->minDist - 11.0f) * control->lerpTime);
    EXPECT_TRUE(RunUntil([&] { return follow->distance < camera->minDist + 0.01f; }, 20.0f));

    // Already at the near distance: the close-in ends at its first step.
    control->Handbrake(0);
    follow->distance = camera->minDist;
    control->Handbrake(1);
    // No Tick in between: the coroutine takes its first step inside the call that starts it and
    // finishes there.
    EXPECT_EQ(control->RunningCoroutines(), 0);
}

TEST_F(VehicleControlTest, BrakeLampsLitTwiceKeepOneCloseInSoTheCameraStillDrawsBack) {
    Build();
    HoldSpeed(6.0f);
    control->Handbrake(1);
    control->StopInput(true);  // the pause: the handbrake again
    // The handbrake was applied twice. Zero shows that the second call left no first close-in
    // running out of reach.
    EXPECT_EQ(control->RunningCoroutines(), 0);
    control->Handbrake(1);
    control->BrakeInput(1);  // the pedal relights lamps the handbrake lit
    control->Handbrake(0);
    control->BrakeInput(0);
    EXPECT_EQ(control->RunningCoroutines(), 0);
    // From the near distance the camera has the whole way to go while the bus is held at 6. A
    // surviving close-in would pull against it and keep it from getting there. The 0.05 margin is
    // needed because each step covers just a share of the remaining gap.
    follow->distance = camera->minDist;
    EXPECT_TRUE(RunUntil([&] { return follow->distance > camera->maxDist - 0.05f; }, 20.0f));
}

TEST_F(VehicleControlTest, WipersLoopUntilStoppedThenFinishTheirSweep) {
    Build();
    auto* blade = control->wiper_anim[0].get();
    control->BusWiper();
    EXPECT_EQ(control->bus_wiper, 1);
    Run(2.5f);
    EXPECT_TRUE(blade->isPlaying());
    EXPECT_TRUE(control->wiper_anim[1]->isPlaying());

    control->BusWiper();
    EXPECT_EQ(control->bus_wiper, -1);
    // The sweep under way may finish within 1.1 s. A blade that was still looping would play on
    // past the limit and fail.
    EXPECT_TRUE(RunUntil([&] { return !blade->isPlaying(); }, 1.1f));
}

TEST_F(VehicleControlTest, HeadLightsToggleBeamsMaterialAndLamps) {
    Build();
    control->SpotLights();
    EXPECT_TRUE(control->spot_light);
    EXPECT_EQ(headMesh->sharedMaterial(), control->headlight_material[1]);
    EXPECT_TRUE(LampsAre(headMesh, true));
    control->SpotLights();
    EXPECT_FALSE(control->spot_light);
    EXPECT_EQ(headMesh->sharedMaterial(), control->headlight_material[0]);
    EXPECT_TRUE(LampsAre(headMesh, false));
}

TEST_F(VehicleControlTest, HazardAndIndicatorButtonsReachTheBussIndicators) {
    Build({}, false);
    // Added before the first frame, so the indicators are already under the bus when the scene
    // starts.
    auto* indicators =
        platform::GameObject::Create("Indicators", &bus->transform())->AddComponent<IndicatorHandling>();
    indicators->setEnabled(false);  // only its switches are looked at here
    platform::Engine::Tick(kFrame);

    control->LeftIndicator();
    EXPECT_TRUE(indicators->left_indicator);
    control->RightIndicator();
    EXPECT_TRUE(indicators->right_indicator);
    control->Alert();
    EXPECT_TRUE(indicators->alert);
    control->Alert();
    EXPECT_FALSE(indicators->alert);
}

TEST_F(VehicleControlTest, BusWithoutLightsStillDrivesAndBeeps) {
    Build({.lights = false});
    EXPECT_FALSE(control->brakelight);
    HoldSpeed(-3.0f);
    // Rolling backwards with the pedal down calls for the beeper, which must sound even though
    // there are no reverse lamps to light.
    control->BrakeInput(1);
    Run(0.5f);
    EXPECT_TRUE(Beeping());
    // Nothing is expected of this call except that it returns with no head light present.
    control->SpotLights();  // no head lights to switch
    control->Handbrake(1);
    EXPECT_FLOAT_EQ(vehicle->handbrakeInput, 1.0f);
}

}  // namespace
}  // namespace game
