/*
 * Drives a settings store, which keeps int and float values by key in an SQLite file, through
 * restarts, kills, damage and refused locations. The helpers at the top work behind the store's
 * back: they read, overwrite or query its files directly, or write from a child process that dies
 * without closing. Each fixture test gets a fresh temporary folder and usually opens a store,
 * closes it by scope or reset, and opens the file again to see what lasted. Closing first matters,
 * since a file belongs to one store at a time and a second one gets only a copy in memory. The
 * last test needs no store and checks how the settings path is chosen.
 */
#include "platform/settings/KeyValueStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>
#include <bit>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::KeyValueStore;

// A file that cannot be opened gives an empty string rather than a failure, so a missing log and
// an empty one compare equal in the tests below.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The stream is a temporary, closed at the end of the statement, so the bytes are in the file
// before the caller's next step opens it.
void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs SQL on a file through a connection of its own, as another program would.
void ExecOn(const fs::path& file, const std::string& sql) {
    // The ASSERT leaves this helper only, not the test that called it; the test goes on with the
    // failure recorded.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    // SQLite allocates the error text, so it is released with sqlite3_free, which accepts the null
    // left by a successful run.
    sqlite3_free(error);
    sqlite3_close(db);
}

// The first column of the first row of `sql` run on `file`.
std::string QueryText(const fs::path& file, const std::string& sql) {
    // Gives an empty string when the statement cannot be prepared or yields no row, so callers
    // compare the text or check that it is not empty.
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    std::string text;
    sqlite3_open(file.c_str(), &db);
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        // The text belongs to the statement and dies with it, so it is copied before the finalize.
        text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    // The statement goes first: sqlite3_close refuses a connection that still has one open.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return text;
}

// Runs `writes` on a store of `file` in a child process that is then killed (SIGKILL) before it can close
// the store, as a crash or a power switch would leave it.
void WriteThenGetKilled(const fs::path& file, const std::function<void(KeyValueStore&)>& writes) {
    // The store is opened inside the child, after the fork, so that its connection and locks
    // belong to the process that dies and the parent holds nothing of the file.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto store = KeyValueStore::OpenFile(file);
        writes(*store);
        // SIGKILL cannot be caught and runs no destructors, so the store gets no chance to tidy up
        // its log or to retry a write.
        kill(getpid(), SIGKILL);
        _exit(0);  // not reached
    }
    // Waiting also ensures that the child's locks are gone before the caller opens the file. The
    // signal is checked because a child that crashed earlier, inside `writes`, would make the test
    // meaningless.
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

// Gives each test its own folder and the name of a settings file in it; the file itself does not
// exist until a test opens a store there.
class KeyValueStoreTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kvstore-XXXXXX").string();
        // mkdtemp replaces the X's in place, hence the writable buffer; afterwards `pattern` holds
        // the real folder name.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        file_ = dir_ / "settings.db";
    }
    void TearDown() override {
        // A test may leave the global store open on a file in this folder, so it is let go before
        // the folder is deleted.
        KeyValueStore::ResetForTests();
        fs::remove_all(dir_);
    }

    fs::path dir_;
    fs::path file_;
};

// Runs the same steps on a memory store and a file store, so that both keep one contract: a
// missing key or one of the other type reads as zero, without any message.
TEST_F(KeyValueStoreTest, NeverWrittenKeysReadZeroAndTypesDoNotMix) {
    std::unique_ptr<KeyValueStore> stores[] = {KeyValueStore::InMemory(), KeyValueStore::OpenFile(file_)};
    for (auto& store : stores) {
        SCOPED_TRACE(store->IsPersistent() ? "file" : "memory");
        EXPECT_EQ(store->GetInt("Cash"), 0);
        EXPECT_EQ(store->GetFloat("Sound"), 0.0f);
        EXPECT_FALSE(store->HasKey("Cash"));

        store->SetInt("Cash", 250);
        EXPECT_EQ(store->GetInt("Cash"), 250);
        EXPECT_EQ(store->GetFloat("Cash"), 0.0f);
        store->SetFloat("Cash", 0.5f);  // one value per key: the float replaces the int
        EXPECT_EQ(store->GetInt("Cash"), 0);
        EXPECT_EQ(store->GetFloat("Cash"), 0.5f);
        EXPECT_TRUE(store->HasKey("Cash"));
        EXPECT_TRUE(store->LastMessage().empty()) << store->LastMessage();
    }
}

