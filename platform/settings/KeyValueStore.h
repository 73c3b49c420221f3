#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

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
// the file before it returns: a process killed right after a write loses nothing. Save() additionally
// flushes the file to the disk itself, so the values also survive a power cut.
//
// One process per file; use from the main thread only.
class KeyValueStore {
public:
    // A store that keeps nothing between runs.
    static std::unique_ptr<KeyValueStore> InMemory();
    // A store kept in `file`; missing parent folders are made. Never fails: a file that is not a readable
    // settings file is moved aside to "<file>.corrupt-<N>" and a fresh one started; when no file can be used
    // at all the store works in memory. LastMessage() tells which happened.
    static std::unique_ptr<KeyValueStore> OpenFile(const std::filesystem::path& file);

    // The store the game uses. An in-memory store until Open() or UseInstance() installs another. The
    // reference stays valid until the next Open(), UseInstance() or ResetForTests().
    static KeyValueStore& Current();
    // OpenFile(file) and make it Current(); returns it.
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
    // exists. Throws std::invalid_argument when "--settings" has no file name.
    static std::filesystem::path ResolvePath(int argc, const char* const* argv,
                                             const EnvLookup& getEnv = EnvLookup(::getenv));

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
    // Retry any write that failed, then flush the file to the disk.
    void Save();

    // Whether values outlive this store (false for in-memory stores, including the fallback of OpenFile()).
    bool IsPersistent() const { return db_ != nullptr; }
    // The file asked for at OpenFile(); empty for InMemory().
    const std::filesystem::path& File() const { return file_; }
    // The last problem reported (recovery at open, a failed write), as printed to stderr; empty when none.
    const std::string& LastMessage() const { return lastMessage_; }

private:
    enum class Type : uint8_t { Int = 0, Float = 1 };
    struct Entry {
        Type type;
        int32_t bits;  // the int, or the float's bit pattern
        bool stored;   // false while the file lacks this value because its write failed
    };
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };

    KeyValueStore() = default;
    bool Attach(const std::filesystem::path& file, std::string& reason, bool& damaged);
    void Detach();
    void Set(std::string_view key, Type type, int32_t bits);
    bool Write(std::string_view key, const Entry& entry);
    void Report(std::string message);

    std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>> values_;
    std::filesystem::path file_;
    std::string lastMessage_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    sqlite3_stmt* eraseAll_ = nullptr;
};

}  // namespace platform
