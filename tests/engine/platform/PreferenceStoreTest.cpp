/*
 * Checks the preference stores: first a contract that the SQLite and in-memory kinds share, then
 * what holds for the file alone. The later tests damage the file, make writes fail, kill a child
 * process in the middle of its work or take permissions away, then open a second store on the same
 * path to see what really reached the disk. A captured log shows that a fault is reported once and
 * not for each write. Helpers that change limits or capabilities undo it in their destructors, so
 * scopes and declaration order matter.
 */
#include "TempFolder.h"
#include "engine/core/Log.h"
#include "engine/platform/MemoryPreferenceStore.h"
#include "engine/platform/SqlitePreferenceStore.h"

#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <linux/capability.h>
#include <map>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

using Engine::LogLevel;
using Engine::PreferenceStore;
using Engine::SqlitePreferenceStore;
using TestSupport::TempFolder;

namespace {

// Keys that would break a store which pasted them into SQL text, or cut them at a NUL.
const std::vector<std::string> AWKWARD_KEYS = {
    "'; DROP TABLE preferences; --",
    "a'b\"c`d",
    "%_*?[]\\",
    "",
    "  spaced key  ",
    "SELECT * FROM preferences",
    "ünïcödé ✓ 鍵",
    std::string("nul\0inside", 10),
    "LEVEL1",
};

// Owns the folder as well as making the store, so the folder must outlive what Make returns.
struct SqliteStores {
    TempFolder folder;
    std::unique_ptr<PreferenceStore> Make() {
        return std::make_unique<SqlitePreferenceStore>(folder.path / "preferences.db");
    }
};

struct MemoryStores {
    std::unique_ptr<PreferenceStore> Make() { return std::make_unique<Engine::MemoryPreferenceStore>(); }
};

// Member order matters: store is built from stores, so it comes after it, and it is destroyed
// first, while its folder still exists.
template <class Stores> class PreferenceStoreContract : public ::testing::Test {
protected:
    Engine::LogCapture log;
    Stores stores;
    std::unique_ptr<PreferenceStore> store = stores.Make();
};

using StoreKinds = ::testing::Types<SqliteStores, MemoryStores>;
// Runs each TYPED_TEST below once per kind. A new kind of store needs a holder with a Make() and a
// place in StoreKinds.
TYPED_TEST_SUITE(PreferenceStoreContract, StoreKinds);

TYPED_TEST(PreferenceStoreContract, EachKindReadsBackAndOtherKindsReadTheDefault) {
    // The fixture is a template, so its members are found only through this->.
    PreferenceStore& s = *this->store;
    s.SetInt("int", 7);
    s.SetFloat("float", 2.5f);
    s.SetString("text", "hello");

    EXPECT_EQ(s.GetInt("int", -1), 7);
    EXPECT_EQ(s.GetFloat("float", -1), 2.5f);
    EXPECT_EQ(s.GetString("text", "none"), "hello");
    // No conversions between kinds: the caller's default comes back.
    EXPECT_EQ(s.GetFloat("int", -1), -1);
    EXPECT_EQ(s.GetString("int", "none"), "none");
    EXPECT_EQ(s.GetInt("float", -1), -1);
    EXPECT_EQ(s.GetInt("text", -1), -1);
    EXPECT_EQ(s.GetInt("absent", -1), -1);
    EXPECT_TRUE(s.HasKey("float"));
    EXPECT_FALSE(s.HasKey("absent"));

    // A write of another kind replaces the value, so the old kind now reads its default.
    s.SetString("int", "now text");
    EXPECT_EQ(s.GetInt("int", -1), -1);
    EXPECT_EQ(s.GetString("int"), "now text");
    EXPECT_EQ(this->log.Count(LogLevel::Error, ""), 0);
}

TYPED_TEST(PreferenceStoreContract, DeleteKeyAndDeleteAll) {
    PreferenceStore& s = *this->store;
    s.SetInt("a", 1);
    s.SetInt("b", 2);
    s.DeleteKey("a");
    // Deleting a key that isn't there must do nothing, and "b" must survive it.
    s.DeleteKey("never written");
    EXPECT_FALSE(s.HasKey("a"));
    EXPECT_EQ(s.GetInt("b"), 2);

    s.DeleteAll();
    EXPECT_TRUE(s.Keys().empty());
    // The store stays usable after DeleteAll, and no old key comes back.
    s.SetInt("c", 3);
    EXPECT_EQ(s.Keys(), std::vector<std::string>{"c"});
}

TYPED_TEST(PreferenceStoreContract, AwkwardKeysAreDistinctAndRoundTrip) {
    PreferenceStore& s = *this->store;
    // The offset keeps the first expected value from being 0, which a lost key could also read as.
    for (size_t i = 0; i < AWKWARD_KEYS.size(); ++i)
        s.SetInt(AWKWARD_KEYS[i], static_cast<int>(i) + 100);
    // Equal counts mean that no two keys were merged, as would happen if one were cut at its NUL
    // or had its spaces trimmed.
    ASSERT_EQ(s.Keys().size(), AWKWARD_KEYS.size());
    for (size_t i = 0; i < AWKWARD_KEYS.size(); ++i)
        EXPECT_EQ(s.GetInt(AWKWARD_KEYS[i]), static_cast<int>(i) + 100) << i;
}

class SqlitePreferenceStoreTest : public ::testing::Test {
protected:
    Engine::LogCapture log;
    TempFolder folder;
    // Built from folder.path, so it must stay declared after folder.
    std::filesystem::path file = folder.path / "preferences.db";
};

TEST_F(SqlitePreferenceStoreTest, ValuesSurviveClosingAndReopening) {
    const std::string longText(100000, 'x');
    // The explicit length of 3 keeps the NUL and the letter after it.
    const std::string withNul("a\0b", 3);
    {
        // The inner scope closes this store, so the values checked below come from the file and
        // not from memory.
        SqlitePreferenceStore store(file);
        store.SetInt("min", std::numeric_limits<int>::min());
        store.SetInt("max", std::numeric_limits<int>::max());
        // The smallest positive float; a conversion that flushed it to zero would show here.
        store.SetFloat("tiny", std::numeric_limits<float>::denorm_min());
        store.SetFloat("inf", -std::numeric_limits<float>::infinity());
        store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        store.SetString("empty", "");
        store.SetString("long", longText);
        store.SetString("nul", withNul);
        store.SetInt("deleted", 1);
        store.DeleteKey("deleted");
        for (const std::string& key : AWKWARD_KEYS)
            store.SetString(key, key);
    }
    SqlitePreferenceStore store(file);
    EXPECT_EQ(store.GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(store.GetInt("max"), std::numeric_limits<int>::max());
    EXPECT_EQ(store.GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(store.GetFloat("inf"), -std::numeric_limits<float>::infinity());
    // NaN is unequal to itself, so a plain comparison would fail even on a correct value.
    EXPECT_TRUE(std::isnan(store.GetFloat("nan")));
    EXPECT_TRUE(store.HasKey("empty"));
    // A stored empty text is not an absent key: the caller's default must not come back.
    EXPECT_EQ(store.GetString("empty", "default"), "");
    EXPECT_EQ(store.GetString("long"), longText);
    EXPECT_EQ(store.GetString("nul"), withNul);
    EXPECT_FALSE(store.HasKey("deleted"));
    for (const std::string& key : AWKWARD_KEYS)
        EXPECT_EQ(store.GetString(key), key);
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning, ""), 0);

    store.DeleteAll();
    // Opened while the first store is still open and without a Save, so DeleteAll itself must have
    // reached the file.
    SqlitePreferenceStore reopened(file);
    EXPECT_TRUE(reopened.Keys().empty());
}

TEST_F(SqlitePreferenceStoreTest, AWriteSurvivesACrashRightAfterIt) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Allocated and never deleted, so that no destructor can write on the way out.
        auto* store = new SqlitePreferenceStore(file);
        store->SetInt("LEVEL1", 12);
        _exit(0); // no destructor, no save: as if the game were killed
    }
    int status = 0;
    // The child must be finished before the file is opened here, or the read could come ahead of
    // the write.
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    SqlitePreferenceStore store(file);
    EXPECT_EQ(store.GetInt("LEVEL1"), 12);
}

