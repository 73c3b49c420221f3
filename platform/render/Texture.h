#pragma once
// A picture for materials, line renderers and image widgets: a name, a size in pixels and, for textures that
// live in memory, 8-bit RGBA pixels. Rows run top to bottom as in an image file; texture coordinate v = 0 is
// the bottom row, v = 1 the top. A render target has no pixels of its own until a renderer copies its frame
// back. Textures are shared between materials through std::shared_ptr.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class Texture {
public:
    enum class WrapMode { Repeat, Clamp };
    enum class FilterMode { Point, Bilinear };

    // A texture of width x height pixels, all transparent black.
    Texture(std::string name, int width, int height);

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    int width() const { return width_; }
    int height() const { return height_; }
    WrapMode wrapMode = WrapMode::Repeat;
    FilterMode filterMode = FilterMode::Bilinear;

    // Changes the size; the pixels become transparent black.
    void Resize(int width, int height);
    // The colour of pixel (x, y), y counted from the top; outside the picture the nearest edge pixel.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    // Colour at texture coordinates (u, v) following the wrap mode (nearest pixel).
    Color GetPixelUV(float u, float v) const;
    // RGBA bytes, width * height * 4, top row first.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // Replaces all pixels; false (nothing changed) when the byte count is not width * height * 4.
    bool SetPixels(std::vector<std::uint8_t> rgba);
    // Marks the pixels as changed so a renderer uploads them again.
    void Apply() { ++version_; }
    // Grows with every change of size or pixels.
    std::uint64_t version() const { return version_; }

    // A render target: a renderer draws a camera into it (the minimap).
    bool isRenderTarget() const { return renderTarget_; }
    // A camera target of width x height pixels.
    static std::shared_ptr<Texture> CreateRenderTarget(std::string name, int width, int height);
    // One colour everywhere (2 x 2 pixels).
    static std::shared_ptr<Texture> Solid(std::string name, Color c);
    // cells x cells squares alternating between a and b.
    static std::shared_ptr<Texture> Checker(std::string name, int size, int cells, Color a, Color b);
    // Each pixel's colour from its centre's texture coordinates (u, v), both 0..1.
    static std::shared_ptr<Texture> Procedural(std::string name, int width, int height,
                                               const std::function<Color(float u, float v)>& shade);

private:
    std::string name_;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t version_ = 1;
    bool renderTarget_ = false;
};

}  // namespace platform
