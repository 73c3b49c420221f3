#pragma once
// The game's one random source. Seeded at launch so a run with the same seed and inputs repeats exactly.

#include <cstdint>

namespace platform {

class Random {
public:
    static void InitState(std::uint32_t seed);
    // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    // Float in [0, 1].
    static float value();
    // Back to the launch seed.
    static void Reset();
};

}  // namespace platform
