/*
 * Stores an RGBA byte image and converts between its bytes and float colours. Resize and SetPixels
 * replace the whole buffer and raise the version themselves, whereas SetPixel only writes bytes,
 * so a run of SetPixel calls needs one Apply at the end before a version check can notice it. The
 * factories build on this: Solid and Checker hand a colour function to Procedural, which fills
 * every pixel and then calls Apply.
 */
#include "platform/render/Texture.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
std::uint8_t ToByte(float v) {
    // Clamping first keeps the result within a byte; rounding sends 0.5 (127.5) to 128.
    return static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f));
}
}  // namespace

Texture::Texture(std::string name, int width, int height) : name_(std::move(name)) {
    Resize(width, height);
}

void Texture::Resize(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    // Widening before multiplying keeps large sizes from overflowing int.
    pixels_.assign(static_cast<std::size_t>(width_) * height_ * 4, 0);
    ++version_;
}

Color Texture::GetPixel(int x, int y) const {
    if (width_ == 0 || height_ == 0) return Color::clear();
    x = Mathf::Clamp(x, 0, width_ - 1);
    y = Mathf::Clamp(y, 0, height_ - 1);
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::SetPixel(int x, int y, Color c) {
    // Unlike GetPixel, which clamps, writes outside the picture are dropped.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

Color Texture::GetPixelUV(float u, float v) const {
    if (wrapMode == WrapMode::Repeat) {
        // Keeps the fraction, so -0.25 becomes 0.75 and exactly 1 wraps to 0.
        u -= std::floor(u);
        v -= std::floor(v);
    }
    int x = static_cast<int>(std::floor(u * width_));
    int row = static_cast<int>(std::floor(v * height_));
    // Flips the row because v runs upwards: at height 4, v = 0 reads y = 3. A clamped v = 1 gives
    // y = -1, which GetPixel pulls back to 0.
    return GetPixel(x, height_ - 1 - row);
}

bool Texture::SetPixels(std::vector<std::uint8_t> rgba) {
    if (rgba.size() != static_cast<std::size_t>(width_) * height_ * 4) return false;
    pixels_ = std::move(rgba);
    ++version_;
    return true;
}

std::shared_ptr<Texture> Texture::CreateRenderTarget(std::string name, int width, int height) {
    auto t = std::make_shared<Texture>(std::move(name), width, height);
    t->renderTarget_ = true;
    t->wrapMode = WrapMode::Clamp;
    return t;
}

std::shared_ptr<Texture> Texture::Solid(std::string name, Color c) {
    return Procedural(std::move(name), 2, 2, [c](float, float) { return c; });
}

std::shared_ptr<Texture> Texture::Checker(std::string name, int size, int cells, Color a, Color b) {
    cells = std::max(cells, 1);
    return Procedural(std::move(name), size, size, [cells, a, b](float u, float v) {
        int cu = static_cast<int>(u * cells), cv = static_cast<int>(v * cells);
        return (cu + cv) % 2 == 0 ? a : b;
    });
}

std::shared_ptr<Texture> Texture::Procedural(std::string name, int width, int height,
                                             const std::function<Color(float u, float v)>& shade) {
    auto t = std::make_shared<Texture>(std::move(name), width, height);
    for (int y = 0; y < t->height(); ++y)
        for (int x = 0; x < t->width(); ++x) {
            // Sampling at centres, a height of 2 gives v = 0.75, then 0.25.
            float u = (x + 0.5f) / t->width();
            float v = 1.0f - (y + 0.5f) / t->height();
            t->SetPixel(x, y, shade(u, v));
        }
    t->Apply();
    return t;
}

}  // namespace platform
