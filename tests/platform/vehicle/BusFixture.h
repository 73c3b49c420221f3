#pragma once
// The test town with its bus, and helpers to drive it with a fixed frame time.

#include <cmath>
#include <functional>

#include "TestSupport.h"
#include "platform/core/Core.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/EngineSound.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleInput.h"
#include "scenes/TestScene.h"

namespace game {

class BusFixture : public GameTest {
protected:
    static constexpr float kFrame = 0.02f;  // one physics step per frame

    void SetUp() override {
        GameTest::SetUp();
        city = TestScene::Build();
        bus = city.vehicle;
    }

    // Puts the bus at rest at position, facing +Z, with its inputs released, and lets it settle.
    void PlaceAndSettle(platform::Vector3 position, float seconds = 1.0f) {
        bus->throttleInput = bus->brakeInput = bus->handbrakeInput = bus->steerInput = 0.0f;
        city.bus->transform().SetPositionAndRotation(position, platform::Quaternion::identity());
        bus->body()->setVelocity({});
        bus->body()->setAngularVelocity({});
        Settle(seconds);
    }
    void Settle(float seconds = 1.0f) { platform::Engine::RunSeconds(seconds, kFrame); }

    // Steps frames until done() or seconds pass; returns the simulated seconds taken (or -1 on timeout).
    float RunUntil(const std::function<bool()>& done, float seconds) {
        return StepUntil(done, seconds, kFrame);
    }

    float Kmh() const { return bus->speed() * 3.6f; }
    platform::Vector3 Position() const { return city.bus->transform().position(); }
    // Heading of the bus on the ground, degrees: 0 along +Z, 90 along +X.
    float Heading() const {
        const platform::Vector3 f = city.bus->transform().forward();
        return std::atan2(f.x, f.z) * platform::Mathf::Rad2Deg;
    }
    // Tilt of the bus's up axis from the vertical, degrees.
    float Tilt() const {
        return platform::Vector3::Angle(city.bus->transform().up(), platform::Vector3::up());
    }
    bool AllWheelsGrounded() const {
        for (int i = 0; i < bus->wheelCount(); ++i)
            if (!bus->isGrounded(i)) return false;
        return true;
    }

    TestScene::City city;
    platform::VehicleController* bus = nullptr;
};

}  // namespace game
