/*
 * Draws numbers from one shared Mersenne Twister, so each draw shifts what later callers get.
 */
#include "platform/core/Random.h"

#include <random>

namespace platform {

namespace {
constexpr std::uint32_t kLaunchSeed = 20261223u;
std::mt19937 g_rng(kLaunchSeed);
}  // namespace

void Random::InitState(std::uint32_t seed) { g_rng.seed(seed); }

int Random::Range(int lo, int hi) {
    if (hi <= lo) return lo;
    // The distribution includes both ends, hence hi - 1: Range(0, 3) yields 0, 1 or 2.
    return std::uniform_int_distribution<int>(lo, hi - 1)(g_rng);
}

float Random::Range(float lo, float hi) {
    if (hi <= lo) return lo;
    return lo + (hi - lo) * value();
}

float Random::value() { return static_cast<float>(g_rng() / static_cast<double>(std::mt19937::max())); }

void Random::Reset() { g_rng.seed(kLaunchSeed); }

}  // namespace platform
