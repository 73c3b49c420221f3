/*
 * Turns a bake's inputs into a 64-bit key and the key into a file name, and stores or restores a
 * Detour mesh in that file. The steps chain in that order: Key, FileFor, Load, and after a miss a
 * Save of the new bake under the same key. No state is held between calls; Save and Load share
 * only the byte layout, which is a FileHeader, then a 32-bit length and the raw data of each tile,
 * then a 64-bit checksum of all that precedes it. A change to one of the two has to be matched in
 * the other.
 */
#include "platform/navigation/NavMeshCache.h"

#include <unistd.h>

#include <DetourAlloc.h>
#include <DetourNavMesh.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

namespace platform {

namespace {

namespace fs = std::filesystem;

constexpr char kMagic[8] = {'C', 'B', 'N', 'A', 'V', 'M', 'S', 'H'};
// Raise when the baker or this file's layout changes: old files then miss.
constexpr std::uint32_t kFormat = 1;
// Goes into the key but not into the header, so raising it alone leads to a different file name,
// whereas kFormat is also checked inside the file.
constexpr std::uint32_t kBakerVersion = 1;

// FNV-1a, 64 bits.
class Hash {
public:
    // Calls chain: adding two blocks gives the same value as adding their joined bytes, so the
    // boundary between them leaves no trace.
    void Add(const void* data, std::size_t size) {
        const auto* b = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) value_ = (value_ ^ b[i]) * 1099511628211ull;
    }
    // Hashes the raw bytes of v, so T must be a type without padding; 0.0f and -0.0f give
    // different values although they compare equal.
    template <class T>
    void Add(const T& v) {
        Add(&v, sizeof v);
    }
    std::uint64_t value() const { return value_; }

private:
    std::uint64_t value_ = 14695981039346656037ull;
};

void AddVector(Hash& h, Vector3 v) {
    h.Add(v.x);
    h.Add(v.y);
    h.Add(v.z);
}

// Written and read as raw memory, so member order, types and padding are all part of the file
// format.
struct FileHeader {
    char magic[8];
    std::uint32_t format;
    std::uint32_t detourVersion;
    std::uint64_t key;
    dtNavMeshParams params;
    std::uint32_t tiles;
    std::uint32_t reserved;
};

// Reads v from bytes at *at, moving on; false when the bytes run out.
template <class T>
bool Take(const std::vector<char>& bytes, std::size_t* at, T* v) {
    // Needs *at <= bytes.size(), or the unsigned subtraction would wrap; *at is left alone on
    // failure.
    if (bytes.size() - *at < sizeof(T)) return false;
    std::memcpy(v, bytes.data() + *at, sizeof(T));
    *at += sizeof(T);
    return true;
}

}  // namespace

fs::path NavMeshCache::DefaultDirectory() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    // An unset, empty or relative XDG_CACHE_HOME falls through to HOME, so a relative value cannot
    // put the cache under the working directory.
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "citybus" / "navmesh";
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".cache" / "citybus" / "navmesh";
    return {};
}

std::uint64_t NavMeshCache::Key(const std::vector<NavMeshBuildSource>& sources,
                                const NavMeshBuildSettings& settings) {
    Hash h;
    h.Add(kFormat);
    h.Add(kBakerVersion);
    h.Add(static_cast<std::uint32_t>(DT_NAVMESH_VERSION));
    for (float f : {settings.agentRadius, settings.agentHeight, settings.agentClimb, settings.agentSlope,
                    settings.cellSize, settings.cellHeight})
        h.Add(f);
    h.Add(settings.tileSize);
    // Counts go in ahead of the elements because the hash sees one unbroken run of bytes; without
    // them, data shifted from one list to the next could produce the same key.
    h.Add(sources.size());
    // Sources are hashed in list order, so reordering them changes the key, as it must when
    // modifier boxes apply in the order given.
    for (const NavMeshBuildSource& s : sources) {
        h.Add(static_cast<int>(s.shape));
        h.Add(s.area);
        AddVector(h, s.position);
        for (float f : {s.rotation.x, s.rotation.y, s.rotation.z, s.rotation.w}) h.Add(f);
        AddVector(h, s.size);
        h.Add(s.vertices.size());
        for (Vector3 v : s.vertices) AddVector(h, v);
        h.Add(s.indices.size());
        if (!s.indices.empty()) h.Add(s.indices.data(), s.indices.size() * sizeof(int));
    }
    return h.value();
}

fs::path NavMeshCache::FileFor(const fs::path& directory, std::uint64_t key) {
    char name[40];
    // Zero-padded to 16 hex digits, so names have one length: key 0x2a gives
    // navmesh-000000000000002a.bin, 28 characters plus the terminator.
    std::snprintf(name, sizeof name, "navmesh-%016llx.bin", static_cast<unsigned long long>(key));
    return directory / name;
}

