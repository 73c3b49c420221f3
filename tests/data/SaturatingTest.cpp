// Money and XP stop at the limits of the 32-bit values the store keeps instead of wrapping round.

#include <gtest/gtest.h>

#include <climits>

#include "data/Saturating.h"

namespace game {
namespace {

TEST(SaturatingTest, StopsAtTheLimits) {
    struct Case {
        int a, b, sum, difference, product;
    };
    const Case cases[] = {
        {2, 3, 5, -1, 6},
        {INT_MAX, 1, INT_MAX, INT_MAX - 1, INT_MAX},
        {INT_MAX - 10, 500, INT_MAX, INT_MAX - 510, INT_MAX},
        {INT_MIN, -1, INT_MIN, INT_MIN + 1, INT_MAX},
        {INT_MIN, 1, INT_MIN + 1, INT_MIN, INT_MIN},
        {-5, INT_MIN, INT_MIN, INT_MAX - 4, INT_MAX},
        {10, INT_MAX / 2, INT_MAX / 2 + 10, 10 - INT_MAX / 2, INT_MAX},
        {-10, INT_MAX / 2, INT_MAX / 2 - 10, -10 - INT_MAX / 2, INT_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + ", " + std::to_string(c.b));
        EXPECT_EQ(SaturatingAdd(c.a, c.b), c.sum);
        EXPECT_EQ(SaturatingSub(c.a, c.b), c.difference);
        EXPECT_EQ(SaturatingMul(c.a, c.b), c.product);
    }
}

}  // namespace
}  // namespace game
