#pragma once
// Arithmetic on stored money and experience points. The store keeps 32-bit values and a player (or an
// edited save) can sit near the limit; a sum or product past it stops at the limit instead of wrapping
// round to a negative balance.

#include <cstdint>
#include <limits>

namespace game {

constexpr int32_t SaturatingAdd(int32_t a, int32_t b) {
    int32_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
}

constexpr int32_t SaturatingSub(int32_t a, int32_t b) {
    int32_t difference = 0;
    if (!__builtin_sub_overflow(a, b, &difference)) return difference;
    return b < 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
}

constexpr int32_t SaturatingMul(int32_t a, int32_t b) {
    int32_t product = 0;
    if (!__builtin_mul_overflow(a, b, &product)) return product;
    return (a < 0) == (b < 0) ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
}

// A shown figure (kept as a float while it counts up) as a whole number; a float near the limit rounds
// past it, and a cast would then be undefined.
constexpr int32_t SaturatingWhole(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

}  // namespace game
