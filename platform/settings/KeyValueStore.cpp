#include "platform/settings/KeyValueStore.h"

#include "platform/core/Debug.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <system_error>

namespace platform {
namespace {

namespace fs = std::filesystem;

// The exact text SQLite keeps for our table; any other layout is not a settings file of ours. Floats are kept
// as their bit pattern because SQLite turns a NaN REAL into NULL and may drop the sign of -0.0.
constexpr const char* kTableSql =
    "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL CHECK(type IN (0, 1)), "
    "value INTEGER NOT NULL CHECK(value BETWEEN -2147483648 AND 2147483647)) STRICT, WITHOUT ROWID";
constexpr int kFormatVersion = 1;
// The mark our files carry in their header ("CBus"), so a damaged file can still be known as ours. Files made
// before the mark are ours when their table is; they get the mark when next opened.
constexpr uint32_t kApplicationId = 0x43427573;
constexpr const char* kNotKept = "settings will not be kept after this run";
// How long a write in the middle of play waits for a file another program has locked: not at all (the
// value waits for the next write or save instead of stalling a frame). Saves and the close wait this long.
constexpr int kSaveWaitMs = 2000;
// The log is folded into the file only at a save; a run that writes without ever saving (one endless scene)
// folds it when it grows past this many pages of 4 KB.
constexpr int kMaxLogFrames = 4096;

std::unique_ptr<KeyValueStore>& CurrentSlot() {
    static std::unique_ptr<KeyValueStore> current;
    return current;
}

bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

// Runs a statement that returns at most one row; `row` sees that row. Returns the SQLite result code.
int Query(sqlite3* db, const char* sql, const std::function<void(sqlite3_stmt*)>& row = {}) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (row) row(stmt);
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
}

void BindKey(sqlite3_stmt* stmt, std::string_view key) {
    // An empty view may carry a null pointer, which SQLite would bind as NULL instead of "".
    sqlite3_bind_text(stmt, 1, key.data() ? key.data() : "", static_cast<int>(key.size()), SQLITE_STATIC);
}

fs::path WithSuffix(const fs::path& file, const std::string& suffix) {
    fs::path result = file;
    result += suffix;
    return result;
}

// What the first bytes of a file say it is.
enum class Header { Empty, Ours, Unmarked, NotSqlite };

Header ReadHeader(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::array<unsigned char, 100> bytes{};
    in.read(reinterpret_cast<char*>(bytes.data()), bytes.size());
    const auto got = in.gcount();
    if (got == 0) return Header::Empty;
    static const char magic[] = "SQLite format 3";  // with its terminating NUL: 16 bytes
    if (got < static_cast<std::streamsize>(bytes.size()) || std::memcmp(bytes.data(), magic, sizeof magic) != 0)
        return Header::NotSqlite;
    const uint32_t id = (uint32_t{bytes[68]} << 24) | (uint32_t{bytes[69]} << 16) | (uint32_t{bytes[70]} << 8) |
                        uint32_t{bytes[71]};
    return id == kApplicationId ? Header::Ours : Header::Unmarked;
}

uint32_t BigEndian(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// SQLite's log checksum, carried on from (s1, s2) over `bytes` (a multiple of 8), words read in the byte
// order the log's magic number names.
void LogChecksum(const unsigned char* bytes, std::size_t size, bool bigEndian, uint32_t& s1, uint32_t& s2) {
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
        uint32_t x0 = BigEndian(bytes + i), x1 = BigEndian(bytes + i + 4);
        if (!bigEndian) {
            x0 = __builtin_bswap32(x0);
            x1 = __builtin_bswap32(x1);
        }
        s1 += x0 + s2;
        s2 += x1 + s1;
    }
}

// A log whose committed changes SQLite would drop without a word: a frame of the current log that fails
// its checksum with a later commit of the same log behind it (a torn last frame, as a kill leaves, is
// normal and not counted). Returns how many commits would be lost; 0 when the log is sound or absent.
int LostLogCommits(const fs::path& log) {
    std::ifstream in(log, std::ios::binary);
    if (!in) return 0;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < 32) return 0;
    const uint32_t magic = BigEndian(b);
    if ((magic & 0xfffffffe) != 0x377f0682) return 0;
    const bool bigEndian = (magic & 1) != 0;
    const uint32_t pageSize = BigEndian(b + 8);
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) return 0;
    uint32_t s1 = 0, s2 = 0;
    LogChecksum(b, 24, bigEndian, s1, s2);
    if (s1 != BigEndian(b + 24) || s2 != BigEndian(b + 28)) return 0;  // a log SQLite will start over
    const std::size_t frameSize = 24 + std::size_t{pageSize};
    bool broken = false;
    int lost = 0;          // commits from the broken frame on
    bool behind = false;   // a frame of this log behind the broken one
    for (std::size_t at = 32; at + frameSize <= bytes.size(); at += frameSize) {
        const unsigned char* frame = b + at;
        // Frames of an earlier round of the log carry other salts and are not part of it.
        if (std::memcmp(frame + 8, b + 16, 8) != 0) {
            if (broken) continue;
            break;
        }
        if (!broken) {
            LogChecksum(frame, 8, bigEndian, s1, s2);
            LogChecksum(frame + 24, pageSize, bigEndian, s1, s2);
            broken = s1 != BigEndian(frame + 16) || s2 != BigEndian(frame + 20);
        } else {
            behind = true;
        }
        if (broken && BigEndian(frame + 4) != 0) ++lost;
    }
    return behind ? lost : 0;
}

