#include "platform/os/PictureDecoder.h"

#include <algorithm>
#include <climits>

#include "platform/render/Texture.h"

// A private copy of the decoder with only the two formats the game accepts.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#ifdef __clang__
// The decoder copies zero bytes from or to a null buffer at empty PNG chunks: harmless, but the undefined-
// behaviour checks of the fuzzing build would stop at it before reaching anything that matters.
#pragma clang attribute push(__attribute__((no_sanitize("nonnull-attribute"))), apply_to = function)
#endif
#include <stb/stb_image.h>
#ifdef __clang__
#pragma clang attribute pop
#endif
#pragma GCC diagnostic pop

namespace platform {

namespace {

bool IsPng(const std::vector<std::uint8_t>& b) {
    static const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return b.size() >= 8 && std::equal(sig, sig + 8, b.begin());
}

bool IsJpeg(const std::vector<std::uint8_t>& b) {
    return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

// The decoder (stb_image 2.27) writes past its tables when a JPEG's huffman table announces more than 256
// codes. Every FF C4 in the file is read as the decoder would read a table definition there, and a file with
// an oversized one is refused before it reaches the decoder. (A stray FF C4 in other data that looks like
// such a table refuses a good picture: rare, and the safe side.)
bool JpegTablesFit(const std::vector<std::uint8_t>& b) {
    const std::size_t size = b.size();
    const auto at = [&](std::size_t i) -> int { return i < size ? b[i] : 0; };  // the decoder reads 0 past the end
    for (std::size_t m = 0; m + 1 < size; ++m) {
        if (b[m] != 0xFF || b[m + 1] != 0xC4) continue;
        long left = (at(m + 2) << 8 | at(m + 3)) - 2;
        std::size_t p = m + 4;
        while (left > 0 && p < size) {
            const int q = at(p);
            if ((q >> 4) > 1 || (q & 15) > 3) break;  // the decoder stops here with an error
            int codes = 0;
            for (int i = 1; i <= 16; ++i) codes += at(p + static_cast<std::size_t>(i));
            if (codes > 256) return false;
            left -= 17 + codes;
            p += 17 + static_cast<std::size_t>(codes);
        }
    }
    return true;
}

bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

}  // namespace

bool PictureDecoder::DecodeInto(Texture& texture, const std::vector<std::uint8_t>& bytes, std::string* error,
                                std::int64_t maxPixels) {
    if (!IsPng(bytes) && !IsJpeg(bytes)) return Fail(error, "not a PNG or JPEG picture");
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return Fail(error, "the file is too large");
    if (IsJpeg(bytes) && !JpegTablesFit(bytes)) return Fail(error, "the picture is damaged: a huffman table is too long");
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(data, length, &w, &h, &channels))
        return Fail(error, std::string("not a readable picture: ") + stbi_failure_reason());
    if (w <= 0 || h <= 0) return Fail(error, "the picture has no pixels");
    if (static_cast<std::int64_t>(w) * h > maxPixels)
        return Fail(error, std::to_string(w) + " x " + std::to_string(h) + " pixels, more than the " +
                               std::to_string(maxPixels) + " allowed");
    stbi_uc* pixels = stbi_load_from_memory(data, length, &w, &h, &channels, 4);
    if (!pixels) return Fail(error, std::string("the picture is damaged: ") + stbi_failure_reason());
    const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    texture.Resize(w, h);
    texture.SetPixels(std::vector<std::uint8_t>(pixels, pixels + n));
    stbi_image_free(pixels);
    texture.Apply();
    return true;
}

std::shared_ptr<Texture> PictureDecoder::Decode(const std::vector<std::uint8_t>& bytes, const std::string& name,
                                                std::string* error, std::int64_t maxPixels) {
    auto texture = std::make_shared<Texture>(name, 2, 2);
    texture->wrapMode = Texture::WrapMode::Clamp;
    if (!DecodeInto(*texture, bytes, error, maxPixels)) return nullptr;
    return texture;
}

}  // namespace platform
