/*
 * Passes each log line to standard error and then to the registered sinks, all under one
 * process-wide mutex. Debug lines are filtered first by an atomic flag, so a dropped line takes no
 * lock. Sinks run while the mutex is held, so a sink's Write must not log or add and remove sinks,
 * as the mutex is not recursive. A capture uses the same public calls to swap standard error for a
 * memory sink and back.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace Engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::shared_ptr<LogSink>> sinks;
    StderrSink stderrSink;
    bool stderrEnabled = true;
};

// Kept outside LogState so that the debug test needs no lock; relaxed order is enough because no
// other data is published through it.
std::atomic<bool> debugEnabled{false};

// Built on first use, so logging works even from the constructors of other static objects.
LogState& State() {
    static LogState state;
    return state;
}

} // namespace

const char* ToString(LogLevel level) {
    switch (level) {
    case LogLevel::Debug:
        return "debug";
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view text) {
    if (level == LogLevel::Debug && !DebugEnabled())
        return;
    LogState& s = State();
    // The text is copied before the lock is taken, which keeps the allocation out of the critical
    // section.
    const LogLine line{level, std::string(text)};
    std::lock_guard lock(s.mutex);
    if (s.stderrEnabled)
        s.stderrSink.Write(line);
    for (const auto& sink : s.sinks)
        sink->Write(line);
}

void Log::AddSink(std::shared_ptr<LogSink> sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.push_back(std::move(sink));
}

void Log::RemoveSink(const std::shared_ptr<LogSink>& sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Drops every entry equal to `sink`, so one added twice goes entirely; an unknown sink changes
    // nothing.
    s.sinks.erase(std::remove(s.sinks.begin(), s.sinks.end(), sink), s.sinks.end());
}

void Log::SetDebug(bool enabled) {
    debugEnabled.store(enabled, std::memory_order_relaxed);
}

bool Log::DebugEnabled() {
    return debugEnabled.load(std::memory_order_relaxed);
}

void Log::SetStderr(bool enabled) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.stderrEnabled = enabled;
}

void StderrSink::Write(const LogLine& line) {
    std::fprintf(stderr, "[%s] %s\n", ToString(line.level), line.text.c_str());
}

FileSink::FileSink(const std::string& path) : _file(std::fopen(path.c_str(), "a")) {}

FileSink::~FileSink() {
    if (_file)
        std::fclose(_file);
}

void FileSink::Write(const LogLine& line) {
    if (!_file)
        return;
    std::fprintf(_file, "[%s] %s\n", ToString(line.level), line.text.c_str());
    std::fflush(_file);
}

void MemorySink::Write(const LogLine& line) {
    std::lock_guard lock(_mutex);
    _lines.push_back(line);
}

std::vector<LogLine> MemorySink::Lines() const {
    std::lock_guard lock(_mutex);
    // Returns a copy, so the caller can walk it while other threads keep logging.
    return _lines;
}

int MemorySink::Count(std::string_view fragment) const {
    std::lock_guard lock(_mutex);
    return static_cast<int>(std::count_if(
        _lines.begin(), _lines.end(), [&](const LogLine& l) { return l.text.find(fragment) != std::string::npos; }));
}

int MemorySink::Count(LogLevel level, std::string_view fragment) const {
    std::lock_guard lock(_mutex);
    return static_cast<int>(std::count_if(_lines.begin(), _lines.end(), [&](const LogLine& l) {
        return l.level == level && l.text.find(fragment) != std::string::npos;
    }));
}

void MemorySink::Clear() {
    std::lock_guard lock(_mutex);
    _lines.clear();
}

LogCapture::LogCapture() : _sink(std::make_shared<MemorySink>()) {
    LogState& s = State();
    {
        // The lock must end with this block, since SetStderr and AddSink below take the same
        // mutex.
        std::lock_guard lock(s.mutex);
        _hadStderr = s.stderrEnabled;
    }
    Log::SetStderr(false);
    Log::AddSink(_sink);
}

LogCapture::~LogCapture() {
    Log::RemoveSink(_sink);
    // Nested captures must end in reverse order: the inner one recorded false and restores false,
    // then the outer one restores true.
    Log::SetStderr(_hadStderr);
}

} // namespace Engine
