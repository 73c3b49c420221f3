#include "platform/settings/KeyValueStore.h"

#include "platform/core/Debug.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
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
constexpr const char* kNotKept = "settings will not be kept after this run";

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

    std::string reason;
    bool damaged = false;
    if (store->Attach(file, reason, damaged)) return store;
    store->Detach();
    if (!damaged) {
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
    if (store->Attach(file, freshReason, damaged)) {
        store->Report("settings: " + name + " is unreadable (" + reason + "); moved it to " + aside.string() +
                      " and started with fresh settings");
        return store;
    }
    store->Detach();
    store->Report("settings: " + name + " is unreadable (" + reason + "); moved it to " + aside.string() +
                  " but cannot start a fresh file (" + freshReason + "); " + kNotKept);
    return store;
}

bool KeyValueStore::Attach(const fs::path& file, std::string& reason, bool& damaged) {
    damaged = false;
    auto fail = [&](int rc, std::string why = {}) {
        damaged = IsDamage(rc);
        reason = why.empty() ? (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)) : std::move(why);
        return false;
    };
    int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(db_, 1);
    // Closing would fold a leftover log into a file that turns out to be damaged; keep both as found until
    // the file is known to be ours.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db_, 1000);

    std::string check;
    rc = Query(db_, "PRAGMA quick_check(1)", [&](sqlite3_stmt* s) { check = ColumnText(s, 0); });
    if (rc != SQLITE_OK) return fail(rc);
    if (check != "ok") return fail(SQLITE_CORRUPT, "damaged: " + check);

    int objects = 0;
    int version = 0;
    std::string tableSql;
    rc = Query(db_, "SELECT count(*) FROM sqlite_schema",
               [&](sqlite3_stmt* s) { objects = sqlite3_column_int(s, 0); });
    if (rc == SQLITE_OK)
        rc = Query(db_, "PRAGMA user_version", [&](sqlite3_stmt* s) { version = sqlite3_column_int(s, 0); });
    if (rc == SQLITE_OK) {
        rc = Query(db_, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'kv'",
                   [&](sqlite3_stmt* s) { tableSql = ColumnText(s, 0); });
    }
    if (rc != SQLITE_OK) return fail(rc);
    if (objects == 0 && version == 0) {
        const std::string create = std::string("BEGIN IMMEDIATE; ") + kTableSql +
                                   "; PRAGMA user_version=" + std::to_string(kFormatVersion) + "; COMMIT";
        rc = sqlite3_exec(db_, create.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
    } else if (tableSql.empty()) {
        return fail(SQLITE_FORMAT, "not a settings file: it has no settings table");
    } else if (tableSql != kTableSql) {
        return fail(SQLITE_FORMAT, "not a settings file: unexpected settings table layout");
    } else if (version != kFormatVersion) {
        return fail(SQLITE_FORMAT, "unknown settings format version " + std::to_string(version));
    }

    // Only now that the file is known to be ours may it be changed. In WAL mode a commit is in the file once
    // it returns; the flush to the disk waits for checkpoints and Save(). Without WAL (file systems lacking
    // shared memory) each commit is flushed instead.
    std::string journal;
    rc = Query(db_, "PRAGMA journal_mode=WAL", [&](sqlite3_stmt* s) { journal = ColumnText(s, 0); });
    if (rc != SQLITE_OK) return fail(rc);
    rc = Query(db_, journal == "wal" ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL");
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    sqlite3_stmt* select = nullptr;
    rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM kv", -1, &select, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const Entry entry{static_cast<Type>(sqlite3_column_int(select, 1)), sqlite3_column_int(select, 2),
                          true};
        values_.insert_or_assign(ColumnText(select, 0), entry);
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) return fail(rc);

    const unsigned keep = SQLITE_PREPARE_PERSISTENT;
    const char* upsert =
        "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) "
        "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
    rc = sqlite3_prepare_v3(db_, upsert, -1, keep, &upsert_, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v3(db_, "DELETE FROM kv WHERE key = ?1", -1, keep, &erase_, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v3(db_, "DELETE FROM kv", -1, keep, &eraseAll_, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    return true;
}

void KeyValueStore::Detach() {
    for (sqlite3_stmt** stmt : {&upsert_, &erase_, &eraseAll_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    sqlite3_close(db_);
    db_ = nullptr;
    values_.clear();
}

KeyValueStore::~KeyValueStore() {
    Detach();
}

KeyValueStore& KeyValueStore::Current() {
    auto& current = CurrentSlot();
    if (!current) current = InMemory();
    return *current;
}

KeyValueStore& KeyValueStore::Open(const fs::path& file) {
    UseInstance(OpenFile(file));
    return Current();
}

void KeyValueStore::UseInstance(std::unique_ptr<KeyValueStore> store) {
    CurrentSlot() = store ? std::move(store) : InMemory();
}

void KeyValueStore::ResetForTests() {
    CurrentSlot() = InMemory();
}

fs::path KeyValueStore::ResolvePath(int argc, const char* const* argv, const EnvLookup& getEnv) {
    constexpr std::string_view flag = "--settings";
    const std::string missing = "--settings needs a file name: --settings FILE";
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
    if (chosen) return *chosen;

    auto env = [&](const char* name) -> std::string_view {
        const char* value = getEnv ? getEnv(name) : nullptr;
        return value ? value : "";
    };
    if (const std::string_view file = env("CITYBUS_SETTINGS"); !file.empty()) return fs::path(file);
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
    auto it = values_.find(key);
    // Settings code often writes the same value every frame; the file already has it.
    if (it != values_.end() && it->second.type == type && it->second.bits == bits && it->second.stored)
        return;
    Entry entry{type, bits, true};
    if (db_) entry.stored = Write(key, entry);
    if (it == values_.end()) {
        values_.emplace(std::string(key), entry);
    } else {
        it->second = entry;
    }
}

bool KeyValueStore::Write(std::string_view key, const Entry& entry) {
    BindKey(upsert_, key);
    sqlite3_bind_int(upsert_, 2, static_cast<int>(entry.type));
    sqlite3_bind_int(upsert_, 3, entry.bits);
    const int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    if (rc == SQLITE_DONE) return true;
    Report("settings: cannot write \"" + std::string(key) + "\" to " + file_.string() + " (" +
           sqlite3_errmsg(db_) + "); keeping it for this run and trying again at the next save");
    return false;
}

void KeyValueStore::DeleteKey(std::string_view key) {
    const auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    if (!db_) return;
    BindKey(erase_, key);
    const int rc = sqlite3_step(erase_);
    sqlite3_reset(erase_);
    if (rc != SQLITE_DONE) {
        Report("settings: cannot delete \"" + std::string(key) + "\" from " + file_.string() + " (" +
               sqlite3_errmsg(db_) + ")");
    }
}

void KeyValueStore::DeleteAll() {
    values_.clear();
    if (!db_) return;
    const int rc = sqlite3_step(eraseAll_);
    sqlite3_reset(eraseAll_);
    if (rc != SQLITE_DONE) {
        Report("settings: cannot delete the settings in " + file_.string() + " (" + sqlite3_errmsg(db_) +
               ")");
    }
}

void KeyValueStore::Save() {
    if (!db_) return;
    for (auto& [key, entry] : values_) {
        if (!entry.stored) entry.stored = Write(key, entry);
    }
    // A checkpoint flushes the log to the disk before copying it into the file, and the file after.
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY) {
        Report("settings: cannot flush " + file_.string() + " to the disk (" + sqlite3_errmsg(db_) + ")");
    }
}

void KeyValueStore::Report(std::string message) {
    // A warning in the engine log; the desktop program echoes the log to stderr.
    Debug::LogWarning(message);
    lastMessage_ = std::move(message);
}

}  // namespace platform
