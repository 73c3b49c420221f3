// Any bytes as a downloaded cross-promotion picture: the decoder returns a texture within the pixel limit
// whose pixels fill it exactly, or refuses with a reason.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <filesystem>
#include <fstream>

#include "platform/os/PictureDecoder.h"
#include "platform/render/Texture.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

void Append(void* file, void* data, int size) { static_cast<std::ofstream*>(file)->write(static_cast<const char*>(data), size); }

// With CITYBUS_FUZZ_SEED=DIR, writes a small PNG and a small JPEG into DIR.
void MakeSeeds(const std::filesystem::path& into) {
    std::vector<unsigned char> rgb(16 * 12 * 3);
    for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<unsigned char>(i * 7);
    std::ofstream png(into / "seed.png", std::ios::binary), jpg(into / "seed.jpg", std::ios::binary);
    stbi_write_png_to_func(Append, &png, 16, 12, 3, rgb.data(), 16 * 3);
    stbi_write_jpg_to_func(Append, &jpg, 16, 12, 3, rgb.data(), 80);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* seeds = std::getenv("CITYBUS_FUZZ_SEED")) MakeSeeds(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    constexpr std::int64_t kMaxPixels = 512 * 512;
    std::string why;
    const auto texture = platform::PictureDecoder::Decode(bytes, "fuzz", &why, kMaxPixels);
    if (texture) {
        const std::int64_t pixels = static_cast<std::int64_t>(texture->width()) * texture->height();
        if (pixels <= 0 || pixels > kMaxPixels) std::abort();
        if (texture->pixels().size() != static_cast<std::size_t>(pixels) * 4) std::abort();
    } else if (why.empty()) {
        std::abort();  // refused without saying why
    }
    return 0;
}
