#include "platform/os/ZipExtractor.h"

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <system_error>

namespace fs = std::filesystem;

namespace platform {

namespace {

struct ArchiveCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct EntryCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

struct Entry {
    zip_uint64_t index;
    std::string name;
    bool folder;
};

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// The folder's own path with "." and ".." worked out and links followed, as far as it exists.
fs::path Resolved(const fs::path& p) {
    std::error_code ec;
    fs::path r = fs::weakly_canonical(p, ec);
    return ec ? p.lexically_normal() : r;
}

bool Inside(const fs::path& root, const fs::path& p) {
    auto [r, q] = std::mismatch(root.begin(), root.end(), p.begin(), p.end());
    return r == root.end();
}

// A plain file or folder: the Unix mode bits, when the archive carries them, say which.
bool PlainKind(zip_t* z, zip_uint64_t i, bool& folder) {
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(z, i, 0, &opsys, &attributes) != 0) return false;
    if (opsys != ZIP_OPSYS_UNIX) return true;
    const unsigned mode = (attributes >> 16) & S_IFMT;
    if (mode == 0) return true;
    if (mode == S_IFDIR) folder = true;
    return mode == S_IFREG || mode == S_IFDIR;
}

}  // namespace

bool ZipExtractor::IsSafeEntryName(const std::string& name) {
    if (name.empty() || name.front() == '/') return false;
    fs::path p(name);
    if (p.has_root_path()) return false;
    for (const fs::path& part : p)
        if (part == "..") return false;
    return true;
}

ZipResult ZipExtractor::Extract(const fs::path& archive, const fs::path& folder, const ZipLimits& limits) {
    ZipResult result;
    const std::string where = Quote(archive.filename().string());
    auto fail = [&](std::string why) {
        result.ok = false;
        result.error = where + ": " + std::move(why);
        result.files.clear();
        return result;
    };

    int code = 0;
    Archive z(zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!z) {
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        std::string why = std::string("not a readable zip archive: ") + zip_error_strerror(&e);
        zip_error_fini(&e);
        return fail(why);
    }

    // Check every entry before anything is written.
    const zip_int64_t count = zip_get_num_entries(z.get(), 0);
    if (count < 0) return fail("not a readable zip archive");
    if (count > limits.maxEntries)
        return fail(std::to_string(count) + " entries, more than the " + std::to_string(limits.maxEntries) +
                    " allowed");
    const fs::path root = Resolved(folder);
    std::vector<Entry> entries;
    std::uint64_t declared = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z.get(), index, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
            return fail("entry " + std::to_string(i) + " cannot be read");
        const std::string name = st.name;
        if (!IsSafeEntryName(name)) return fail("entry " + Quote(name) + " would be written outside the folder");
        if (!Inside(root, Resolved(root / name)))
            return fail("entry " + Quote(name) + " resolves outside the folder");
        bool isFolder = name.back() == '/';
        if (!PlainKind(z.get(), index, isFolder))
            return fail("entry " + Quote(name) + " is a link or a special file");
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            return fail("entry " + Quote(name) + " is encrypted");
        if (st.valid & ZIP_STAT_SIZE) declared += st.size;
        if (declared > limits.maxTotalBytes)
            return fail("unpacks to more than " + std::to_string(limits.maxTotalBytes) + " bytes");
        entries.push_back({index, name, isFolder});
    }

    // Unpack into the staging folder, counting what really comes out.
    const fs::path staging = folder / ".unpacking";
    std::error_code ec;
    fs::remove_all(staging, ec);
    fs::create_directories(staging, ec);
    if (ec) return fail("cannot make " + Quote(staging.string()) + ": " + ec.message());
    auto abandon = [&](std::string why) {
        std::error_code ignored;
        fs::remove_all(staging, ignored);
        return fail(std::move(why));
    };

    std::vector<char> buffer(64 * 1024);
    std::uint64_t total = 0;
    for (const Entry& e : entries) {
        const fs::path out = staging / e.name;
        if (e.folder) {
            fs::create_directories(out, ec);
            if (ec) return abandon("cannot make " + Quote(e.name) + ": " + ec.message());
            continue;
        }
        fs::create_directories(out.parent_path(), ec);
        if (ec) return abandon("cannot make the folder of " + Quote(e.name) + ": " + ec.message());
        std::unique_ptr<zip_file_t, EntryCloser> in(zip_fopen_index(z.get(), e.index, 0));
        if (!in) return abandon("entry " + Quote(e.name) + " cannot be opened: " + zip_strerror(z.get()));
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(out.c_str(), "wb"), &std::fclose);
        if (!file) return abandon("cannot write " + Quote(e.name));
        for (;;) {
            const zip_int64_t n = zip_fread(in.get(), buffer.data(), buffer.size());
            if (n < 0) return abandon("entry " + Quote(e.name) + " is damaged: " + zip_file_strerror(in.get()));
            if (n == 0) break;
            total += static_cast<std::uint64_t>(n);
            if (total > limits.maxTotalBytes)
                return abandon("unpacks to more than " + std::to_string(limits.maxTotalBytes) + " bytes");
            if (std::fwrite(buffer.data(), 1, static_cast<std::size_t>(n), file.get()) != static_cast<std::size_t>(n))
                return abandon("cannot write " + Quote(e.name));
        }
        if (std::fclose(file.release()) != 0) return abandon("cannot write " + Quote(e.name));
        result.files.push_back(e.name);
    }

    // Everything came out whole: move it into place.
    for (const std::string& name : result.files) {
        const fs::path target = folder / name;
        fs::create_directories(target.parent_path(), ec);
        if (!ec) fs::rename(staging / name, target, ec);
        if (ec) return abandon("cannot move " + Quote(name) + " into place: " + ec.message());
    }
    for (const Entry& e : entries)
        if (e.folder) fs::create_directories(folder / e.name, ec);
    fs::remove_all(staging, ec);
    result.ok = true;
    result.bytes = total;
    return result;
}

}  // namespace platform
