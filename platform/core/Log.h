#pragma once
// Plain log lines to stderr and to capture sinks. Thread-safe; never throws.
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace Core {

enum class LogLevel { Info, Warning, Error, Exception };

struct LogLine {
    LogLevel level;
    std::string text;
};

// The process's log handler: every log call passes through the installed one, on the thread that
// logs. A handler that wraps another keeps the previous one (SetHandler's result) and passes calls on.
class LogHandler {
public:
    virtual ~LogHandler() = default;
    virtual void LogFormat(LogLevel level, std::string_view message) noexcept = 0;
    // `text` is the line as it is written (context and message).
    virtual void LogException(const std::exception& e, std::string_view text) noexcept = 0;
};

namespace Log {
// Writes to stderr and to the capture sinks.
LogHandler& DefaultHandler() noexcept;
LogHandler& CurrentHandler() noexcept;
// Installs a handler (nullptr restores the default) and returns the one it replaces. The handler
// must outlive its installation.
LogHandler* SetHandler(LogHandler* handler) noexcept;
void Info(std::string_view message) noexcept;
void Warning(std::string_view message) noexcept;
void Error(std::string_view message) noexcept;
// Logs an exception's message with an optional context line.
void Exception(const std::exception& e, std::string_view context = {}) noexcept;
void Exception(std::exception_ptr e, std::string_view context = {}) noexcept;
void Write(LogLevel level, std::string_view message) noexcept;
// Turns the stderr copy on or off (tests keep it off unless asked for).
void SetStderrEnabled(bool enabled) noexcept;
const char* LevelName(LogLevel level) noexcept;
}  // namespace Log

// A logger whose lines start with a fixed component prefix, e.g. "[Zendesk] ".
class Logger {
public:
    explicit Logger(std::string prefix) : prefix_(std::move(prefix)) {}
    void Info(std::string_view m) const noexcept { Write(LogLevel::Info, m); }
    void Warning(std::string_view m) const noexcept { Write(LogLevel::Warning, m); }
    void Error(std::string_view m) const noexcept { Write(LogLevel::Error, m); }
    void Exception(const std::exception& e) const noexcept;
    const std::string& Prefix() const { return prefix_; }

private:
    void Write(LogLevel level, std::string_view m) const noexcept;
    std::string prefix_;
};

// Collects every line logged while it is alive (any thread). Captures nest.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    std::vector<std::string> Texts(LogLevel level) const;
    bool Contains(std::string_view fragment) const;
    std::size_t Count(LogLevel level) const;
    void Clear();

    void Append(LogLevel level, std::string_view text);  // called by the log

private:
    struct Impl;
    Impl* impl_;
};

}  // namespace Core