TEST_F(KeyValueStoreTest, ValuesAndKeysSurviveRestartVerbatim) {
    // Awkward keys must come back byte for byte: quotes and SQL text must not be run as SQL. The
    // key with a null byte is built with its length, 10, because otherwise the string would end
    // after "nul".
    const std::vector<std::string> keys = {
        "Level", "it's", "a\"b", "x'); DROP TABLE kv; --", "k;v", "", std::string("nul\0inside", 10),
        "Größe"};
    // Values a detour through text or double could alter: negative zero, the largest and the
    // smallest denormal float, an infinity, and a NaN with extra bits set.
    const std::vector<float> floats = {0.5f,
                                       -0.0f,
                                       std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::denorm_min(),
                                       -std::numeric_limits<float>::infinity(),
                                       std::bit_cast<float>(0x7fc01234u)};
    {
        auto store = KeyValueStore::OpenFile(file_);
        ASSERT_TRUE(store->IsPersistent()) << store->LastMessage();
        // The values run from -3 for the first key to 4 for the eighth, so each key has its own
        // and mixed-up keys would show.
        for (size_t i = 0; i < keys.size(); ++i) store->SetInt(keys[i], static_cast<int32_t>(i) - 3);
        for (size_t i = 0; i < floats.size(); ++i) store->SetFloat("f" + std::to_string(i), floats[i]);
        store->SetInt("min", std::numeric_limits<int32_t>::min());
        store->SetInt("max", std::numeric_limits<int32_t>::max());
        store->SetInt("gone", 1);
        store->DeleteKey("gone");
        store->DeleteKey("never there");
    }
    auto store = KeyValueStore::OpenFile(file_);
    ASSERT_TRUE(store->IsPersistent()) << store->LastMessage();
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(store->GetInt(keys[i]), static_cast<int32_t>(i) - 3) << i;
    // Had the key been cut at its null byte, it would be found under "nul".
    EXPECT_FALSE(store->HasKey("nul"));
    for (size_t i = 0; i < floats.size(); ++i) {
        // Compared as bits, because == calls -0.0f and 0.0f equal and a NaN unequal to itself.
        EXPECT_EQ(std::bit_cast<uint32_t>(store->GetFloat("f" + std::to_string(i))),
                  std::bit_cast<uint32_t>(floats[i]))
            << i;
    }
    EXPECT_EQ(store->GetInt("min"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(store->GetInt("max"), std::numeric_limits<int32_t>::max());
    EXPECT_FALSE(store->HasKey("gone"));

    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("Level"));
    // Closed explicitly first: in a plain assignment the new store would be opened while the old
    // one still owned the file.
    store.reset();
    store = KeyValueStore::OpenFile(file_);
    EXPECT_FALSE(store->HasKey("Level"));
    EXPECT_FALSE(store->HasKey("max"));
}

// The child never calls Save, so what the next run finds was stored by the set and delete calls
// themselves. "Old" comes from an earlier, closed store, which shows that a deletion survives the
// kill as well.
TEST_F(KeyValueStoreTest, WriteReturnedMeansWrittenEvenIfTheProcessIsKilled) {
    {
        auto store = KeyValueStore::OpenFile(file_);
        store->SetInt("Old", 7);
    }
    WriteThenGetKilled(file_, [](KeyValueStore& store) {
        store.SetInt("Cash", 1234);
        store.SetFloat("Music", 0.25f);
        store.DeleteKey("Old");
    });

    auto store = KeyValueStore::OpenFile(file_);
    EXPECT_TRUE(store->LastMessage().empty()) << store->LastMessage();
    EXPECT_EQ(store->GetInt("Cash"), 1234);
    EXPECT_EQ(store->GetFloat("Music"), 0.25f);
    EXPECT_FALSE(store->HasKey("Old"));
}

TEST_F(KeyValueStoreTest, ADamagedLogIsReportedAndKeptNotDroppedInSilence) {
    // A killed game leaves its last writes in the log, one frame (of 24 + 4096 bytes) each.
    WriteThenGetKilled(file_, [](KeyValueStore& store) {
        store.SetInt("A", 1);
        store.SetInt("B", 2);
        store.SetInt("C", 3);
    });
    // The += appends without a slash, giving "settings.db-wal", and works on a copy, so file_
    // keeps its name.
    const fs::path log = fs::path(file_) += "-wal";
    std::string bytes = ReadBytes(log);
    // The log starts with a 32-byte header, so three frames of 4120 bytes need at least 32 + 12360
    // = 12392 bytes.
    ASSERT_GE(bytes.size(), 32u + 3 * 4120u);
    // The offset is 4276: past the header, A's whole frame and B's 24-byte frame header, then 100
    // bytes into B's page.
    bytes[32 + 4120 + 24 + 100] ^= 0x10;  // one bit of the frame that wrote B
    WriteBytes(log, bytes);

    auto store = KeyValueStore::OpenFile(file_);
    ASSERT_TRUE(store->IsPersistent());
    // Two changes are lost through one bad bit, because SQLite's frame checksums build on those
    // before them: with B broken, C can no longer be verified, while A, ahead of the damage, still
    // counts.
    EXPECT_NE(store->LastMessage().find("the log of " + file_.string() + " is damaged; the last 2 change(s)"),
              std::string::npos)
        << store->LastMessage();
    EXPECT_EQ(store->GetInt("A"), 1);
    // The damaged log is kept byte for byte beside the file, so the lost changes could still be
    // looked for.
    EXPECT_TRUE(ReadBytes(fs::path(file_) += "-wal.corrupt-1") == bytes);

    // A torn last frame, as a kill in the middle of a write leaves, is no loss: nothing is said.
    store.reset();
    // The kept log and the store file both go, so the second half starts from nothing.
    fs::remove(fs::path(file_) += "-wal.corrupt-1");
    fs::remove(file_);
    WriteThenGetKilled(file_, [](KeyValueStore& store) {
        store.SetInt("A", 1);
        store.SetInt("B", 2);
    });
    bytes = ReadBytes(log);
    // This hits the log's last ten bytes, with no whole frame behind them. In the first half C's
    // frame followed the damage, which an interrupted write cannot explain.
    bytes[bytes.size() - 10] ^= 0x10;
    WriteBytes(log, bytes);
    store = KeyValueStore::OpenFile(file_);
    EXPECT_TRUE(store->LastMessage().empty()) << store->LastMessage();
    EXPECT_EQ(store->GetInt("A"), 1);
}

// Each case puts some file in the store's place and opens it. A damaged store must be moved aside
// and replaced by an empty one; a foreign file must stay untouched while the settings live in
// memory.
TEST_F(KeyValueStoreTest, OnlyADamagedStoreOfOursIsMovedAsideAnyOtherFileIsLeftAlone) {
    // A real store file with enough keys to span many pages, to cut in half below.
    const fs::path sample = dir_ / "sample.db";
    {
        auto store = KeyValueStore::OpenFile(sample);
        for (int i = 0; i < 2000; ++i) store->SetInt("progress key number " + std::to_string(i), i);
    }
    const std::string whole = ReadBytes(sample);
    // More than four pages of 4096 bytes, so the damage at offset 8192 below falls on the third
    // page, well inside the file.
    ASSERT_GT(whole.size(), 16384u);
    // A write-ahead log left by a store that was still open.
    std::string journal;
    {
        auto store = KeyValueStore::OpenFile(dir_ / "journal.db");
        store->SetInt("FromJournal", 1);
        // Read while the store is still open, since SQLite normally removes the log when the last
        // connection closes.
        journal = ReadBytes(dir_ / "journal.db-wal");
    }
    ASSERT_FALSE(journal.empty());

    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        // True when the file must be recognised as a damaged store and moved aside, false when it
        // must be left as it is.
        bool ours;
        bool withJournal = false;
    };
    const std::vector<Case> cases = {
        {"text", [](const fs::path& f) { WriteBytes(f, "this is no database, just some text\n"); }, false},
        {"garbage with a journal",
         [&](const fs::path& f) {
             WriteBytes(f, std::string(8192, 'x'));
             WriteBytes(fs::path(f) += "-wal", journal);
         },
         false, true},
        {"another program's database",
         [](const fs::path& f) { ExecOn(f, "CREATE TABLE scores(name TEXT, points INTEGER)"); }, false},
        {"a store of a later format",
         [](const fs::path& f) {
             // The returned store is a temporary and closes at the end of this statement, so the
             // file is free for the next connection.
             KeyValueStore::OpenFile(f);
             // user_version is a number in the file header that SQLite leaves to the application.
             ExecOn(f, "PRAGMA user_version=7");
         },
         false},
        {"a store of ours cut in half", [&](const fs::path& f) { WriteBytes(f, whole.substr(0, whole.size() / 2)); },
         true},
        {"a store of ours with a damaged page",
         [&](const fs::path& f) {
             std::string bytes = whole;
             // Inverting the bits changes all 64 bytes whatever they held, which writing a fixed
             // value would not guarantee.
             for (std::size_t i = 8192; i < 8192 + 64; ++i) bytes[i] = static_cast<char>(~bytes[i]);
             WriteBytes(f, bytes);
         },
         true},
        // Keys out of order pass SQLite's quick check, and a write would then miss the row a read finds.
        {"a store of ours with its keys out of order",
         [&](const fs::path& f) {
             {
                 auto store = KeyValueStore::OpenFile(f);
                 store->SetInt("CashA", 1);
                 store->SetInt("CashB", 2);
             }
             // The block above has closed the store, which brings its writes from the log into the
             // main file, where the key can be found.
             std::string bytes = ReadBytes(f);
             const auto at = bytes.find("CashA");
             ASSERT_NE(at, std::string::npos);
             // "CashA" becomes "CashC" but keeps its place ahead of "CashB", so the page stays
             // well formed with its keys in the wrong order.
             bytes[at + 4] = 'C';
             WriteBytes(f, bytes);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so no log or numbered copy of the previous one affects it.
        fs::remove_all(dir_ / "case");
        fs::create_directory(dir_ / "case");
        const fs::path file = dir_ / "case" / "settings.db";
        c.make(file);
        // Both files are recorded before the store opens, since opening is what might alter them.
        const std::string original = ReadBytes(file);
        const std::string originalJournal = ReadBytes(fs::path(file) += "-wal");
        // Number 1 is taken beforehand: the store must pick 2 and not overwrite the earlier copy.
        WriteBytes(fs::path(file) += ".corrupt-1", "an earlier casualty");
        const fs::path aside = fs::path(file) += ".corrupt-2";

        auto store = KeyValueStore::OpenFile(file);
        EXPECT_EQ(ReadBytes(fs::path(file) += ".corrupt-1"), "an earlier casualty");
        if (!c.ours) {
            EXPECT_FALSE(store->IsPersistent());
            EXPECT_NE(store->LastMessage().find(file.string() + " is not a settings file of this game"),
                      std::string::npos)
                << store->LastMessage();
            EXPECT_NE(store->LastMessage().find("left it as it is"), std::string::npos);
            store->SetInt("Level", 3);
            // Closed before comparing, so that a write made at closing would be noticed too.
            store.reset();
            EXPECT_TRUE(ReadBytes(file) == original);  // not EXPECT_EQ: it would print the whole file
            EXPECT_TRUE(ReadBytes(fs::path(file) += "-wal") == originalJournal);
            EXPECT_FALSE(fs::exists(aside));
            continue;
        }
        ASSERT_TRUE(store->IsPersistent()) << store->LastMessage();
        EXPECT_NE(store->LastMessage().find(file.string() + " is unreadable ("), std::string::npos)
            << store->LastMessage();
        EXPECT_NE(store->LastMessage().find("moved it to " + aside.string()), std::string::npos);
        EXPECT_TRUE(ReadBytes(aside) == original);
        // The replacement starts empty; nothing is salvaged from the half-readable sample.
        EXPECT_FALSE(store->HasKey("progress key number 1"));

        store->SetInt("Level", 3);
        store.reset();
        store = KeyValueStore::OpenFile(file);
        // The loss is reported once, by the opening that moved the file; the next one finds a
        // sound store and says nothing.
        EXPECT_TRUE(store->LastMessage().empty()) << store->LastMessage();
        EXPECT_EQ(store->GetInt("Level"), 3);
    }
}

TEST_F(KeyValueStoreTest, OneStoreOwnsAFileASecondReadsItAndKeepsItsChangesInMemory) {
    auto owner = KeyValueStore::OpenFile(file_);
    owner->SetInt("Cash", 2700);
    auto second = KeyValueStore::OpenFile(file_);
    EXPECT_FALSE(second->IsPersistent());
    EXPECT_FALSE(owner->InUseByAnotherRun());
    EXPECT_TRUE(second->InUseByAnotherRun());
    EXPECT_NE(second->LastMessage().find(file_.string() + " is in use by another run of the game"),
              std::string::npos)
        << second->LastMessage();
    // The second store sees what the owner has written although the owner is still open.
    EXPECT_EQ(second->GetInt("Cash"), 2700);
    second->SetInt("Cash", 5400);
    // Closing the second store must neither write its 5400 nor disturb the owner, which writes
    // once more afterwards.
    second.reset();
    owner->SetInt("Level", 1);
    owner.reset();

    auto next = KeyValueStore::OpenFile(file_);
    EXPECT_TRUE(next->IsPersistent()) << next->LastMessage();
    EXPECT_EQ(next->GetInt("Cash"), 2700);
    EXPECT_EQ(next->GetInt("Level"), 1);

    // The same holds across processes: a child cannot take the file either.
    const pid_t child = fork();
    // `next` is still open in the parent, so it is the owner the child runs into.
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto store = KeyValueStore::OpenFile(file_);
        // _exit skips destructors and exit handlers, so the child neither closes its inherited
        // copy of `next` nor goes on with the test run. Code 0 means that it was refused the file.
        _exit(store->IsPersistent() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(KeyValueStoreTest, AReadOnlyFileIsReadAndSaysSoAtTheStart) {
    {
        auto store = KeyValueStore::OpenFile(file_);
        store->SetInt("Level", 4);
    }
    // The file and its folder may not be written: by another user (root is not bound by file modes, so a
    // child of root becomes nobody), else through their modes.
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    const bool root = geteuid() == 0;
    if (!root) {
        // The folder keeps its execute right, without which the file could not be reached at all,
        // but loses write, so no log or other file can be created beside it.
        fs::permissions(file_, fs::perms::owner_read);
        fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first: once the user is no longer root, the process may not change its
        // group.
        if (root && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        auto store = KeyValueStore::OpenFile(file_);
        if (store->LastMessage().find(file_.string() + " is read-only; this run starts from its settings") ==
            std::string::npos)
            _exit(1);
        _exit(store->GetInt("Level") == 4 && !store->IsPersistent() ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The rights come back before the child's result is checked, so that TearDown can delete the
    // folder even when the check fails.
    fs::permissions(dir_, fs::perms::owner_all);
    fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no read-only message, 2: values not read, 3: cannot become nobody";
}

TEST_F(KeyValueStoreTest, UnusableLocationKeepsSettingsInMemoryAndSaysWhy) {
    // The folder in the file's place has something inside, so the end of the test can show that it
    // was not cleared away.
    fs::create_directories(dir_ / "folder.db" / "inside");
    // A plain file where the second case needs a folder, so creating that folder must fail.
    WriteBytes(dir_ / "plain", "a file, not a folder");
    struct Case {
        fs::path file;
        std::string says;
    };
    const std::vector<Case> cases = {
        {dir_ / "folder.db", (dir_ / "folder.db").string() + " is a folder"},
        {dir_ / "plain" / "settings.db", "cannot make its folder " + (dir_ / "plain").string()},
        {"", "no place for the settings file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        auto store = KeyValueStore::OpenFile(c.file);
        EXPECT_FALSE(store->IsPersistent());
        EXPECT_NE(store->LastMessage().find(c.says), std::string::npos) << store->LastMessage();
        EXPECT_NE(store->LastMessage().find("will not be kept"), std::string::npos);
        // The store stays usable for this run even though nothing reaches the disk.
        store->SetInt("Cash", 5);
        EXPECT_EQ(store->GetInt("Cash"), 5);
    }
    EXPECT_TRUE(fs::is_directory(dir_ / "folder.db" / "inside"));
    EXPECT_EQ(ReadBytes(dir_ / "plain"), "a file, not a folder");
}

// Refused writes stay pending by key while reads already see the new values. The test makes writes
// fail in two ways, by a missing table and by a foreign lock, and checks the retry at the next
// write, at Save and at close.
TEST_F(KeyValueStoreTest, FailedWriteIsRetriedAtTheNextWriteAtSaveAndAtClose) {
    auto store = KeyValueStore::OpenFile(file_);
    // Keeps the table's own CREATE statement, so it can later be put back exactly as the store
    // made it.
    const std::string table = QueryText(file_, "SELECT sql FROM sqlite_schema WHERE name = 'kv'");
    ASSERT_FALSE(table.empty());
    ExecOn(file_, "DROP TABLE kv");
    store->SetInt("Cash", 40);
    store->SetInt("Level", 2);
    store->DeleteKey("Cash");
    store->SetInt("Cash", 50);
    EXPECT_EQ(store->GetInt("Cash"), 50);
    // Four calls leave two pending writes, as they count per key: Cash went 40, deleted, 50 and
    // only its last state waits, next to Level.
    EXPECT_EQ(store->PendingWrites(), 2u);
    EXPECT_NE(store->LastMessage().find("cannot write \"Level\" in " + file_.string()), std::string::npos)
        << store->LastMessage();
    EXPECT_FALSE(store->Save());

    // The next write takes the waiting ones with it.
    ExecOn(file_, table);
    store->SetInt("Tilt", 1);
    EXPECT_EQ(store->PendingWrites(), 0u);
    // Asked through a separate connection, so the answer comes from the file and not from the
    // store's memory.
    EXPECT_EQ(QueryText(file_, "SELECT value FROM kv WHERE key = 'Cash'"), "50");
    EXPECT_EQ(QueryText(file_, "SELECT value FROM kv WHERE key = 'Level'"), "2");

    // A write refused while another program holds the file's lock waits for the close.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first change, so the
    // store's next write is refused.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store->SetInt("XP", 9);
    EXPECT_EQ(store->PendingWrites(), 1u);
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Nothing else was called on the store since the lock was released, so the closing itself must
    // write XP.
    store.reset();
    EXPECT_EQ(KeyValueStore::OpenFile(file_)->GetInt("XP"), 9);
}

TEST_F(KeyValueStoreTest, CurrentIsInMemoryUntilAFileIsOpened) {
    KeyValueStore::Current().SetInt("Tilt", 1);
    EXPECT_FALSE(KeyValueStore::Current().IsPersistent());

    KeyValueStore& opened = KeyValueStore::Open(file_);
    // Open also installs the store as the current one. What was set in memory before, Tilt here,
    // is not carried into the file.
    EXPECT_EQ(&opened, &KeyValueStore::Current());
    EXPECT_TRUE(opened.IsPersistent());
    EXPECT_FALSE(opened.HasKey("Tilt"));
    opened.SetInt("Tilt", 2);

    // This ends the store that `opened` refers to, so the reference is not used from here on.
    KeyValueStore::ResetForTests();
    EXPECT_FALSE(KeyValueStore::Current().IsPersistent());
    EXPECT_FALSE(KeyValueStore::Current().HasKey("Tilt"));

    // The global takes ownership of the store passed in. The 2 it reads was written to the file
    // before the reset.
    KeyValueStore::UseInstance(KeyValueStore::OpenFile(file_));
    EXPECT_EQ(KeyValueStore::Current().GetInt("Tilt"), 2);
}

// Passes the environment in as a lookup function, so the order of precedence is tested without
// touching the real environment.
TEST(KeyValueStorePathTest, FlagThenEnvironmentThenDataFolderThenHome) {
    using Env = std::map<std::string, std::string>;
    struct Case {
        std::vector<const char*> args;
        Env env;
        fs::path expected;
    };
    const Env all = {{"CITYBUS_SETTINGS", "/env/s.db"}, {"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/p"}};
    // The last flag wins over earlier ones, and a flag after "--" is no longer read as one. A
    // relative XDG_DATA_HOME is passed over in favour of HOME.
    const std::vector<Case> cases = {
        {{"--settings", "/flag/s.db"}, all, "/flag/s.db"},
        {{"--level", "3", "--settings=rel/s.db"}, all, "rel/s.db"},
        {{"--settings", "/a.db", "--settings", "/b.db"}, all, "/b.db"},
        {{"--", "--settings", "/ignored.db"}, all, "/env/s.db"},
        {{}, all, "/env/s.db"},
        {{},
         {{"CITYBUS_SETTINGS", ""}, {"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/p"}},
         "/xdg/citybus/settings.db"},
        {{},
         {{"XDG_DATA_HOME", "relative"}, {"HOME", "/home/p"}},
         "/home/p/.local/share/citybus/settings.db"},
        {{}, {{"HOME", "/home/p"}}, "/home/p/.local/share/citybus/settings.db"},
        {{}, {}, ""},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv = {"citybus"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        // Answers like getenv, with null for an unset name. The returned pointer stays valid
        // because the case outlives the call.
        const auto lookup = [&](const char* name) -> const char* {
            const auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(KeyValueStore::ResolvePath(static_cast<int>(argv.size()), argv.data(), lookup), c.expected)
            << testing::PrintToString(std::vector<std::string>(argv.begin(), argv.end()));
    }

    // A flag without a usable file name must throw instead of falling back to another place: here
    // the value is missing, is itself a flag, or names a folder.
    for (std::vector<const char*> argv : {std::vector<const char*>{"citybus", "--settings"},
                                          {"citybus", "--settings", ""},
                                          {"citybus", "--settings", "--level"},
                                          {"citybus", "--settings="},
                                          {"citybus", "--settings", "-"},
                                          {"citybus", "--settings=new-folder/"},
                                          {"citybus", "--settings", "saves/.."}}) {
        // No lookup is given, so these must be refused on the flag alone.
        EXPECT_THROW(KeyValueStore::ResolvePath(static_cast<int>(argv.size()), argv.data(), nullptr),
                     std::invalid_argument);
    }
    // The same names from the environment, and a folder that exists, are refused too.
    const fs::path folder = fs::path(testing::TempDir()) / "store-folder";
    fs::create_directories(folder);
    for (const std::string& value : {std::string("-"), std::string("saves/"), folder.string()}) {
        // Answers for this one name only, so the refusal must come from its value; a fallback to
        // the other variables would find nothing.
        const auto lookup = [&](const char* name) -> const char* {
            return std::string_view(name) == "CITYBUS_SETTINGS" ? value.c_str() : nullptr;
        };
        const char* argv[] = {"citybus"};
        EXPECT_THROW(KeyValueStore::ResolvePath(1, argv, lookup), std::invalid_argument) << value;
    }
}

}  // namespace
