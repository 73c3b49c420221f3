#pragma once

namespace platform {

// How Rigidbody::AddForce reads its vector.
enum class ForceMode {
    Force,           // newtons, spread over the next physics step (mass matters)
    Impulse,         // newton-seconds, applied at once (mass matters)
    VelocityChange,  // metres per second, added at once (mass ignored)
    Acceleration,    // metres per second squared, over the next physics step (mass ignored)
};

}  // namespace platform