TEST_F(SqlitePreferenceStoreTest, SaveCheckpointsEverythingIntoTheMainFile) {
    SqlitePreferenceStore store(file);
    store.SetInt("COINS1", 250);
    store.SetString("PSEUDO1", "Ada");
    ASSERT_TRUE(store.Save());

    // A copy of the main file alone, without its journal, must already hold the values.
    const auto copy = folder.path / "copy" / "preferences.db";
    std::filesystem::create_directories(copy.parent_path());
    // The store is still open, so the values are in the main file because of Save and not because
    // of closing.
    std::filesystem::copy_file(file, copy);
    SqlitePreferenceStore fromCopy(copy);
    EXPECT_EQ(fromCopy.GetInt("COINS1"), 250);
    EXPECT_EQ(fromCopy.GetString("PSEUDO1"), "Ada");
}

struct BrokenStoreCase {
    const char* name;
    // A plain function pointer, so the lambdas given for it can't capture anything.
    void (*make)(const std::filesystem::path& file);
};

class SqlitePreferenceStoreBroken : public SqlitePreferenceStoreTest,
                                    public ::testing::WithParamInterface<BrokenStoreCase> {};

TEST_P(SqlitePreferenceStoreBroken, IsMovedAsideWithOneErrorAndTheStoreStartsEmpty) {
    // The damage is done before the store is opened; opening is what must notice it.
    GetParam().make(file);
    {
        SqlitePreferenceStore store(file);
        EXPECT_TRUE(store.IsPersistent());
        EXPECT_TRUE(store.Keys().empty());
        store.SetInt("LEVEL1", 3);
    }
    const auto lines = log.Lines();
    // Asserted, not just expected: the search for the error line below dereferences its result and
    // needs one to exist.
    ASSERT_EQ(log.Count(LogLevel::Error, ""), 1);
    std::filesystem::path aside;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path))
        if (entry.path().filename().string().starts_with("preferences.db.broken-"))
            aside = entry.path();
    ASSERT_FALSE(aside.empty());
    const auto& error = *std::find_if(lines.begin(), lines.end(), [](auto& l) { return l.level == LogLevel::Error; });
    // The space after the path matters. The new name begins with the old one and continues with
    // ".broken-", so without the space it alone would satisfy the search.
    EXPECT_NE(error.text.find(file.string() + " "), std::string::npos) << error.text;
    EXPECT_NE(error.text.find(aside.string()), std::string::npos) << error.text;

    // The replacement is a sound store: it opens with the value written to it and adds no second
    // error.
    SqlitePreferenceStore reopened(file);
    EXPECT_EQ(reopened.GetInt("LEVEL1"), 3);
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SqlitePreferenceStoreBroken,
    ::testing::Values(BrokenStoreCase{"Garbage",
                                      [](const std::filesystem::path& f) {
                                          // The stream is a temporary, closed at the end of this
                                          // statement, so the bytes are in the file before the
                                          // store opens it.
                                          std::ofstream(f) << "this is not a database, just some garbage bytes\n"
                                                           << std::string(5000, '\x7f');
                                      }},
                      BrokenStoreCase{
                          "Directory",
                          [](const std::filesystem::path& f) { std::filesystem::create_directories(f / "x"); }},
                      BrokenStoreCase{"DamagedPages",
                                      [](const std::filesystem::path& f) {
                                          {
                                              SqlitePreferenceStore store(f);
                                              // 200 values of 200 bytes, 40000 in all, make the
                                              // file long enough for the damage to land well
                                              // inside it.
                                              for (int i = 0; i < 200; ++i)
                                                  store.SetString("key" + std::to_string(i), std::string(200, 'v'));
                                          }
                                          // Scribble over the middle of the file, past the header, as a bad sector
                                          // would.
                                          std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
                                          // The stream is open for reading too, so the file is not
                                          // emptied. The write covers bytes 4196 to 7195 and
                                          // leaves the start of the file intact, so it still looks
                                          // like a database.
                                          io.seekp(4096 + 100);
                                          io << std::string(3000, '\x55');
                                      }}),
    [](const auto& param) { return std::string(param.param.name); });

