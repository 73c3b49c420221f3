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
#include <stb/stb_image.h>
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

bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

}  // namespace

bool PictureDecoder::DecodeInto(Texture& texture, const std::vector<std::uint8_t>& bytes, std::string* error,
                                std::int64_t maxPixels) {
    if (!IsPng(bytes) && !IsJpeg(bytes)) return Fail(error, "not a PNG or JPEG picture");
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return Fail(error, "the file is too large");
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
