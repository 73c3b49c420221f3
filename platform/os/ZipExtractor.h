#pragma once
// Unpacks a zip archive (libzip) into a folder, all or nothing. The archive is checked before anything is
// written and refused when an entry
//   - has an absolute name, a ".." component, or a name that would resolve outside the folder,
//   - is a symbolic link (or any other entry that is not a plain file or folder), or is encrypted,
//   - would take the entry count or the total unpacked size over the limits (a zip bomb).
// The files are first unpacked into a hidden staging folder inside the target, with the bytes counted as
// they come (declared sizes are not trusted), and moved into place only when every entry came out whole;
// on any failure the staging folder is removed and the target is as it was.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

struct ZipLimits {
    int maxEntries = 256;
    std::uint64_t maxTotalBytes = 64ull * 1024ull * 1024ull;
};

struct ZipResult {
    bool ok = false;
    // What was refused or went wrong, naming the archive and the entry. Empty when ok.
    std::string error;
    // Entry names written (files only), in archive order.
    std::vector<std::string> files;
    std::uint64_t bytes = 0;
};

class ZipExtractor {
public:
    static ZipResult Extract(const std::filesystem::path& archive, const std::filesystem::path& folder,
                             const ZipLimits& limits = {});
    // Whether an entry name stays inside the folder it is unpacked into (relative, no "..", not empty).
    static bool IsSafeEntryName(const std::string& name);
};

}  // namespace platform