/// Lowers the largest file size this process may write, so that every write of SQLite fails in the kernel as
/// on a full disk; even root cannot write past it.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &_old);
        // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error, so
        // this must come before the limit is lowered.
        _oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = _old;
        // Only the soft limit changes. The hard one stays, because an ordinary process could not
        // raise it again.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undone in reverse order: the limit goes back up before the signal gets its old handler.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &_old);
        std::signal(SIGXFSZ, _oldHandler);
    }

private:
    rlimit _old{};
    void (*_oldHandler)(int) = nullptr;
};

TEST_F(SqlitePreferenceStoreTest, AFailedWriteKeepsTheValueLogsOnceAndIsRetriedLater) {
    SqlitePreferenceStore store(file);
    store.SetInt("LEVEL1", 1);
    // Puts the first value in the file before writes start to fail.
    ASSERT_TRUE(store.Save());
    {
        FileSizeLimit full(0);
        store.SetInt("LEVEL1", 2);
        store.SetString("PSEUDO1", "Ada");
        store.DeleteKey("LEVEL1");
        store.SetInt("LEVEL1", 4);
        EXPECT_FALSE(store.Save());
        EXPECT_EQ(store.GetInt("LEVEL1"), 4);
        EXPECT_EQ(store.GetString("PSEUDO1"), "Ada");
        // Pending changes count keys, not calls: LEVEL1 was set, deleted and set again but counts
        // once, and PSEUDO1 makes two.
        EXPECT_EQ(store.PendingChanges(), 2u);
    }
    // Several writes and a Save failed, yet one error is logged.
    EXPECT_EQ(log.Count(LogLevel::Error, "could not write to " + file.string()), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 1);

    // The limit is gone by now, so this write also carries the two held changes: nothing stays
    // pending, and the recovery is logged once.
    store.SetInt("COINS1", 9);
    EXPECT_EQ(store.PendingChanges(), 0u);
    EXPECT_EQ(log.Count(LogLevel::Info, "writes reach"), 1);

    // The values must come from the file, since this store shares no memory with the one that held
    // them.
    SqlitePreferenceStore reopened(file);
    EXPECT_EQ(reopened.GetInt("LEVEL1"), 4);
    EXPECT_EQ(reopened.GetString("PSEUDO1"), "Ada");
    EXPECT_EQ(reopened.GetInt("COINS1"), 9);
}

