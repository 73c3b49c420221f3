/*
 * Unpacks a zip archive in three passes over its entries: check them all, unpack them into a
 * staging folder, then move the files into place. The first pass records index, name and kind, and
 * the later passes work only from that record. libzip is reached through a table of function
 * pointers filled on first use, whose error must be tested before any pointer is called. Failures
 * after the staging folder exists go through abandon, which removes it; earlier ones go straight
 * to fail.
 */
#include "platform/os/ZipExtractor.h"

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <system_error>

#include "platform/os/SharedLibrary.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

// libzip's functions, opened on the first archive (see SharedLibrary.h).
struct Zip {
    // Each pointer takes its type from libzip's own declaration, so calls are type checked like
    // linked ones; decltype evaluates nothing and so needs no symbol at link time.
    decltype(&::zip_open) open = nullptr;
    decltype(&::zip_error_init_with_code) error_init_with_code = nullptr;
    decltype(&::zip_error_strerror) error_strerror = nullptr;
    decltype(&::zip_error_fini) error_fini = nullptr;
    decltype(&::zip_get_num_entries) get_num_entries = nullptr;
    decltype(&::zip_stat_init) stat_init = nullptr;
    decltype(&::zip_stat_index) stat_index = nullptr;
    decltype(&::zip_file_get_external_attributes) file_get_external_attributes = nullptr;
    decltype(&::zip_fopen_index) fopen_index = nullptr;
    decltype(&::zip_strerror) strerror = nullptr;
    decltype(&::zip_fread) fread = nullptr;
    decltype(&::zip_file_strerror) file_strerror = nullptr;
    decltype(&::zip_fclose) fclose = nullptr;
    decltype(&::zip_discard) discard = nullptr;
    std::string error;  // why it cannot be used; empty when it can
};

const Zip& TheZip() {
    // Filled once, even when several threads arrive together. A failed load is kept as well: error
    // stays set and later calls do not try again.
    static const Zip zip = [] {
        static SharedLibrary lib("libzip.so.4");
        Zip z;
        lib.Find(z.open, "zip_open");
        lib.Find(z.error_init_with_code, "zip_error_init_with_code");
        lib.Find(z.error_strerror, "zip_error_strerror");
        lib.Find(z.error_fini, "zip_error_fini");
        lib.Find(z.get_num_entries, "zip_get_num_entries");
        lib.Find(z.stat_init, "zip_stat_init");
        lib.Find(z.stat_index, "zip_stat_index");
        lib.Find(z.file_get_external_attributes, "zip_file_get_external_attributes");
        lib.Find(z.fopen_index, "zip_fopen_index");
        lib.Find(z.strerror, "zip_strerror");
        lib.Find(z.fread, "zip_fread");
        lib.Find(z.file_strerror, "zip_file_strerror");
        lib.Find(z.fclose, "zip_fclose");
        lib.Find(z.discard, "zip_discard");
        z.error = lib.error();
        return z;
    }();
    return zip;
}

struct ArchiveCloser {
    // Discarding closes the archive without writing anything back, which suits one opened
    // read-only. unique_ptr skips the deleter for null, so a failed open never gets here.
    void operator()(zip_t* z) const { TheZip().discard(z); }
};
struct EntryCloser {
    void operator()(zip_file_t* f) const { TheZip().fclose(f); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

// What the checking pass learned about an entry, kept so that unpacking uses the same name and
// kind that were approved.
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
    // When the file system cannot answer, the path is tidied as text only: a/./b/../c becomes a/c
    // with no links followed.
    return ec ? p.lexically_normal() : r;
}

// Compares whole path components, not characters: /data/mods2 is not inside /data/mods, because
// the walk stops at mods against mods2 before root is used up. root counts as inside itself.
bool Inside(const fs::path& root, const fs::path& p) {
    auto [r, q] = std::mismatch(root.begin(), root.end(), p.begin(), p.end());
    return r == root.end();
}

// A plain file or folder: the Unix mode bits, when the archive carries them, say which.
bool PlainKind(zip_t* z, zip_uint64_t i, bool& folder) {
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (TheZip().file_get_external_attributes(z, i, 0, &opsys, &attributes) != 0) return false;
    // Only Unix attributes carry mode bits in their upper half; entries from other systems are
    // taken as plain.
    if (opsys != ZIP_OPSYS_UNIX) return true;
    // Keeps just the file type: a symbolic link stored with mode 0120777 gives 0120000, which the
    // last line turns down.
    const unsigned mode = (attributes >> 16) & S_IFMT;
    // No type was recorded, so folder keeps what the caller read from the name.
    if (mode == 0) return true;
    if (mode == S_IFDIR) folder = true;
    return mode == S_IFREG || mode == S_IFDIR;
}

}  // namespace

