#pragma once
// The smaller levels of a texture, made on the CPU: a software GL driver makes them by drawing, and each
// texture shape it has not drawn before first costs it a shader build (tens of milliseconds in the first
// frames of a scene), where averaging a few thousand texels here costs microseconds.

#include <cstdint>
#include <vector>

namespace platform {

struct MipLevel {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // RGBA8, rows in the order given
};

// The next level of an RGBA8 image: max(1, w/2) x max(1, h/2), each texel the rounded average of the
// source texels it covers (2x2, or up to 3 along an odd side, so no row or column is dropped).
MipLevel HalveRgba8(const std::uint8_t* pixels, int width, int height);

// Every level below the image down to 1x1, largest first.
std::vector<MipLevel> MipChainRgba8(const std::uint8_t* pixels, int width, int height);

}  // namespace platform