TEST_F(SqlitePreferenceStoreTest, AFolderThatCannotBeMadeKeepsValuesInMemory) {
    // A plain file stands where the store needs a folder, so creating the folder fails whatever
    // the account's rights.
    std::ofstream(folder.path / "plain-file") << "x";
    SqlitePreferenceStore store(folder.path / "plain-file" / "preferences.db");
    EXPECT_FALSE(store.IsPersistent());
    store.SetInt("LEVEL1", 5);
    EXPECT_EQ(store.GetInt("LEVEL1"), 5);
    // Save reports that nothing was kept, even though the value can be read back.
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 1);
}

/// Runs `steps` in a child process that is then killed, as the game would be in the middle of a run.
void KilledAfter(const std::function<void()>& steps) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        steps();
        // SIGKILL can't be caught, so no destructor, exit handler or buffered write gets a chance
        // to run.
        raise(SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Makes sure that the child reached the kill and did not end earlier in some other way.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

TEST_F(SqlitePreferenceStoreTest, ABatchReachesTheFileWholeOrNotAtAll) {
    {
        // Closed before the cases start, because they copy the main file alone and each begins
        // from level 2 and 10 coins.
        SqlitePreferenceStore store(file);
        store.SetInt("LEVEL1", 2);
        store.SetInt("COINS1", 10);
    }
    struct Case {
        const char* name;
        std::function<void(SqlitePreferenceStore&)> steps;
        // What a new store must read after the kill: 2 and 10 if the batch was lost, 3 and 18 if
        // it arrived. A mix of old and new would mean a torn batch.
        int level, coins;
    };
    const Case cases[] = {
        {"killed inside the batch",
         [](auto& s) {
             s.BeginBatch();
             s.SetInt("COINS1", 18);
             s.SetInt("LEVEL1", 3);
         },
         2, 10},
        {"killed after an inner batch ended",
         [](auto& s) {
             s.BeginBatch();
             s.SetInt("COINS1", 18);
             s.BeginBatch();
             s.SetInt("LEVEL1", 3);
             // Ends the inner batch only. The outer one is still open, so both writes are still
             // held back and are lost with the process.
             s.EndBatch();
         },
         2, 10},
        {"killed after the batch ended",
         [](auto& s) {
             s.BeginBatch();
             s.SetInt("COINS1", 18);
             // Deleting and setting one key in a batch must keep their order: the last write, 3,
             // wins.
             s.DeleteKey("LEVEL1");
             s.SetInt("LEVEL1", 3);
             s.EndBatch();
             // One EndBatch more than there were BeginBatch calls; it must not disturb what was
             // written.
             s.EndBatch();
         },
         3, 18},
        {"killed after a save inside the batch",
         [](auto& s) {
             s.BeginBatch();
             s.SetInt("COINS1", 18);
             s.SetInt("LEVEL1", 3);
             // Save writes the held changes although the batch was never ended, so the kill no
             // longer loses them.
             s.Save();
         },
         3, 18},
    };
    for (const Case& c : cases) {
        // A new copy for each case, so that one case's writes can't help the next to pass.
        TempFolder copy;
        const auto copied = copy.path / "preferences.db";
        std::filesystem::copy_file(file, copied);
        KilledAfter([&] {
            // Never deleted, as closing the store could write the batch the case wants lost.
            auto* store = new SqlitePreferenceStore(copied);
            c.steps(*store);
            EXPECT_EQ(store->GetInt("LEVEL1"), 3) << "reads see held writes at once";
        });
        SqlitePreferenceStore reopened(copied);
        EXPECT_EQ(reopened.GetInt("LEVEL1"), c.level) << c.name;
        EXPECT_EQ(reopened.GetInt("COINS1"), c.coins) << c.name;
    }
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 0);
}