// Looks at the text of the name alone. "a/../b" is refused even though it would land inside, while
// "a..b" passes because ".." must be a whole component. Links already on disk are left to the
// Inside check in Extract.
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

    const Zip& lib = TheZip();
    if (!lib.error.empty()) return fail(lib.error);
    int code = 0;
    // ZIP_CHECKCONS makes libzip run extra consistency checks on the archive and fail the open
    // when they do not hold.
    Archive z(lib.open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!z) {
        // With no archive object to ask, the message has to be built from the code. It is copied
        // into why before zip_error_fini releases the error's own storage.
        zip_error_t e;
        lib.error_init_with_code(&e, code);
        std::string why = std::string("not a readable zip archive: ") + lib.error_strerror(&e);
        lib.error_fini(&e);
        return fail(why);
    }

    // Check every entry before anything is written.
    const zip_int64_t count = lib.get_num_entries(z.get(), 0);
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
        lib.stat_init(&st);
        // libzip marks in valid which fields it filled in; a field may be read only when its bit
        // is set.
        if (lib.stat_index(z.get(), index, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
            return fail("entry " + std::to_string(i) + " cannot be read");
        const std::string name = st.name;
        if (!IsSafeEntryName(name)) return fail("entry " + Quote(name) + " would be written outside the folder");
        // Catches links that already exist in the target: if sub points to /etc, the name "sub/x"
        // looks harmless but resolves to /etc/x.
        if (!Inside(root, Resolved(root / name)))
            return fail("entry " + Quote(name) + " resolves outside the folder");
        // Zip marks a folder by a trailing slash; PlainKind can also set this from the mode bits.
        // back() is valid because empty names were refused above.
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
    // Clears whatever an interrupted earlier run left behind, so old files cannot mix with this
    // archive's.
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
        // An archive may hold "a/b.txt" without an entry for "a/", so the parent is made here.
        fs::create_directories(out.parent_path(), ec);
        if (ec) return abandon("cannot make the folder of " + Quote(e.name) + ": " + ec.message());
        std::unique_ptr<zip_file_t, EntryCloser> in(lib.fopen_index(z.get(), e.index, 0));
        if (!in) return abandon("entry " + Quote(e.name) + " cannot be opened: " + lib.strerror(z.get()));
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(out.c_str(), "wb"), &std::fclose);
        if (!file) return abandon("cannot write " + Quote(e.name));
        for (;;) {
            // Zero means the end of the entry and a negative count an error, which includes a
            // checksum mismatch found at the end of the data.
            const zip_int64_t n = lib.fread(in.get(), buffer.data(), buffer.size());
            if (n < 0) return abandon("entry " + Quote(e.name) + " is damaged: " + lib.file_strerror(in.get()));
            if (n == 0) break;
            total += static_cast<std::uint64_t>(n);
            // total runs across all entries and is tested before the write, so the bytes written
            // to staging never exceed the limit.
            if (total > limits.maxTotalBytes)
                return abandon("unpacks to more than " + std::to_string(limits.maxTotalBytes) + " bytes");
            if (std::fwrite(buffer.data(), 1, static_cast<std::size_t>(n), file.get()) != static_cast<std::size_t>(n))
                return abandon("cannot write " + Quote(e.name));
        }
        // Closing flushes buffered data, so a full disk may show only here. release() keeps the
        // unique_ptr from closing the file a second time.
        if (std::fclose(file.release()) != 0) return abandon("cannot write " + Quote(e.name));
        result.files.push_back(e.name);
    }

    // Everything came out whole: move it into place.
    for (const std::string& name : result.files) {
        const fs::path target = folder / name;
        fs::create_directories(target.parent_path(), ec);
        // rename replaces a file of the same name already in the target.
        if (!ec) fs::rename(staging / name, target, ec);
        if (ec) return abandon("cannot move " + Quote(name) + " into place: " + ec.message());
    }
    // Only files were moved, so folders that hold none would be lost without this.
    for (const Entry& e : entries)
        if (e.folder) fs::create_directories(folder / e.name, ec);
    fs::remove_all(staging, ec);
    result.ok = true;
    result.bytes = total;
    return result;
}

}  // namespace platform
