#pragma once
// Pictures and zip archives made on the spot for the download and unpack tests.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace game::testing {

struct ArchiveEntry {
    std::string name;
    std::string data;
    enum class Kind { File, Folder, Link } kind = Kind::File;
};

// A PNG of w x h pixels of one colour.
std::string PngBytes(int w, int h, platform::Color colour);
// A PNG of w x h pixels, each coloured by shade(u, v) at its centre (u across, v down, both 0..1).
std::string PngBytes(int w, int h, const std::function<platform::Color(float u, float v)>& shade);
// A baseline JPEG of w x h pixels of one colour.
std::string JpegBytes(int w, int h, platform::Color colour);
// A zip archive holding entries (deflated), as bytes; scratch is a folder to build it in.
std::string ZipBytes(const std::vector<ArchiveEntry>& entries, const std::filesystem::path& scratch);
// Writes bytes to file.
void WriteFile(const std::filesystem::path& file, const std::string& bytes);
// The files and folders under folder, relative, sorted.
std::vector<std::string> TreeOf(const std::filesystem::path& folder);

}  // namespace game::testing