// `file` for a "file:" URI: every byte but letters, digits, "/", "-", "_", "." and "~" percent-encoded.
std::string UriPath(const fs::path& file) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : fs::absolute(file).string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

// Takes the lock that makes this process the file's one owner; -1 when another holds it (`busy`) or when no
// lock file can be made (a read-only folder: nothing can be written there anyway).
int TakeOwnership(const fs::path& file, bool& busy) {
    busy = false;
    const fs::path lock = WithSuffix(file, ".lock");
    const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return -1;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        busy = errno == EWOULDBLOCK;
        ::close(fd);
        return -1;
    }
    return fd;
}

// Moves `file` (with its journal files) to the first free "<file>.corrupt-<N>"; never replaces an earlier
// one. Returns the new name, or an empty path with `error` set.
fs::path MoveAside(const fs::path& file, std::string& error) {
    const char* sidecars[] = {"-wal", "-journal"};
    for (int n = 1; n < 100000; ++n) {
        const fs::path aside = WithSuffix(file, ".corrupt-" + std::to_string(n));
        std::error_code ec;
        bool taken = fs::exists(aside, ec) || fs::is_symlink(aside, ec);
        for (const char* sidecar : sidecars) taken = taken || fs::exists(WithSuffix(aside, sidecar), ec);
        if (taken) continue;
        if (renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) != 0) {
            if (errno == EEXIST) continue;
            // Some file systems cannot refuse to replace; the check above already found the name free.
            if (errno != EINVAL || std::rename(file.c_str(), aside.c_str()) != 0) {
                error = std::strerror(errno);
                return {};
            }
        }
        // The log may hold the latest values, and SQLite would discard it beside a fresh file: keep it with
        // the damaged file.
        for (const char* sidecar : sidecars) {
            const fs::path from = WithSuffix(file, sidecar);
            if (fs::exists(from, ec)) fs::rename(from, WithSuffix(aside, sidecar), ec);
            if (ec) {
                error = "cannot move " + from.string() + ": " + ec.message();
                return {};
            }
        }
        fs::remove(WithSuffix(file, "-shm"), ec);
        return aside;
    }
    error = "no free name to move it to";
    return {};
}

}  // namespace