/// Takes away this thread's power, as root, to write past file permissions, so that a read-only file or folder
/// refuses the store as it refuses a player; nothing changes for other accounts.
class PermissionsApply {
public:
    PermissionsApply() {
        // An account other than root is left as it is; Refuses tells the test whether protection
        // really applies.
        if (geteuid() != 0)
            return;
        syscall(SYS_capget, &_header, _saved);
        __user_cap_data_struct lowered[2] = {_saved[0], _saved[1]};
        // The three capabilities have numbers below 32, so they lie in the first of the two
        // structs. Only the effective set is lowered; the permitted set keeps them, which is what
        // lets the destructor raise them again.
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        _lowered = syscall(SYS_capset, &_header, lowered) == 0;
    }
    ~PermissionsApply() {
        // Restores only what was really changed; after a failed or skipped lowering there is
        // nothing to put back.
        if (_lowered)
            syscall(SYS_capset, &_header, _saved);
    }
    // A copy would restore the capabilities a second time, perhaps while the original still needs
    // them lowered.
    PermissionsApply(const PermissionsApply&) = delete;
    PermissionsApply& operator=(const PermissionsApply&) = delete;

    /// Whether a write-protected folder now refuses this process.
    static bool Refuses(const std::filesystem::path& readOnlyFolder) {
        // AT_EACCESS asks about the effective user, whose rights decide real file access. The path
        // may also be a file: the test passes the store itself when only that is protected.
        return faccessat(AT_FDCWD, readOnlyFolder.c_str(), W_OK, AT_EACCESS) != 0;
    }

private:
    // The 0 means the calling thread. Version 3 splits the capability bits over two structs, hence
    // the arrays of two.
    __user_cap_header_struct _header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct _saved[2]{};
    bool _lowered = false;
};

