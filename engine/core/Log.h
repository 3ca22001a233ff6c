#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

/// Debug is the lowest level: its lines are dropped unless `Log::SetDebug(true)` asked for them, so release runs
/// never carry per-frame traces.
enum class LogLevel { Debug, Info, Warning, Error };

/// One line of the log; the text is exactly what the caller gave.
struct LogLine {
    LogLevel level;
    std::string text;
};

/// Receives every line written to the log.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(const LogLine& line) = 0;
};

/// The process-wide log. Lines go to every registered sink in registration order; a standard-error sink is
/// registered at start-up and can be switched off. Safe to call from any thread (sinks are called under a lock).
class Log {
public:
    /// A trace line; written only while debug lines are on (off by default, and off in release runs unless asked for).
    static void Debug(std::string_view text) {
        if (DebugEnabled())
            Write(LogLevel::Debug, text);
    }
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    static void AddSink(std::shared_ptr<LogSink> sink);
    static void RemoveSink(const std::shared_ptr<LogSink>& sink);
    /// Turns debug lines on or off for the whole process (off at start-up).
    static void SetDebug(bool enabled);
    /// Whether debug lines are written now; cheap enough to test before building a line.
    static bool DebugEnabled();
    /// Whether lines also go to standard error (on by default).
    static void SetStderr(bool enabled);
};

/// Writes "[info] text" lines to standard error.
class StderrSink final : public LogSink {
public:
    void Write(const LogLine& line) override;
};

/// Appends lines to a file, flushed after each line so that a crash loses nothing. Fails silently to open;
/// `IsOpen` tells.
class FileSink final : public LogSink {
public:
    explicit FileSink(const std::string& path);
    ~FileSink() override;
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;
    bool IsOpen() const { return _file != nullptr; }
    void Write(const LogLine& line) override;

private:
    std::FILE* _file = nullptr;
};

/// Keeps every line in memory, for tests and the state dump.
class MemorySink final : public LogSink {
public:
    void Write(const LogLine& line) override;
    std::vector<LogLine> Lines() const;
    /// Number of lines whose text contains `fragment`.
    int Count(std::string_view fragment) const;
    /// Number of lines of `level` whose text contains `fragment`.
    int Count(LogLevel level, std::string_view fragment) const;
    void Clear();

private:
    mutable std::mutex _mutex;
    std::vector<LogLine> _lines;
};

/// Captures the log into memory for the lifetime of the object (and keeps standard error quiet meanwhile).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    MemorySink& Sink() { return *_sink; }
    int Count(std::string_view fragment) const { return _sink->Count(fragment); }
    int Count(LogLevel level, std::string_view fragment) const { return _sink->Count(level, fragment); }
    std::vector<LogLine> Lines() const { return _sink->Lines(); }

private:
    std::shared_ptr<MemorySink> _sink;
    bool _hadStderr;
};

const char* ToString(LogLevel level);

} // namespace Engine
