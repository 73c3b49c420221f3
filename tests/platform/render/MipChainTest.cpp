/*
 * Checks how RGBA images are halved, with hand-worked averages on tiny grey images and one full
 * chain from a uniform image, where the sizes matter most.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/render/MipChain.h"

namespace {

using namespace platform;

std::vector<std::uint8_t> Grey(std::initializer_list<int> values) {
    std::vector<std::uint8_t> px;
    // Values must lie in 0 to 255, as the cast wraps others.
    for (int v : values) px.insert(px.end(), {std::uint8_t(v), std::uint8_t(v), std::uint8_t(v), 255});
    return px;
}

TEST(MipChainTest, EachTexelIsTheRoundedAverageOfAllItCoversOddSidesIncluded) {
    struct Case {
        int w, h;
        std::vector<std::uint8_t> in;
        int ow, oh;
        std::vector<int> out;  // grey levels
    };
    // An odd side rounds down and its last texel covers three source texels: five wide, the first
    // averages 0, 0 and the second 90, 90, 90.
    const Case cases[] = {
        {2, 2, Grey({0, 255, 255, 255}), 1, 1, {191}},          // 765 / 4 = 191.25
        {2, 2, Grey({0, 1, 0, 1}), 1, 1, {1}},                  // 0.5 rounds up
        {4, 1, Grey({10, 20, 30, 40}), 2, 1, {15, 35}},
        {3, 1, Grey({0, 30, 90}), 1, 1, {40}},                  // the odd column is not dropped
        {5, 1, Grey({0, 0, 90, 90, 90}), 2, 1, {0, 90}},
        {1, 3, Grey({3, 6, 9}), 1, 1, {6}},
    };
    for (const Case& c : cases) {
        const MipLevel m = HalveRgba8(c.in.data(), c.w, c.h);
        // A wrong size ends the test, since the loop below indexes pixels by the expected count.
        ASSERT_EQ(m.width, c.ow) << c.w << "x" << c.h;
        ASSERT_EQ(m.height, c.oh) << c.w << "x" << c.h;
        for (std::size_t i = 0; i < c.out.size(); ++i) {
            EXPECT_EQ(m.pixels[4 * i], c.out[i]) << c.w << "x" << c.h << " texel " << i;
            EXPECT_EQ(m.pixels[4 * i + 3], 255);
        }
    }
}

TEST(MipChainTest, TheChainRunsDownToOneTexel) {
    const std::vector<std::uint8_t> px(320 * 64 * 4, 128);
    const auto chain = MipChainRgba8(px.data(), 320, 64);
    std::vector<std::pair<int, int>> sizes;
    for (const MipLevel& m : chain) sizes.emplace_back(m.width, m.height);
    // The source size is not listed; a side stops at 1 while the other keeps halving, so 5x1 gives
    // 2x1.
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{
                         {160, 32}, {80, 16}, {40, 8}, {20, 4}, {10, 2}, {5, 1}, {2, 1}, {1, 1}}));
    EXPECT_EQ(chain.back().pixels, (std::vector<std::uint8_t>{128, 128, 128, 128}));
    EXPECT_TRUE(MipChainRgba8(px.data(), 1, 1).empty());
}

}  // namespace
