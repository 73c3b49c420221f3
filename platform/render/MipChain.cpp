/*
 * Shrinks an RGBA8 image by averaging blocks of texels, and repeats this on each result until 1x1
 * is reached.
 */
#include "platform/render/MipChain.h"

#include <algorithm>

namespace platform {

MipLevel HalveRgba8(const std::uint8_t* pixels, int width, int height) {
    MipLevel out;
    out.width = std::max(1, width / 2);
    out.height = std::max(1, height / 2);
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y) {
        // Five rows become two covering 0..2 and 2..5, ends excluded. A single row maps to 0..1,
        // so n is never 0 for sizes of at least 1.
        const int y0 = y * height / out.height, y1 = (y + 1) * height / out.height;
        for (int x = 0; x < out.width; ++x) {
            const int x0 = x * width / out.width, x1 = (x + 1) * width / out.width;
            const int n = (y1 - y0) * (x1 - x0);
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int sy = y0; sy < y1; ++sy)
                    for (int sx = x0; sx < x1; ++sx)
                        sum += pixels[(static_cast<std::size_t>(sy) * width + sx) * 4 + c];
                // Adding n / 2 rounds to nearest: a sum of 10 over 4 texels gives 3.
                out.pixels[(static_cast<std::size_t>(y) * out.width + x) * 4 + c] =
                    static_cast<std::uint8_t>((sum + n / 2) / n);
            }
        }
    }
    return out;
}

std::vector<MipLevel> MipChainRgba8(const std::uint8_t* pixels, int width, int height) {
    std::vector<MipLevel> chain;
    while (width > 1 || height > 1) {
        chain.push_back(HalveRgba8(pixels, width, height));
        // The pointer is renewed after each push, so it follows the newest level even when the
        // chain reallocates.
        pixels = chain.back().pixels.data();
        width = chain.back().width;
        height = chain.back().height;
    }
    return chain;
}

}  // namespace platform