std::unique_ptr<KeyValueStore> KeyValueStore::InMemory() {
    return std::unique_ptr<KeyValueStore>(new KeyValueStore);
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenFile(const fs::path& file) {
    std::unique_ptr<KeyValueStore> store(new KeyValueStore);
    store->file_ = file;
    const std::string name = file.string();
    if (file.empty()) {
        store->Report(std::string("settings: no place for the settings file (no XDG_DATA_HOME or HOME); ") +
                      kNotKept);
        return store;
    }
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    if (ec) {
        store->Report("settings: cannot use " + name + " (cannot make its folder " +
                      file.parent_path().string() + ": " + ec.message() + "); " + kNotKept);
        return store;
    }
    const fs::file_status status = fs::status(file, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        store->Report("settings: " + name + " is " +
                      (fs::is_directory(status) ? "a folder" : "not a regular file") +
                      ", not a settings file; left it as it is; " + kNotKept);
        return store;
    }

    bool busy = false;
    store->lockFd_ = TakeOwnership(file, busy);
    if (busy) {
        store->inUseElsewhere_ = true;
        store->ReadOnlyCopy(file, "in use by another run of the game");
        return store;
    }

    const Header header = fs::exists(status) ? ReadHeader(file) : Header::Empty;
    if (header == Header::NotSqlite) {
        store->Report("settings: " + name + " is not a settings file of this game; left it as it is; " +
                      kNotKept);
        return store;
    }
    // SQLite keeps the sound part of a damaged log and drops the rest in silence: keep a copy, and say so.
    std::string logNote;
    if (const int lost = LostLogCommits(WithSuffix(file, "-wal")); lost > 0) {
        fs::path copy;
        for (int n = 1; n < 100000 && copy.empty(); ++n) {
            const fs::path candidate = WithSuffix(file, "-wal.corrupt-" + std::to_string(n));
            if (!fs::exists(candidate, ec)) copy = candidate;
        }
        if (!copy.empty()) fs::copy_file(WithSuffix(file, "-wal"), copy, ec);
        logNote = "settings: the log of " + name + " is damaged; the last " + std::to_string(lost) +
                  " change(s) written before the game stopped are lost" +
                  (!copy.empty() && !ec ? " (the log is kept as " + copy.string() + ")" : "");
    }
    std::string reason;
    const Verdict verdict = store->Attach(file, reason);
    if (!logNote.empty()) store->Report(logNote);
    if (verdict == Verdict::Opened) return store;
    store->Detach();
    // Only a file known to be ours is moved aside: anything else may be another program's, and stays.
    if (verdict == Verdict::Foreign || (verdict == Verdict::Damaged && header != Header::Ours)) {
        store->Report("settings: " + name + " is not a settings file of this game (" + reason +
                      "); left it as it is; " + kNotKept);
        return store;
    }
    if (verdict == Verdict::Failed) {
        // A file (or folder) we may not write: SQLite can still read it when asked for reading only.
        const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
        if (fs::exists(status) && (::access(file.c_str(), W_OK) != 0 || ::access(folder.c_str(), W_OK) != 0)) {
            store->ReadOnlyCopy(file, "read-only");
            return store;
        }
        store->Report("settings: cannot open " + name + " (" + reason + "); " + kNotKept);
        return store;
    }
    std::string moveError;
    const fs::path aside = MoveAside(file, moveError);
    if (aside.empty()) {
        store->Report("settings: " + name + " is unreadable (" + reason + ") and cannot be moved aside (" +
                      moveError + "); " + kNotKept);
        return store;
    }
    std::string freshReason;
    if (store->Attach(file, freshReason) == Verdict::Opened) {
        store->Report("settings: " + name + " is unreadable (" + reason + "); moved it to " + aside.string() +
                      " and started with fresh settings");
        return store;
    }
    store->Detach();
    store->Report("settings: " + name + " is unreadable (" + reason + "); moved it to " + aside.string() +
                  " but cannot start a fresh file (" + freshReason + "); " + kNotKept);
    return store;
}

void KeyValueStore::ReadOnlyCopy(const fs::path& file, const std::string& why) {
    const std::string name = file.string();
    std::string reason;
    bool ours = false;
    // Reading a file of ours needs its shared-memory file, which a folder we may not write cannot take; then
    // the file is read as it is on the disk (as "immutable"), which a store closed cleanly is.
    for (const bool immutable : {false, true}) {
        const std::string uri = immutable ? "file:" + UriPath(file) + "?immutable=1" : name;
        int rc = sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | (immutable ? SQLITE_OPEN_URI : 0),
                                 nullptr);
        std::string tableSql;
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(db_, kSaveWaitMs);
            rc = Query(db_, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'kv'",
                       [&](sqlite3_stmt* st) { tableSql = ColumnText(st, 0); });
        }
        ours = rc == SQLITE_OK && tableSql == kTableSql && ReadValues();
        if (!ours && reason.empty()) reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        CloseFile();
        if (ours) break;
        values_.clear();
    }
    if (ours) {
        Report("settings: " + name + " is " + why + "; this run starts from its settings but " + kNotKept);
    } else {
        values_.clear();
        Report("settings: " + name + " is " + why + " and cannot be read (" + reason + "); " + kNotKept);
    }
}

bool KeyValueStore::ReadValues() {
    sqlite3_stmt* select = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM kv", -1, &select, nullptr);
    if (rc != SQLITE_OK) return false;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const Entry entry{static_cast<Type>(sqlite3_column_int(select, 1)), sqlite3_column_int(select, 2)};
        values_.insert_or_assign(ColumnText(select, 0), entry);
    }
    sqlite3_finalize(select);
    return rc == SQLITE_DONE;
}

