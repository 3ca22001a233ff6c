/*
 * Starts the browser helper as a child process and collects it later without holding up the game.
 * Launch first reaps earlier children, then spawns a new one and records its pid with the address,
 * which Reap needs for its warning.
 */
#include "engine/core/Log.h"
#include "engine/platform/UrlOpener.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace Engine {

XdgUrlOpener::~XdgUrlOpener() {
    // Does not wait: a helper still running outlives this object.
    Reap(false);
}

void XdgUrlOpener::Reap(bool wait) {
    for (auto it = _children.begin(); it != _children.end();) {
        int status = 0;
        const pid_t done = waitpid(it->first, &status, wait ? 0 : WNOHANG);
        if (done == 0) {
            ++it;
            continue;
        }
        // A waitpid error (-1) drops the entry without a warning; a child ended by a signal is
        // reported without an exit status.
        if (done == it->first && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
            Log::Warning("Browser: " + _program + " could not open " + it->second +
                         (WIFEXITED(status) ? " (exit status " + std::to_string(WEXITSTATUS(status)) + ")" : ""));
        it = _children.erase(it);
    }
}

bool XdgUrlOpener::Launch(const std::string& url) {
    Reap(false);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The browser helper must not read the game's input or write into its terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // argv takes non-const pointers, so these copies supply writable buffers that last through the
    // spawn.
    std::string program = _program;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    // posix_spawnp returns its error code rather than setting errno.
    const int error = posix_spawnp(&child, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        Log::Error("Browser: cannot start " + _program + " for " + url + ": " + std::strerror(error));
        return false;
    }
    _children.emplace_back(child, url);
    return true;
}

} // namespace Engine
