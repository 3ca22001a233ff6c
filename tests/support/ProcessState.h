#pragma once

#include "engine/core/Services.h"

#include <functional>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace TestSupport {

/// Puts back, when it ends, the process-wide state that a test can change: the installed services always, and
/// whatever the fixtures of the layers above add (the global random source, the game's registries). Every fixture
/// holds one as its first member, so that it ends after everything the test built.
class ProcessState {
public:
    ProcessState() = default;
    ~ProcessState() {
        for (auto it = _onEnd.rbegin(); it != _onEnd.rend(); ++it)
            (*it)();
        Engine::Services::RestoreAll(std::move(_services));
    }
    ProcessState(const ProcessState&) = delete;
    ProcessState& operator=(const ProcessState&) = delete;

    /// Runs `reset` now and again when the test ends (the latest added first).
    void Reset(std::function<void()> reset) {
        reset();
        _onEnd.push_back(std::move(reset));
    }
    /// Copies `value` now and assigns the copy back when the test ends.
    template <class T> void Keep(T& value) {
        _onEnd.push_back([&value, saved = value] { value = saved; });
    }

private:
    std::unordered_map<std::type_index, void*> _services = Engine::Services::All();
    std::vector<std::function<void()>> _onEnd;
};

} // namespace TestSupport
