/*
 * Makes test pictures with stb_image_write and test archives with libzip, returning each as a byte
 * string. The picture functions fill a packed RGB buffer and let the encoder push its output
 * through Append, so they touch no file. ZipBytes does go through a file: libzip writes it in the
 * scratch folder and the bytes are read back from there.
 */
#include "support/ArchiveFixtures.h"

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace fs = std::filesystem;

namespace game::testing {

namespace {
// Output callback for the stb encoders, with the result string as context. An encoder may deliver
// a picture in several pieces, so each call adds to the string.
void Append(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

// Fills rows of three bytes per pixel with no padding. Adding 0.5 rounds to nearest, so a channel
// of 0.5 becomes 128; channels must lie in 0..1, as there is no clamping here.
std::vector<unsigned char> Pixels(int w, int h, platform::Color c) {
    std::vector<unsigned char> px(static_cast<std::size_t>(w) * h * 3);
    for (std::size_t i = 0; i < px.size(); i += 3) {
        px[i] = static_cast<unsigned char>(c.r * 255.0f + 0.5f);
        px[i + 1] = static_cast<unsigned char>(c.g * 255.0f + 0.5f);
        px[i + 2] = static_cast<unsigned char>(c.b * 255.0f + 0.5f);
    }
    return px;
}
}  // namespace

std::string PngBytes(int w, int h, platform::Color colour) {
    std::string out;
    const auto px = Pixels(w, h, colour);
    // The last argument is the row stride in bytes, w * 3 because the rows are packed.
    stbi_write_png_to_func(Append, &out, w, h, 3, px.data(), w * 3);
    return out;
}

std::string PngBytes(int w, int h, const std::function<platform::Color(float u, float v)>& shade) {
    std::vector<unsigned char> px;
    px.reserve(static_cast<std::size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Adding half a pixel samples centres: with w = 4, u runs 0.125, 0.375, 0.625, 0.875
            // and does not reach 0 or 1.
            const platform::Color c = shade((x + 0.5f) / w, (y + 0.5f) / h);
            // The clamp keeps a shade outside 0..1 from overflowing the byte. This conversion
            // truncates, so 0.5 gives 127 here but 128 from Pixels.
            for (float ch : {c.r, c.g, c.b}) px.push_back(static_cast<unsigned char>(std::clamp(ch, 0.0f, 1.0f) * 255.0f));
        }
    std::string out;
    stbi_write_png_to_func(Append, &out, w, h, 3, px.data(), w * 3);
    return out;
}

std::string JpegBytes(int w, int h, platform::Color colour) {
    std::string out;
    const auto px = Pixels(w, h, colour);
    stbi_write_jpg_to_func(Append, &out, w, h, 3, px.data(), 95);
    return out;
}

std::string ZipBytes(const std::vector<ArchiveEntry>& entries, const fs::path& scratch) {
    fs::create_directories(scratch);
    // The name is fixed, so a later call with the same scratch folder replaces this file;
    // ZIP_TRUNCATE drops the old entries.
    const fs::path file = scratch / "built.zip";
    int error = 0;
    zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z) throw std::runtime_error("cannot build a zip archive");
    // libzip reads the sources when the archive is closed; keep the bytes alive until then.
    std::vector<std::string> keep;
    // Without the reserve, a growing vector would move its strings, and short ones hold their
    // bytes inside the object, leaving libzip with stale pointers.
    keep.reserve(entries.size());
    for (const ArchiveEntry& e : entries) {
        zip_int64_t index = -1;
        if (e.kind == ArchiveEntry::Kind::Folder) {
            index = zip_dir_add(z, e.name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            keep.push_back(e.data);
            zip_source_t* src = zip_source_buffer(z, keep.back().data(), keep.back().size(), 0);
            // With the overwrite flag, a repeated file name replaces the earlier entry.
            index = zip_file_add(z, e.name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        }
        if (index < 0) throw std::runtime_error("cannot add " + e.name + ": " + zip_strerror(z));
        // A link is stored as a file whose data is the target path. The Unix mode goes in the
        // upper 16 bits of the attributes: S_IFLNK | 0777 is 0xA1FF, giving 0xA1FF0000.
        if (e.kind == ArchiveEntry::Kind::Link)
            zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                             static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
    }
    if (zip_close(z) != 0) throw std::runtime_error("cannot write the zip archive");
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// Folders end in "/". A folder that cannot be opened gives an empty list, because the error code
// ends the loop.
std::vector<std::string> TreeOf(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(fs::relative(it->path(), folder).string() + (it->is_directory() ? "/" : ""));
    // Directory iteration has no fixed order, so sorting makes the list comparable.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace game::testing
