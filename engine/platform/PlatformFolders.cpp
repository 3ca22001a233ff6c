/*
 * Decides where the player's data is kept and where the game's content is read from.
 * DataFolderPath only works out a path from its arguments; PrepareDataFolder feeds it the
 * environment and creates the folder. In both searches an explicit option wins unchecked against
 * the alternatives.
 */
#include "engine/platform/PlatformFolders.h"

#include "engine/core/Log.h"

#include <cstdlib>
#include <pwd.h>
#include <string>
#include <system_error>
#include <unistd.h>

namespace Engine {

// The option is the complete path, while the other bases get `appFolder` appended: with "game",
// "/data" gives "/data/game" and a home of "/home/player" gives "/home/player/.local/share/game".
std::filesystem::path DataFolderPath(std::string_view option, std::string_view appFolder, const char* xdgDataHome,
                                     const char* home) {
    if (!option.empty())
        return std::filesystem::path(option);
    // The base directory rules ignore a relative XDG_DATA_HOME.
    if (xdgDataHome && xdgDataHome[0] == '/')
        return std::filesystem::path(xdgDataHome) / appFolder;
    if (home && home[0] != '\0')
        return std::filesystem::path(home) / ".local" / "share" / appFolder;
    return {};
}

std::filesystem::path PrepareDataFolder(std::string_view option, std::string_view appFolder) {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        // The account's home stands in for a missing HOME. `pw_dir` lies in storage that a later
        // getpwuid call may overwrite, so it is used at once.
        if (const passwd* account = getpwuid(getuid()))
            home = account->pw_dir;
    }
    const std::filesystem::path folder = DataFolderPath(option, appFolder, std::getenv("XDG_DATA_HOME"), home);
    if (folder.empty()) {
        Log::Error("Data folder: no --data-dir, XDG_DATA_HOME or home folder to keep the player's data in");
        return {};
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::is_directory(folder, ec)) {
        Log::Error("Data folder: cannot create " + folder.string() + " (" +
                   (ec ? ec.message() : std::string("a file is in the way")) +
                   "): progress cannot be kept there, this run's progress lasts only until the game quits");
        return {};
    }
    return folder;
}

std::filesystem::path ContentRootPath(std::string_view option, const std::filesystem::path& sourceTree,
                                      const std::filesystem::path& executable) {
    if (!option.empty())
        return std::filesystem::path(option);
    std::error_code ec;
    // An installed program (PREFIX/bin/NAME) finds its content in PREFIX/share/NAME, even on a machine that also
    // has the source checkout it was built from.
    if (!executable.empty()) {
        // For /usr/bin/game this is /usr/share/game/Resources.
        const std::filesystem::path installed =
            executable.parent_path().parent_path() / "share" / executable.filename() / "Resources";
        if (executable.parent_path().filename() == "bin" && std::filesystem::is_directory(installed, ec))
            return installed;
    }
    if (!sourceTree.empty() && std::filesystem::is_directory(sourceTree, ec))
        return sourceTree;
    // The last resort is returned without checking that it exists, which is left to the caller.
    return executable.parent_path() / "Resources";
}

std::filesystem::path ExecutablePath() {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    // An empty path makes ContentRootPath skip the installed location.
    return ec ? std::filesystem::path() : self;
}

} // namespace Engine
