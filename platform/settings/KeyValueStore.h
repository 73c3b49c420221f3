#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// The persistent settings store: 32-bit signed integers and 32-bit floats by text key.
//
// A key holds one typed value. Writing a float to an int key (or the reverse) replaces it; reading it with
// the other type returns 0 (GetInt of a float key is 0, GetFloat of an int key is 0.0f). A key never written
// reads 0 / 0.0f. Keys are any byte string, stored verbatim.
//
// Reads come from an in-memory mirror of the file, so they are cheap enough for every frame. A write goes to
// the file's log before it returns (never waiting for the disk, never folding the log into the file), so a
// process killed right after a write loses nothing. Save() folds the log into the file and flushes both to
// the disk itself, so what was written before it also survives a power cut; the game saves at every scene
// change, at the end of every level and when it quits, and closing a store saves.
//
// A write that fails (the file locked or unwritable for a moment) keeps its value for the run and is tried
// again at the next write, at Save() and when the store closes.
//
// One process owns a file at a time (a lock on "<file>.lock"): a second store on the same file, in this
// process or another, reads the values as they are and keeps its own changes in memory only, and says so.
// Use from the main thread only.
class KeyValueStore {
public:
    // A store that keeps nothing between runs.
    static std::unique_ptr<KeyValueStore> InMemory();
    // A store kept in `file`; missing parent folders are made. Never fails; LastMessage() tells what it did
    // when it could not simply open the file:
    // - a file that is not a settings file of this game (any other file, another program's database, a
    //   store of a later format) is refused and left untouched, and the store works in memory;
    // - a settings file of ours that is damaged is moved aside to "<file>.corrupt-<N>" and a fresh one
    //   started;
    // - a file that cannot be written (read-only), or that another store owns, is read and the store's
    //   changes are kept in memory only;
    // - when no file can be used at all the store works in memory.
    static std::unique_ptr<KeyValueStore> OpenFile(const std::filesystem::path& file);

    // The store the game uses. An in-memory store until Open() or UseInstance() installs another. The
    // reference stays valid until the next Open(), UseInstance() or ResetForTests().
    static KeyValueStore& Current();
    // Close Current() and make OpenFile(file) the new Current(); returns it.
    static KeyValueStore& Open(const std::filesystem::path& file);
    // Make `store` Current() (the previous one is closed). A null store installs a fresh in-memory one.
    static void UseInstance(std::unique_ptr<KeyValueStore> store);
    // Put back a fresh in-memory Current(), as at launch.
    static void ResetForTests();

    // Looks up an environment variable; returns null when unset.
    using EnvLookup = std::function<const char*(const char*)>;
    // The settings file for this run: "--settings FILE" (or "--settings=FILE") on the command line, else
    // $CITYBUS_SETTINGS, else $XDG_DATA_HOME/citybus/settings.db (only if absolute), else
    // $HOME/.local/share/citybus/settings.db. Empty values count as unset. Empty path when none of these
    // exists. Throws std::invalid_argument when "--settings" has no file name, or when it or
    // $CITYBUS_SETTINGS names something that cannot be the store (FileNameProblem).
    static std::filesystem::path ResolvePath(int argc, const char* const* argv,
                                             const EnvLookup& getEnv = EnvLookup(::getenv));
    // Why `file` cannot be a settings file ("-", a folder, a name ending in "/"), or empty when it can be;
    // nothing is made or changed on the disk.
    static std::string FileNameProblem(const std::filesystem::path& file);

    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // The int stored at `key`; 0 when unset or holding a float.
    int32_t GetInt(std::string_view key) const;
    // Store an int at `key`, replacing any value of either type.
    void SetInt(std::string_view key, int32_t value);
    // The float stored at `key`; 0.0f when unset or holding an int.
    float GetFloat(std::string_view key) const;
    // Store a float at `key` (bit-exact, NaN and -0.0f included), replacing any value of either type.
    void SetFloat(std::string_view key, float value);
    // Whether `key` holds a value of either type.
    bool HasKey(std::string_view key) const;
    // Remove `key`; no effect when unset.
    void DeleteKey(std::string_view key);
    // Remove every key.
    void DeleteAll();
    // Retry any write that failed, fold the log into the file and flush it to the disk. Not for the middle
    // of a frame: it waits for the disk (and up to a couple of seconds for a file another program locks).
    // False when something could not be written (LastMessage() says what).
    bool Save();

    // Whether values outlive this store (false for in-memory stores, including the fallbacks of OpenFile()).
    bool IsPersistent() const { return db_ != nullptr; }
    // Writes that failed and wait for their retry.
    std::size_t PendingWrites() const { return pending_.size() + (pendingDeleteAll_ ? 1 : 0); }
    // The file asked for at OpenFile(); empty for InMemory().
    const std::filesystem::path& File() const { return file_; }
    // The last problem reported (recovery at open, a failed write), as printed to stderr; empty when none.
    const std::string& LastMessage() const { return lastMessage_; }
    // Another run of the game owned the file at OpenFile(): this one read it and keeps its changes in memory.
    bool InUseByAnotherRun() const { return inUseElsewhere_; }

private:
    enum class Type : uint8_t { Int = 0, Float = 1 };
    struct Entry {
        Type type;
        int32_t bits;  // the int, or the float's bit pattern
    };
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };

    enum class Verdict { Opened, Damaged, Foreign, Failed };

    KeyValueStore() = default;
    Verdict Attach(const std::filesystem::path& file, std::string& reason);
    bool ReadValues();
    void Detach();
    void CloseFile();
    void ReadOnlyCopy(const std::filesystem::path& file, const std::string& why);
    void Set(std::string_view key, Type type, int32_t bits);
    // Writes `key` as the mirror has it (absent = deleted); false, and the key waits, when that fails.
    bool Write(const std::string& key);
    bool RetryPending();
    void Report(std::string message);
    static int OnCommit(void* self, sqlite3* db, const char* name, int frames);

    std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>> values_;
    // Keys whose last write (or delete) did not reach the file.
    std::unordered_set<std::string, KeyHash, std::equal_to<>> pending_;
    bool pendingDeleteAll_ = false;
    std::filesystem::path file_;
    std::string lastMessage_;
    int lockFd_ = -1;
    bool inUseElsewhere_ = false;
    int walFrames_ = 0;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    sqlite3_stmt* eraseAll_ = nullptr;
};

}  // namespace platform
