#include <gtest/gtest.h>

#include <cstdio>

#include <algorithm>
#include <cmath>

#include "BusFixture.h"

using namespace platform;

namespace game {
namespace {

// The reference bus on the open ground south of the town, facing +Z, driven through its inputs directly.
class CityBusTest : public BusFixture {
protected:
    void SetUp() override {
        BusFixture::SetUp();
        city.input->setEnabled(false);
        PlaceAndSettle({4.0f, 0.0f, -750.0f});
    }
    // Full throttle until the speed reaches kmh; returns the seconds it took (-1 if never).
    float AccelerateTo(float kmh, float limitSeconds = 40.0f) {
        bus->throttleInput = 1.0f;
        bus->brakeInput = 0.0f;
        return RunUntil([&] { return Kmh() >= kmh; }, limitSeconds);
    }
    // Holds a speed with a simple throttle governor for the given seconds.
    void Cruise(float kmh, float seconds) {
        const double end = Time::timeAsDouble() + seconds;
        while (Time::timeAsDouble() < end) {
            bus->throttleInput = Mathf::Clamp((kmh - Kmh()) * 0.5f, 0.0f, 1.0f);
            Engine::Tick(kFrame);
        }
    }
    float TopSpeedOver(float seconds) {
        bus->throttleInput = 1.0f;
        float top = 0.0f;
        RunUntil(
            [&] {
                top = std::max(top, Kmh());
                return false;
            },
            seconds);
        return top;
    }
};

TEST_F(CityBusTest, StandsLevelOnItsSprings) {
    EXPECT_TRUE(AllWheelsGrounded());
    EXPECT_LT(Tilt(), 0.5f);
    EXPECT_NEAR(bus->speed(), 0.0f, 0.02f);
    // Body at its ride height: origin within a few centimetres of the ground.
    EXPECT_NEAR(Position().y, 0.0f, 0.05f);
}

TEST_F(CityBusTest, PullsAwayLikeABusAndTopsOutAtItsLimit) {
    const float to50 = AccelerateTo(50.0f);
    EXPECT_GT(to50, 11.0f);
    EXPECT_LT(to50, 16.0f);
    const float top = TopSpeedOver(40.0f);
    EXPECT_GT(top, 0.97f * bus->maxSpeedForward);
    EXPECT_LT(top, bus->maxSpeedForward + 1.0f);
    EXPECT_NEAR(Position().x, 4.0f, 0.5f);  // straight ahead with the wheel centred
    EXPECT_GE(bus->currentGear(), 3);
}

TEST_F(CityBusTest, FullBrakeFrom50StopsWithin20MetresWithoutLiftingAWheel) {
    ASSERT_GT(AccelerateTo(50.0f), 0.0f);
    const Vector3 from = Position();
    bus->throttleInput = 0.0f;
    bus->brakeInput = 1.0f;
    float maxTilt = 0.0f;
    bool grounded = true;
    const float took = RunUntil(
        [&] {
            maxTilt = std::max(maxTilt, Tilt());
            grounded = grounded && AllWheelsGrounded();
            return std::fabs(bus->speed()) < 0.05f;
        },
        10.0f);
    ASSERT_GT(took, 0.0f);
    const float distance = Vector3::Distance(from, Position());
    EXPECT_LT(distance, 20.0f);
    EXPECT_GT(distance, 12.0f);  // a bus, not a sports car
    EXPECT_LT(maxTilt, 4.0f);
    EXPECT_TRUE(grounded);
    EXPECT_NEAR(Position().x, 4.0f, 0.3f);
    Settle(1.0f);
    EXPECT_LT(std::fabs(bus->speed()), 0.05f);  // and it stays stopped
}

// Released at 30 km/h on the level, a 12 t bus rolls on for about 100 m before it stands.
TEST_F(CityBusTest, ReleasedAt30ItCoastsAbout100Metres) {
    ASSERT_GT(bus->body()->mass(), 11000.0f);
    ASSERT_GT(AccelerateTo(30.0f), 0.0f);
    const Vector3 from = Position();
    bus->throttleInput = 0.0f;
    const float took = RunUntil([&] { return std::fabs(bus->speed()) < 0.1f; }, 60.0f);
    ASSERT_GT(took, 0.0f);
    const float distance = Vector3::Distance(from, Position());
    EXPECT_GT(distance, 80.0f);
    EXPECT_LT(distance, 125.0f);
    std::printf("coasting from 30 km/h: %.1f m in %.1f s\n", distance, took);
}

TEST_F(CityBusTest, ReversesSlowly) {
    bus->throttleInput = -1.0f;
    float slowest = 0.0f;
    RunUntil(
        [&] {
            slowest = std::min(slowest, Kmh());
            return false;
        },
        12.0f);
    EXPECT_LT(slowest, -0.9f * bus->maxSpeedReverse);
    EXPECT_GT(slowest, -bus->maxSpeedReverse - 0.5f);
    EXPECT_LT(Position().z, -770.0f);  // it went backwards
}

TEST_F(CityBusTest, HandbrakeHoldsItEvenAtFullThrottle) {
    bus->handbrakeInput = 1.0f;
    bus->throttleInput = 1.0f;
    Settle(2.0f);
    EXPECT_LT(Vector3::Distance(Position(), {4.0f, 0.0f, -750.0f}), 0.1f);
    bus->handbrakeInput = 0.0f;
    Settle(2.0f);
    EXPECT_GT(bus->speed(), 1.0f);
}

TEST_F(CityBusTest, TakesANinetyDegreeCornerAt25WithoutLean) {
    ASSERT_GT(AccelerateTo(25.0f), 0.0f);
    Cruise(25.0f, 2.0f);
    const float startHeading = Heading();
    const Vector3 start = Position();
    bus->steerInput = 1.0f;
    float maxTilt = 0.0f, minKmh = 100.0f;
    bool grounded = true;
    const double end = Time::timeAsDouble() + 15.0;
    while (Time::timeAsDouble() < end && Mathf::DeltaAngle(startHeading, Heading()) < 90.0f) {
        bus->throttleInput = Mathf::Clamp((25.0f - Kmh()) * 0.5f, 0.0f, 1.0f);
        Engine::Tick(kFrame);
        maxTilt = std::max(maxTilt, Tilt());
        minKmh = std::min(minKmh, Kmh());
        grounded = grounded && AllWheelsGrounded();
    }
    ASSERT_GE(Mathf::DeltaAngle(startHeading, Heading()), 90.0f);
    // The quarter turn fits a city corner: it sweeps less than 16 m ahead and to the right.
    const Vector3 moved = Position() - start;
    EXPECT_LT(moved.z, 16.0f);
    EXPECT_LT(moved.x, 16.0f);
    EXPECT_GT(moved.x, 4.0f);
    EXPECT_GT(minKmh, 18.0f);  // the tyres held: it did not scrub off the speed
    EXPECT_LT(maxTilt, 5.0f);
    EXPECT_TRUE(grounded);
}

TEST_F(CityBusTest, FullLockAtTopSpeedStaysOnAllWheels) {
    ASSERT_GT(AccelerateTo(0.97f * bus->maxSpeedForward, 60.0f), 0.0f);
    bus->steerInput = -1.0f;
    float maxTilt = 0.0f, maxSlip = 0.0f;
    bool grounded = true;
    RunUntil(
        [&] {
            maxTilt = std::max(maxTilt, Tilt());
            maxSlip = std::max(maxSlip, Vector3::Angle(bus->velocity(), city.bus->transform().forward()));
            grounded = grounded && AllWheelsGrounded();
            return false;
        },
        5.0f);
    EXPECT_TRUE(grounded);
    EXPECT_LT(maxTilt, 3.0f);
    EXPECT_LT(maxSlip, 5.0f);      // it follows its wheels rather than sliding or spinning
    EXPECT_LT(Heading(), -30.0f);  // and it does turn (left)
}

TEST_F(CityBusTest, WheelVisualsFollowTheSimulatedWheels) {
    const Transform& frontLeft = bus->wheels[0].visual->transform();
    const Transform& frontRight = bus->wheels[1].visual->transform();
    const Transform& rear = bus->wheels[2].visual->transform();
    EXPECT_NEAR(frontLeft.position().y, bus->wheels[0].radius, 0.02f);  // the tyre touches the ground
    bus->steerInput = 1.0f;
    bus->throttleInput = 0.3f;
    Settle(1.0f);
    ASSERT_GT(bus->speed(), 0.1f);
    // The front wheels point right of the body's heading, the inner one more; the rear wheels straight. The
    // axles tell, as they do not turn with the rolling.
    const Vector3 axle = city.bus->transform().right();
    const float outer = Vector3::SignedAngle(axle, frontLeft.right(), Vector3::up());
    const float inner = Vector3::SignedAngle(axle, frontRight.right(), Vector3::up());
    EXPECT_GT(inner, outer + 2.0f);
    EXPECT_NEAR((inner + outer) * 0.5f, bus->steerAngle(), 1.0f);
    EXPECT_GT(bus->steerAngle(), 30.0f);
    EXPECT_NEAR(Vector3::Angle(rear.right(), axle), 0.0f, 0.5f);
    // Rolling forward turns the top of the tyre forward.
    const Vector3 before = rear.up();
    Engine::Tick(kFrame);
    EXPECT_GT(Vector3::Dot(rear.up() - before, city.bus->transform().forward()), 0.0f);
}

TEST_F(CityBusTest, RaisedLimitsMakeItFaster) {
    const float before = TopSpeedOver(45.0f);
    PlaceAndSettle({-4.0f, 0.0f, -750.0f});
    // One upgrade step: +15 km/h, +0.4 km/h reverse, +500 N brake, +5 kN drive.
    bus->maxSpeedForward += 15.0f;
    bus->maxSpeedReverse += 0.4f;
    bus->maxBrakeForce += 500.0f;
    bus->maxDriveForce += 5.0f;
    const float to50 = AccelerateTo(50.0f);
    const float after = TopSpeedOver(45.0f);
    EXPECT_GT(after, before + 12.0f);
    EXPECT_LT(to50, 12.0f);
}

}  // namespace
}  // namespace game
