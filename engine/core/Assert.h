#pragma once

#include <functional>

namespace Engine {

/// Called when an ENGINE_ASSERT fails. The default logs the failure and aborts; tests replace it to catch
/// broken invariants. Returns the previous handler.
using AssertHandler = std::function<void(const char* condition, const char* message, const char* file, int line)>;
AssertHandler SetAssertHandler(AssertHandler handler);
void AssertFailed(const char* condition, const char* message, const char* file, int line);

} // namespace Engine

/// Checks a programmer's invariant; a failure calls the replaceable assert handler.
#define ENGINE_ASSERT(cond, message)                                                                                   \
    do {                                                                                                               \
        if (!(cond))                                                                                                   \
            ::Engine::AssertFailed(#cond, message, __FILE__, __LINE__);                                                \
    } while (false)
