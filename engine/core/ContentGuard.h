#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace Engine {

class Object;

/// For log lines: "Type on 'path'" for a component (its registered type and its object's path), "'path'" for a
/// scene object, "nothing" for null.
std::string Describe(const Object* target);

/// Logs, as an error, a failure that escaped content-driven code at the boundary `where` (a hook name, "wait",
/// "UI listener"...), naming the component or object it ran for (Describe). Each (target, boundary) pair is
/// reported once, so that a per-frame hook failing every frame writes one line, not sixty a second.
void ReportContentFailure(std::string_view where, const Object* target, std::string_view what);

/// Runs `call` where the engine calls into game code. Whatever escapes it is reported (ReportContentFailure) and
/// swallowed, so that the frame goes on; false when it threw.
template <class F> bool GuardContent(std::string_view where, const Object* target, F&& call) noexcept {
    try {
        std::forward<F>(call)();
        return true;
    } catch (const std::exception& e) {
        ReportContentFailure(where, target, e.what());
    } catch (...) {
        ReportContentFailure(where, target, "an exception that is not a std::exception");
    }
    return false;
}

} // namespace Engine
