#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace Engine {

/// Opens web addresses in the system browser. Only http and https addresses with a host and without spaces or
/// control characters are opened; anything else is refused and logged once per call.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    /// Hands `url` to the browser; false when it was refused or could not be handed on (logged). True does not
    /// mean that a page appeared.
    bool Open(std::string_view url);
    /// Whether Open would accept `url`.
    static bool IsOpenable(std::string_view url);

protected:
    virtual bool Launch(const std::string& url) = 0;
};

/// Starts `xdg-open URL` (or another program given for tests) with posix_spawnp and an argument vector, so no
/// shell ever sees the address. Finished children are collected at the next Open and at destruction.
class XdgUrlOpener final : public UrlOpener {
public:
    explicit XdgUrlOpener(std::string program = "xdg-open") : _program(std::move(program)) {}
    ~XdgUrlOpener() override;
    XdgUrlOpener(const XdgUrlOpener&) = delete;
    XdgUrlOpener& operator=(const XdgUrlOpener&) = delete;

    /// Collects children that have finished, logging those that failed; `wait` blocks until all have.
    void Reap(bool wait = false);

protected:
    bool Launch(const std::string& url) override;

private:
    std::string _program;
    std::vector<std::pair<pid_t, std::string>> _children;
};

/// Headless runs have no browser: the address is only logged.
class LoggingUrlOpener final : public UrlOpener {
protected:
    bool Launch(const std::string& url) override;
};

/// Records the addresses it is asked to open, for tests.
class FakeUrlOpener final : public UrlOpener {
public:
    std::vector<std::string> opened;

protected:
    bool Launch(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
};

} // namespace Engine