/// Every file below `folder` with its size and a digest of its bytes.
std::map<std::string, std::pair<size_t, size_t>> Snapshot(const std::filesystem::path& folder) {
    std::map<std::string, std::pair<size_t, size_t>> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        // A folder has no bytes to read, so a fixed text stands for it and its presence is still
        // recorded.
        const std::string bytes = entry.is_regular_file() ? TestSupport::ReadAll(entry.path()) : "<folder>";
        // Keyed by path, so two snapshots differ when a file is added or removed as well as when
        // its contents change.
        files[entry.path().string()] = {bytes.size(), std::hash<std::string>{}(bytes)};
    }
    return files;
}

struct UnwritableCase {
    const char* name;
    bool storeThere;           ///< a store with progress is in the folder
    bool fileReadOnly;         ///< the store file is write-protected
    bool folderReadOnly;       ///< the folder is write-protected
    const char* expectedError; ///< part of the one error
};

// GoogleTest finds this by its name and prints a failing parameter with it, instead of dumping the
// struct's raw bytes.
void PrintTo(const UnwritableCase& c, std::ostream* os) {
    *os << c.name;
}

class SqlitePreferenceStoreUnwritable : public SqlitePreferenceStoreTest,
                                        public ::testing::WithParamInterface<UnwritableCase> {};

TEST_P(SqlitePreferenceStoreUnwritable, ReadsWhatIsThereKeepsThisRunInMemoryAndChangesNothing) {
    const UnwritableCase& c = GetParam();
    // The store is closed again before any permission is taken away, so its value is in the file.
    if (c.storeThere) {
        SqlitePreferenceStore store(file);
        store.SetInt("LEVEL1", 7);
    }
    if (c.fileReadOnly)
        std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    // Execute permission stays, because without it nothing inside the folder could be reached, not
    // even to read.
    if (c.folderReadOnly)
        std::filesystem::permissions(folder.path,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Taken after the permissions are set and before the store opens, so leftover journals or a
    // changed store would show up as a difference.
    const auto before = Snapshot(folder.path);
    {
        // Declared before the store and so destroyed after it: closing the store still happens
        // without root's extra rights.
        PermissionsApply apply;
        if (!PermissionsApply::Refuses(c.folderReadOnly ? folder.path : file)) {
            // GTEST_SKIP leaves the function, so the folder's permissions must be put back first.
            std::filesystem::permissions(folder.path, std::filesystem::perms::owner_all);
            GTEST_SKIP() << "this account writes past file permissions";
        }
        SqlitePreferenceStore store(file);
        EXPECT_FALSE(store.IsPersistent());
        // The progress already there is still read; with no store in the folder, the level reads
        // as 0.
        EXPECT_EQ(store.GetInt("LEVEL1"), c.storeThere ? 7 : 0);
        store.SetInt("LEVEL1", 8);
        store.SetInt("COINS1", 5);
        EXPECT_EQ(store.GetInt("LEVEL1"), 8);
        EXPECT_FALSE(store.Save());
    }
    // Permissions are not part of the snapshot, so putting them back doesn't affect the
    // comparison.
    std::filesystem::permissions(folder.path, std::filesystem::perms::owner_all);
    EXPECT_EQ(Snapshot(folder.path), before);
    ASSERT_EQ(log.Count(LogLevel::Error, ""), 1);
    // With one error in total, this count and the next must match the same line: it names the file
    // and also says what happens to the progress.
    EXPECT_EQ(log.Count(LogLevel::Error, "progress cannot be kept in " + file.string() + " ("), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, c.expectedError), 1);
}

// The first two cases have a store to read and so promise its values; the third has none and says
// how long this run's values last.
INSTANTIATE_TEST_SUITE_P(Faults, SqlitePreferenceStoreUnwritable,
                         ::testing::Values(UnwritableCase{"ReadOnlyFile", true, true, false, "values are read"},
                                           UnwritableCase{"ReadOnlyFolder", true, false, true, "values are read"},
                                           UnwritableCase{"ReadOnlyFolderWithoutAStore", false, false, true,
                                                          "until the game quits"}),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