KeyValueStore::Verdict KeyValueStore::Attach(const fs::path& file, std::string& reason) {
    auto fail = [&](int rc, std::string why = {}) {
        reason = why.empty() ? (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)) : std::move(why);
        return IsDamage(rc) ? Verdict::Damaged : Verdict::Failed;
    };
    auto foreign = [&](std::string why) {
        reason = std::move(why);
        return Verdict::Foreign;
    };
    int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(db_, 1);
    // Closing would fold a leftover log into a file that turns out to be damaged; keep both as found until
    // the file is known to be ours.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db_, kSaveWaitMs);

    // The full check, not the quick one: a file whose keys are out of order passes the quick check, and
    // then a key is looked up, and written, as if absent while an older row of it is still read.
    std::string check;
    rc = Query(db_, "PRAGMA integrity_check(1)", [&](sqlite3_stmt* st) { check = ColumnText(st, 0); });
    if (rc != SQLITE_OK) return fail(rc);
    if (check != "ok") return fail(SQLITE_CORRUPT, "damaged: " + check);

    int objects = 0;
    int version = 0;
    int64_t applicationId = 0;
    std::string tableSql;
    rc = Query(db_, "SELECT count(*) FROM sqlite_schema",
               [&](sqlite3_stmt* st) { objects = sqlite3_column_int(st, 0); });
    if (rc == SQLITE_OK)
        rc = Query(db_, "PRAGMA user_version", [&](sqlite3_stmt* st) { version = sqlite3_column_int(st, 0); });
    if (rc == SQLITE_OK)
        rc = Query(db_, "PRAGMA application_id",
                   [&](sqlite3_stmt* st) { applicationId = sqlite3_column_int64(st, 0); });
    if (rc == SQLITE_OK) {
        rc = Query(db_, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'kv'",
                   [&](sqlite3_stmt* st) { tableSql = ColumnText(st, 0); });
    }
    if (rc != SQLITE_OK) return fail(rc);
    const bool fresh = objects == 0 && version == 0 && applicationId == 0;
    if (!fresh) {
        if (applicationId != 0 && applicationId != static_cast<int64_t>(kApplicationId))
            return foreign("another program's database");
        if (tableSql.empty()) return foreign("it has no settings table");
        if (tableSql != kTableSql) return foreign("unexpected settings table layout");
        if (version != kFormatVersion) return foreign("unknown settings format version " + std::to_string(version));
    }

    // A file we may not write is read, and this run's changes stay in memory.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        if (fresh) return fail(SQLITE_READONLY, "it is read-only");
        if (!ReadValues()) return fail(SQLITE_IOERR);
        CloseFile();
        Report("settings: " + file.string() + " is read-only; this run starts from its settings but " + kNotKept);
        return Verdict::Opened;
    }

    // Only now that the file is known to be ours may it be changed.
    if (fresh || applicationId == 0) {
        std::string mark = "BEGIN IMMEDIATE; ";
        if (fresh) mark += std::string(kTableSql) + "; PRAGMA user_version=" + std::to_string(kFormatVersion) + "; ";
        mark += "PRAGMA application_id=" + std::to_string(kApplicationId) + "; COMMIT";
        rc = sqlite3_exec(db_, mark.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
    }

    // In WAL mode a commit is in the log once it returns, without waiting for the disk; Save() folds the
    // log into the file with a flush. Without WAL (file systems lacking shared memory) each commit is
    // flushed instead.
    std::string journal;
    rc = Query(db_, "PRAGMA journal_mode=WAL", [&](sqlite3_stmt* st) { journal = ColumnText(st, 0); });
    if (rc != SQLITE_OK) return fail(rc);
    rc = Query(db_, journal == "wal" ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL");
    if (rc == SQLITE_OK) rc = Query(db_, "PRAGMA wal_autocheckpoint=0");
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_wal_hook(db_, &KeyValueStore::OnCommit, this);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    if (!ReadValues()) return fail(sqlite3_errcode(db_));

    const unsigned keep = SQLITE_PREPARE_PERSISTENT;
    const char* upsert =
        "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) "
        "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
    rc = sqlite3_prepare_v3(db_, upsert, -1, keep, &upsert_, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v3(db_, "DELETE FROM kv WHERE key = ?1", -1, keep, &erase_, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v3(db_, "DELETE FROM kv", -1, keep, &eraseAll_, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    // Writes in play never wait for another program's lock.
    sqlite3_busy_timeout(db_, 0);
    return Verdict::Opened;
}

int KeyValueStore::OnCommit(void* self, sqlite3*, const char*, int frames) {
    static_cast<KeyValueStore*>(self)->walFrames_ = frames;
    return SQLITE_OK;
}

void KeyValueStore::CloseFile() {
    for (sqlite3_stmt** stmt : {&upsert_, &erase_, &eraseAll_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    sqlite3_close(db_);
    db_ = nullptr;
}

void KeyValueStore::Detach() {
    CloseFile();
    values_.clear();
    pending_.clear();
    pendingDeleteAll_ = false;
}

KeyValueStore::~KeyValueStore() {
    Save();
    Detach();
    if (lockFd_ >= 0) ::close(lockFd_);
}

KeyValueStore& KeyValueStore::Current() {
    auto& current = CurrentSlot();
    if (!current) current = InMemory();
    return *current;
}

KeyValueStore& KeyValueStore::Open(const fs::path& file) {
    // The old store lets go of its file first: it may be this same file.
    CurrentSlot().reset();
    CurrentSlot() = OpenFile(file);
    return *CurrentSlot();
}

void KeyValueStore::UseInstance(std::unique_ptr<KeyValueStore> store) {
    CurrentSlot() = store ? std::move(store) : InMemory();
}

void KeyValueStore::ResetForTests() {
    CurrentSlot() = InMemory();
}

std::string KeyValueStore::FileNameProblem(const fs::path& file) {
    // "-" reads as standard input or output, but the store is a file of its own with its log beside it.
    if (file == "-") return "standard input or output cannot hold the settings";
    const fs::path last = file.filename();
    if (last.empty() || last == "." || last == "..") return "that names a folder, not a file";
    std::error_code ec;
    if (fs::is_directory(file, ec)) return "that is a folder, not a file";
    return {};
}

fs::path KeyValueStore::ResolvePath(int argc, const char* const* argv, const EnvLookup& getEnv) {
    constexpr std::string_view flag = "--settings";
    const std::string missing = "--settings needs a file name: --settings FILE";
    // A name that cannot be the store stops the run before anything is made of it (a folder, a "-" file).
    const auto checked = [](std::string_view source, const fs::path& file) {
        if (const std::string problem = FileNameProblem(file); !problem.empty())
            throw std::invalid_argument(std::string(source) + " needs a settings file (" + problem + ")");
        return file;
    };
    std::optional<fs::path> chosen;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--") break;
        if (arg == flag) {
            // "--settings --other-flag" is a forgotten file name, not a file called "--other-flag".
            const std::string_view value = i + 1 < argc ? argv[i + 1] : "";
            if (value.empty() || value.starts_with("--")) throw std::invalid_argument(missing);
            chosen = fs::path(value);
            ++i;
        } else if (arg.starts_with(flag) && arg.size() > flag.size() && arg[flag.size()] == '=') {
            const std::string_view value = arg.substr(flag.size() + 1);
            if (value.empty()) throw std::invalid_argument(missing);
            chosen = fs::path(value);
        }
    }
    if (chosen) return checked(flag, *chosen);

    auto env = [&](const char* name) -> std::string_view {
        const char* value = getEnv ? getEnv(name) : nullptr;
        return value ? value : "";
    };
    if (const std::string_view file = env("CITYBUS_SETTINGS"); !file.empty())
        return checked("$CITYBUS_SETTINGS", fs::path(file));
    // A relative XDG_DATA_HOME is invalid by the XDG rules and is ignored.
    if (const fs::path data = env("XDG_DATA_HOME"); !data.empty() && data.is_absolute()) {
        return data / "citybus" / "settings.db";
    }
    if (const std::string_view home = env("HOME"); !home.empty()) {
        return fs::path(home) / ".local" / "share" / "citybus" / "settings.db";
    }
    return {};
}

int32_t KeyValueStore::GetInt(std::string_view key) const {
    const auto it = values_.find(key);
    return it != values_.end() && it->second.type == Type::Int ? it->second.bits : 0;
}

float KeyValueStore::GetFloat(std::string_view key) const {
    const auto it = values_.find(key);
    return it != values_.end() && it->second.type == Type::Float ? std::bit_cast<float>(it->second.bits)
                                                                 : 0.0f;
}

void KeyValueStore::SetInt(std::string_view key, int32_t value) {
    Set(key, Type::Int, value);
}

void KeyValueStore::SetFloat(std::string_view key, float value) {
    Set(key, Type::Float, std::bit_cast<int32_t>(value));
}

bool KeyValueStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void KeyValueStore::Set(std::string_view key, Type type, int32_t bits) {
    if (db_ && PendingWrites() > 0) RetryPending();
    auto it = values_.find(key);
    // Settings code often writes the same value every frame; the file already has it.
    const bool waiting = pending_.find(key) != pending_.end();
    if (it != values_.end() && it->second.type == type && it->second.bits == bits && !waiting) return;
    if (it == values_.end()) {
        it = values_.emplace(std::string(key), Entry{type, bits}).first;
    } else {
        it->second = Entry{type, bits};
    }
    if (db_) Write(it->first);
}

bool KeyValueStore::Write(const std::string& key) {
    const auto it = values_.find(key);
    sqlite3_stmt* stmt = it != values_.end() ? upsert_ : erase_;
    BindKey(stmt, key);
    if (it != values_.end()) {
        sqlite3_bind_int(stmt, 2, static_cast<int>(it->second.type));
        sqlite3_bind_int(stmt, 3, it->second.bits);
    }
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    if (rc == SQLITE_DONE) {
        pending_.erase(key);
        // Only a run that never saves gets here with a long log: fold it now rather than let it grow.
        if (walFrames_ > kMaxLogFrames) {
            sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            walFrames_ = 0;
        }
        return true;
    }
    const bool first = pending_.insert(key).second;
    // Once per key and failure, not at every retry.
    if (first) {
        Report("settings: cannot " + std::string(it != values_.end() ? "write" : "delete") + " \"" + key +
               "\" in " + file_.string() + " (" + sqlite3_errmsg(db_) +
               "); keeping it for this run and trying again at the next write and save");
    }
    return false;
}

bool KeyValueStore::RetryPending() {
    if (pendingDeleteAll_) {
        const int rc = sqlite3_step(eraseAll_);
        sqlite3_reset(eraseAll_);
        if (rc != SQLITE_DONE) return false;
        pendingDeleteAll_ = false;
        // What was written after the delete lives in the mirror only.
        for (const auto& [key, entry] : values_) pending_.insert(key);
    }
    const std::vector<std::string> keys(pending_.begin(), pending_.end());
    bool all = true;
    for (const std::string& key : keys) all = Write(key) && all;
    return all;
}

void KeyValueStore::DeleteKey(std::string_view key) {
    const auto it = values_.find(key);
    if (it == values_.end()) return;
    const std::string name = it->first;
    values_.erase(it);
    if (db_) Write(name);
}

void KeyValueStore::DeleteAll() {
    values_.clear();
    pending_.clear();
    if (!db_) return;
    const int rc = sqlite3_step(eraseAll_);
    sqlite3_reset(eraseAll_);
    pendingDeleteAll_ = rc != SQLITE_DONE;
    if (pendingDeleteAll_) {
        Report("settings: cannot delete the settings in " + file_.string() + " (" + sqlite3_errmsg(db_) +
               "); trying again at the next write and save");
    }
}

bool KeyValueStore::Save() {
    if (!db_) return true;
    sqlite3_busy_timeout(db_, kSaveWaitMs);
    const bool written = RetryPending();
    // The checkpoint flushes the log to the disk before copying it into the file, and the file after.
    int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    // The first commit after a checkpoint starts the log over and flushes its new header to the disk: let
    // that commit be this one, here, not the next write in the middle of a frame. It rewrites the format
    // version as it is.
    if (rc == SQLITE_OK) {
        const std::string restart = "PRAGMA user_version=" + std::to_string(kFormatVersion);
        rc = sqlite3_exec(db_, restart.c_str(), nullptr, nullptr, nullptr);
    }
    sqlite3_busy_timeout(db_, 0);
    walFrames_ = 0;
    if (rc != SQLITE_OK) {
        Report("settings: cannot flush " + file_.string() + " to the disk (" + sqlite3_errmsg(db_) + ")");
        return false;
    }
    if (!written) {
        Report("settings: " + std::to_string(PendingWrites()) + " change(s) still not in " + file_.string() +
               "; trying again at the next write and save");
    }
    return written;
}

void KeyValueStore::Report(std::string message) {
    // A warning in the engine log; the desktop program echoes the log to stderr.
    Debug::LogWarning(message);
    lastMessage_ = std::move(message);
}

}  // namespace platform
