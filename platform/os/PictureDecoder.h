#pragma once
// Decodes PNG and JPEG pictures (stb_image) into a texture. Other formats are refused, and so is a picture
// whose header announces more pixels than the limit: it is refused before any pixel is decoded, so a small
// file cannot make the game allocate a huge picture.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Texture;

class PictureDecoder {
public:
    // 2048 x 2048: far more than a button needs.
    static constexpr std::int64_t kDefaultMaxPixels = 2048ll * 2048ll;

    // The picture as an RGBA texture named name, or null with the reason in *error.
    static std::shared_ptr<Texture> Decode(const std::vector<std::uint8_t>& bytes, const std::string& name,
                                           std::string* error = nullptr,
                                           std::int64_t maxPixels = kDefaultMaxPixels);
    // Decodes into an existing texture, which is resized to the picture; false (texture unchanged) on failure.
    static bool DecodeInto(Texture& texture, const std::vector<std::uint8_t>& bytes, std::string* error = nullptr,
                           std::int64_t maxPixels = kDefaultMaxPixels);
};

}  // namespace platform
