#pragma once

#include <filesystem>
#include <string_view>

namespace Engine {

/// The player's data folder: `option` (--data-dir) when not empty; else `xdgDataHome`/`appFolder` when
/// XDG_DATA_HOME is an absolute path; else `home`/.local/share/`appFolder`. Empty when none of them is known.
/// Nothing is created.
std::filesystem::path DataFolderPath(std::string_view option, std::string_view appFolder, const char* xdgDataHome,
                                     const char* home);

/// The data folder as DataFolderPath finds it from the environment (HOME, else the account's home folder),
/// created with its parents when missing. Empty, with an error logged, when it cannot be made.
std::filesystem::path PrepareDataFolder(std::string_view option, std::string_view appFolder);

/// The content root: `option` (--content) when not empty; else, for an installed `executable` PREFIX/bin/NAME,
/// PREFIX/share/NAME/Resources when it is a folder; else `sourceTree` (the source checkout's content/Resources) when
/// it is a folder; else the "Resources" folder beside `executable`.
std::filesystem::path ContentRootPath(std::string_view option, const std::filesystem::path& sourceTree,
                                      const std::filesystem::path& executable);

/// The running program's file, from /proc/self/exe; empty when unknown.
std::filesystem::path ExecutablePath();

} // namespace Engine
