#pragma once

#include "engine/core/Json.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace E2E {

/// A fresh folder for one test's data, removed afterwards.
class TempDir {
public:
    TempDir() {
        path = std::filesystem::temp_directory_path() /
               ("hourglass-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(_count++));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::string File(const std::string& name) const { return (path / name).string(); }
    std::filesystem::path path;

private:
    static inline int _count = 0;
};

struct RunResult {
    int exitCode = -1;
    std::string output; ///< standard output and standard error together
};

/// The real executable's command line for a headless run with these arguments, as posix_spawn and execve take it.
class HeadlessCommand {
public:
    explicit HeadlessCommand(const std::vector<std::string>& args) : _all{HD_HOURGLASS, "--headless"} {
        _all.insert(_all.end(), args.begin(), args.end());
        for (std::string& a : _all)
            _argv.push_back(a.data());
        _argv.push_back(nullptr);
    }
    char* const* argv() const { return _argv.data(); }

private:
    std::vector<std::string> _all;
    std::vector<char*> _argv;
};

inline std::string ReadText(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// Runs the real executable with these arguments (no shell), headless, and collects what it printed.
inline RunResult RunHourglass(const std::vector<std::string>& args, const TempDir& dir) {
    const std::string out = dir.File("output.txt");
    const HeadlessCommand command(args);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    RunResult result;
    if (posix_spawn(&pid, command.argv()[0], &actions, nullptr, command.argv(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.output = ReadText(out);
    return result;
}

inline Engine::Json ReadJson(const std::string& file) {
    std::ifstream in(file);
    return Engine::Json::parse(in, nullptr, false);
}

/// The fields of the first component of `type` ("Korvel::Player", "Engine::Image") on the watched object at `path`
/// of a state dump; null when the dump has no such object or component.
inline const Engine::Json& ComponentFields(const Engine::Json& dump, const std::string& path, const std::string& type) {
    static const Engine::Json none;
    if (!dump.contains("objects") || !dump["objects"].contains(path) || !dump["objects"][path].is_object())
        return none;
    for (const Engine::Json& component : dump["objects"][path]["components"])
        if (component["type"] == type)
            return component["fields"];
    return none;
}

inline void WriteText(const std::string& file, const std::string& text) {
    std::ofstream out(file);
    out << text;
}

} // namespace E2E
