#pragma once

#include <cstdint>

namespace synth {

/// Seeded pseudo-random source (splitmix64): the same seed gives the same sequence on every platform.
class Noise {
public:
    explicit Noise(std::uint64_t seed) : state_(seed) {}

    /// Next value, uniform in [0, 1).
    double uniform() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return static_cast<double>(z >> 11) * 0x1.0p-53;
    }

    /// Next value, uniform in [lo, hi).
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

    /// Next white-noise sample in [-1, 1).
    float white() { return static_cast<float>(uniform() * 2.0 - 1.0); }

private:
    std::uint64_t state_;
};

}  // namespace synth
