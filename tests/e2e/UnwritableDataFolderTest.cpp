/*
 * Checks that the game still runs when its data folder cannot be written, over several kinds of
 * unwritable place. Each case builds its place under a fresh root and says which path to pass and
 * which to compare. The test photographs that path's contents, runs the game without root's file
 * powers, gives the permissions back, and then compares the contents, the single error line and
 * the dumped preferences. Cases with stored progress first need a normal run to create the store.
 */
#include "RunSupport.h"

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <linux/capability.h>
#include <map>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using E2E::ReadJson;
using E2E::RunResult;
using E2E::TempDir;

/// Runs the executable headless as RunHourglass does, but, when run by root, without root's power to write past
/// file permissions, so that a read-only folder refuses the game as it refuses a player.
RunResult RunAsAPlayer(const std::vector<std::string>& args, const TempDir& dir) {
    const std::string out = dir.File("output.txt");
    const E2E::HeadlessCommand command(args);
    RunResult result;
    const pid_t pid = fork();
    if (pid == 0) {
        // Root's capabilities after execve are limited by the bounding set, so dropping them here
        // binds the game and not this child. Exit code 126 tells a failed drop apart from a failed
        // execve, which gives 127.
        if (geteuid() == 0)
            for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
                if (prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) != 0)
                    _exit(126);
        const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 1);
        dup2(fd, 2);
        execve(command.argv()[0], command.argv(), environ);
        // Reached when execve fails. _exit skips the exit handlers and buffered output that the
        // child inherited from the test process.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A run killed by a signal gives 128 plus its number, as in a shell: signal 11 becomes 139.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.output = E2E::ReadText(out);
    return result;
}

std::vector<std::string> ErrorLines(const std::string& output) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("[error]"))
            lines.push_back(line);
    return lines;
}

/// Every file below `folder` with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    // Folders are entered as "/", so an added or removed empty folder shows up as well.
    // Permissions are not recorded, which lets the test change them between two snapshots.
    std::map<std::string, std::string> files;
    if (fs::is_regular_file(folder))
        files[folder.string()] = E2E::ReadText(folder.string());
    else
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            files[entry.path().string()] = entry.is_regular_file() ? E2E::ReadText(entry.path().string()) : "/";
    return files;
}

struct UnwritableCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters and
    // digits.
    const char* name;
    /// Makes the unwritable place under `root`; gives the --data-dir to pass and what to compare afterwards.
    std::function<std::pair<fs::path, fs::path>(const fs::path& root)> make;
    const char* where; ///< the path the error names, relative to `root`
    int storedLevel;   ///< the level the run must read from what was there; 0: nothing was there
};

/// A data folder whose store holds level 4, made by a normal run.
fs::path FolderWithProgress(const fs::path& root) {
    // Takes the preparing run's output file, keeping it out of `root`; it is removed on return.
    TempDir scratch;
    const fs::path data = root / "data";
    const auto made = E2E::RunHourglass({"--frames", "2", "--level", "4", "--data-dir", data.string()}, scratch);
    // An ASSERT would not compile here, as it returns without a value from a function that must
    // return a path.
    EXPECT_EQ(made.exitCode, 0) << made.output;
    return data;
}

// GoogleTest finds this by argument type and prints the case's name in its messages.
void PrintTo(const UnwritableCase& c, std::ostream* os) {
    *os << c.name;
}

class UnwritableDataFolder : public ::testing::TestWithParam<UnwritableCase> {};

TEST_P(UnwritableDataFolder, StartsInMemoryWithOneErrorAndLeavesWhatWasThere) {
    TempDir dir;
    const fs::path root = dir.path / "place";
    fs::create_directories(root);
    // `make` has to run before the snapshot, since it creates what the snapshot reads.
    const auto [dataDir, kept] = GetParam().make(root);
    const auto before = Snapshot(kept);

    const auto run = RunAsAPlayer({"--frames", "5", "--data-dir", dataDir.string(), "--dump", dir.File("d.json")}, dir);
    // Done ahead of the first ASSERT, which may leave the test early: TempDir's destructor cannot
    // delete the contents of a folder that is still read-only.
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add);
    for (const auto& entry : fs::recursive_directory_iterator(root))
        fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);

    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto errors = ErrorLines(run.output);
    ASSERT_EQ(errors.size(), 1u) << run.output;
    EXPECT_NE(errors[0].find("progress cannot be kept"), std::string::npos) << errors[0];
    // The " (" pins the end of the path: an error naming data/preferences.db does not pass for one
    // naming data.
    EXPECT_NE(errors[0].find((root / GetParam().where).string() + " ("), std::string::npos) << errors[0];
    EXPECT_EQ(Snapshot(kept), before) << "nothing that was there changes";
    const auto dump = ReadJson(dir.File("d.json"));
    if (GetParam().storedLevel) {
        EXPECT_EQ(dump["prefs"]["LEVEL1"]["value"], GetParam().storedLevel) << "the progress there is played on";
    }
    // The run that made the store counted as the first launch, so a store that was read gives 2;
    // starting from nothing gives 1.
    EXPECT_EQ(dump["prefs"]["ZO_PLAYER_LAUNCH_COUNT"]["value"], GetParam().storedLevel ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Places, UnwritableDataFolder,
    ::testing::Values(UnwritableCase{"AFileWhereTheFolderShouldBe",
                                     [](const fs::path& root) {
                                         // Here the kept path is a plain file, which Snapshot
                                         // records as a single entry.
                                         E2E::WriteText((root / "data").string(), "the player's notes, not a folder\n");
                                         return std::pair{root / "data", root / "data"};
                                     },
                                     "data", 0},
                      UnwritableCase{"AFolderThatCannotBeCreated",
                                     [](const fs::path& root) {
                                         E2E::WriteText((root / "file").string(), "in the way\n");
                                         // A folder cannot be created beneath a regular file,
                                         // whatever the permissions. The data path never comes to
                                         // exist, so the file in the way is what gets compared.
                                         return std::pair{root / "file" / "data", root / "file"};
                                     },
                                     "file/data", 0},
                      UnwritableCase{"AReadOnlyFolderHoldingAStore",
                                     [](const fs::path& root) {
                                         const fs::path data = FolderWithProgress(root);
                                         // Without the write bit the store can still be opened and
                                         // read, but no file can be created beside it.
                                         fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);
                                         return std::pair{data, data};
                                     },
                                     "data/preferences.db", 4},
                      UnwritableCase{"AReadOnlyStore",
                                     [](const fs::path& root) {
                                         const fs::path data = FolderWithProgress(root);
                                         // The reverse of the case above: the folder stays
                                         // writable and the store itself is read-only.
                                         fs::permissions(data / "preferences.db", fs::perms::owner_read);
                                         return std::pair{data, data};
                                     },
                                     "data/preferences.db", 4},
                      UnwritableCase{"AReadOnlyFolderWithoutAStore",
                                     [](const fs::path& root) {
                                         fs::create_directories(root / "data");
                                         // The snapshot of this empty folder has no entries, so
                                         // whatever the game left in it would show as a
                                         // difference.
                                         fs::permissions(root / "data", fs::perms::owner_read | fs::perms::owner_exec);
                                         return std::pair{root / "data", root / "data"};
                                     },
                                     "data/preferences.db", 0}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
