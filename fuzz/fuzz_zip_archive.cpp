// Any bytes as a downloaded cross-promotion archive: the extractor unpacks it whole inside the folder or
// refuses it leaving the folder empty; it never writes outside, never leaves a link, never exceeds its limits.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <cstring>
#include <utility>
#include <vector>

#include <zip.h>

#include "platform/os/ZipExtractor.h"

namespace fs = std::filesystem;

namespace {

// This process's scratch folder, in memory where the machine has /dev/shm.
const fs::path& Folder() {
    static const fs::path folder = (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
                                   ("citybus-fuzz-zip-" + std::to_string(getpid()));
    return folder;
}

// With CITYBUS_FUZZ_SEED=DIR, writes seed archives made by libzip into DIR: pictures in a folder, and one with
// an entry that climbs out.
void MakeSeeds(const fs::path& into) {
    const struct {
        const char* file;
        std::vector<std::pair<const char*, const char*>> entries;
    } seeds[] = {{"pictures.zip", {{"com.example.a.png", "\x89PNG\r\n\x1a\n"}, {"more/", ""}, {"more/b.jpg", "\xff\xd8\xff"}}},
                 {"climbs.zip", {{"a.png", "x"}, {"../b.png", "y"}}}};
    for (const auto& seed : seeds) {
        int error = 0;
        zip_t* z = zip_open((into / seed.file).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        if (!z) continue;
        for (const auto& [name, data] : seed.entries) {
            if (name[std::strlen(name) - 1] == '/') {
                zip_dir_add(z, name, 0);
            } else {
                zip_source_t* src = zip_source_buffer(z, data, std::strlen(data), 0);
                if (zip_file_add(z, name, src, 0) < 0) zip_source_free(src);
            }
        }
        zip_close(z);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fs::create_directories(Folder());
    if (const char* seeds = std::getenv("CITYBUS_FUZZ_SEED")) MakeSeeds(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path archive = Folder() / "in.zip";
    const fs::path target = Folder() / "out" / "CP Plugin";
    std::error_code ec;
    fs::remove_all(Folder() / "out", ec);
    fs::create_directories(target);
    std::ofstream(archive, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    platform::ZipLimits limits;
    limits.maxEntries = 64;
    limits.maxTotalBytes = 1u << 20;
    const platform::ZipResult r = platform::ZipExtractor::Extract(archive, target, limits);

    // Nothing beside the folder.
    for (const fs::directory_entry& e : fs::directory_iterator(Folder() / "out"))
        if (e.path() != target) std::abort();
    std::uint64_t total = 0;
    int entries = 0;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(target)) {
        if (e.is_symlink()) std::abort();
        if (e.is_regular_file()) total += e.file_size();
        ++entries;
    }
    if (!r.ok && entries != 0) std::abort();  // a refusal left something behind
    if (total > limits.maxTotalBytes) std::abort();
    return 0;
}
