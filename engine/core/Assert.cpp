/*
 * Routes failed assertions through one replaceable handler, which logs and aborts until another is
 * installed.
 */
#include "engine/core/Assert.h"

#include "engine/core/Log.h"

#include <cstdlib>
#include <string>

namespace Engine {
namespace {

void DefaultHandler(const char* condition, const char* message, const char* file, int line) {
    Log::Error(std::string("assertion failed: ") + condition + " (" + message + ") at " + file + ":" +
               std::to_string(line));
    std::abort();
}

AssertHandler& Handler() {
    // Built on first use, so an assertion during another file's static initialization still finds
    // a handler.
    static AssertHandler handler = DefaultHandler;
    return handler;
}

} // namespace

AssertHandler SetAssertHandler(AssertHandler handler) {
    AssertHandler previous = std::move(Handler());
    // An empty handler restores the default, because calling an empty std::function would throw.
    Handler() = handler ? std::move(handler) : AssertHandler(DefaultHandler);
    return previous;
}

void AssertFailed(const char* condition, const char* message, const char* file, int line) {
    Handler()(condition, message, file, line);
}

} // namespace Engine
