/*
 * Turns the two flags into per-frame steps, with time as the shared count that ends either run.
 */
#include "traffic/MoveVehicle.h"

#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace game {

namespace {
constexpr float kSpeed = 2.0f;       // units per second
constexpr float kForwardRun = 2.0f;  // seconds
}  // namespace

void MoveVehicle::Update() {
    const float dt = platform::Time::deltaTime();
    if (forward) {
        time += dt;
        transform().Translate(platform::Vector3::forward() * (kSpeed * dt));
        if (time >= kForwardRun) forward = false;
    }
    if (back) {
        time -= dt;
        transform().Translate(platform::Vector3::forward() * (-kSpeed * dt));
        // The last step can overshoot: time 0.01 less a 0.02 s frame leaves -0.01, and the next
        // forward run counts from there.
        if (time <= 0.0f) back = false;
    }
}

}  // namespace game