dtNavMesh* NavMeshCache::Load(const fs::path& file, std::uint64_t key, std::string* fault) {
    std::error_code ec;
    // A missing file is an ordinary miss: *fault stays untouched, which lets a caller tell it from
    // a rejected file.
    if (!fs::exists(file, ec)) return nullptr;
    const auto fail = [&](const std::string& why) -> dtNavMesh* {
        if (fault) *fault = why;
        return nullptr;
    };
    // One read of the whole file.
    const auto size = fs::file_size(file, ec);
    if (ec) return fail("cannot read its size: " + ec.message());
    // The limit of 2^31 bytes (2 GiB) is tested before the buffer is allocated at the file's size.
    if (size > (std::uintmax_t{1} << 31)) return fail("too large (" + std::to_string(size) + " bytes)");
    std::vector<char> bytes(static_cast<std::size_t>(size));
    {
        std::ifstream in(file, std::ios::binary);
        if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
            return fail("cannot be read");
    }
    std::size_t at = 0;
    FileHeader header{};
    if (!Take(bytes, &at, &header)) return fail("shorter than its header");
    if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0) return fail("not a navigation cache file");
    if (header.format != kFormat || header.detourVersion != DT_NAVMESH_VERSION)
        return fail("written by another version");
    // The file name carries the key too, but a renamed or copied file would still be opened, so
    // the key inside decides.
    if (header.key != key) return fail("holds another bake");
    if (bytes.size() < sizeof(std::uint64_t)) return fail("truncated");
    Hash check;
    // Sums everything except the last 8 bytes, which hold the stored value.
    check.Add(bytes.data(), bytes.size() - sizeof(std::uint64_t));
    std::uint64_t stored = 0;
    std::memcpy(&stored, bytes.data() + bytes.size() - sizeof stored, sizeof stored);
    if (stored != check.value()) return fail("checksum mismatch (damaged)");
    if (header.tiles > static_cast<std::uint32_t>(header.params.maxTiles)) return fail("more tiles than the mesh holds");

    dtNavMesh* mesh = dtAllocNavMesh();
    if (!mesh || dtStatusFailed(mesh->init(&header.params))) {
        dtFreeNavMesh(mesh);
        return fail("its mesh parameters are refused");
    }
    for (std::uint32_t t = 0; t < header.tiles; ++t) {
        std::uint32_t tileSize = 0;
        if (!Take(bytes, &at, &tileSize) || tileSize == 0 || bytes.size() - sizeof(std::uint64_t) - at < tileSize) {
            dtFreeNavMesh(mesh);
            return fail("tile " + std::to_string(t) + " is cut short");
        }
        // Each tile needs its own dtAlloc block: DT_TILE_FREE_DATA hands it to the mesh, which
        // frees it with the tile, so a pointer into bytes would not do. When addTile fails,
        // ownership has not passed and the block is freed here.
        auto* data = static_cast<unsigned char*>(dtAlloc(tileSize, DT_ALLOC_PERM));
        if (!data) {
            dtFreeNavMesh(mesh);
            return fail("out of memory");
        }
        std::memcpy(data, bytes.data() + at, tileSize);
        at += tileSize;
        if (dtStatusFailed(mesh->addTile(data, static_cast<int>(tileSize), DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(data);
            dtFreeNavMesh(mesh);
            return fail("tile " + std::to_string(t) + " is refused by Detour");
        }
    }
    // Two tiles of 100 and 60 bytes move at by 4 + 100 + 4 + 60 = 168 past the header, and it must
    // then stand exactly at the checksum.
    if (at != bytes.size() - sizeof(std::uint64_t)) {
        dtFreeNavMesh(mesh);
        return fail("has bytes after its last tile");
    }
    return mesh;
}

bool NavMeshCache::Save(const fs::path& file, std::uint64_t key, const dtNavMesh& mesh, std::string* error) {
    std::vector<char> bytes;
    const auto put = [&bytes](const void* p, std::size_t n) {
        bytes.insert(bytes.end(), static_cast<const char*>(p), static_cast<const char*>(p) + n);
    };
    FileHeader header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.format = kFormat;
    header.detourVersion = DT_NAVMESH_VERSION;
    header.key = key;
    header.params = *mesh.getParams();
    // Tiles in the order they were added, so a loaded mesh hands out the same tile and polygon ids.
    std::vector<const dtMeshTile*> tiles;
    // Slots without a header hold no tile, so the count written can be below getMaxTiles().
    for (int i = 0; i < mesh.getMaxTiles(); ++i)
        if (const dtMeshTile* t = mesh.getTile(i); t && t->header && t->dataSize > 0) tiles.push_back(t);
    header.tiles = static_cast<std::uint32_t>(tiles.size());
    put(&header, sizeof header);
    for (const dtMeshTile* t : tiles) {
        const auto n = static_cast<std::uint32_t>(t->dataSize);
        put(&n, sizeof n);
        put(t->data, n);
    }
    Hash check;
    // Taken before the sum itself is appended, to match the range that Load checks.
    check.Add(bytes.data(), bytes.size());
    const std::uint64_t sum = check.value();
    put(&sum, sizeof sum);

    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) {
        if (error) *error = "cannot make " + file.parent_path().string() + ": " + ec.message();
        return false;
    }
    fs::path tmp = file;
    // Named for this process: two runs baking the same level at once each write their own, and either rename wins.
    tmp += ".tmp" + std::to_string(static_cast<long long>(::getpid()));
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        // The explicit flush brings out write errors that would otherwise pass unnoticed in the
        // destructor; the enclosing block closes the file before it is renamed.
        if (!out || !out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !out.flush()) {
            if (error) *error = "cannot write " + tmp.string();
            fs::remove(tmp, ec);
            return false;
        }
    }
    fs::rename(tmp, file, ec);
    if (ec) {
        // The message is built before the cleanup because remove overwrites ec.
        if (error) *error = "cannot move " + tmp.string() + " to " + file.string() + ": " + ec.message();
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace platform
