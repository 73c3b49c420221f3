#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Math.h"

using platform::Bounds;
using platform::Vector3;

namespace {

// A box grown by points spans their smallest and largest coordinates; a NaN coordinate is passed over, as
// the C library's fmin and fmax do.
TEST(Bounds, EncapsulateSpansThePointsAndPassesOverNaN) {
    const float nan = std::nanf("");
    struct Case {
        Vector3 first, point, lo, hi;
    };
    const Case cases[] = {
        {{1, 2, 3}, {-1, 5, 3}, {-1, 2, 3}, {1, 5, 3}},
        {{0, 0, 0}, {-0.0f, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {{-2, 0, 0}, {nan, 4, nan}, {-2, 0, 0}, {-2, 4, 0}},
    };
    for (const Case& c : cases) {
        Bounds box(c.first, {});
        box.Encapsulate(c.point);
        const Vector3 lo = box.min(), hi = box.max();
        EXPECT_TRUE(lo.x == c.lo.x && lo.y == c.lo.y && lo.z == c.lo.z) << c.point.ToString() << " lo " << lo.ToString();
        EXPECT_TRUE(hi.x == c.hi.x && hi.y == c.hi.y && hi.z == c.hi.z)
            << c.point.ToString() << " hi " << hi.ToString();
    }
}

}  // namespace
