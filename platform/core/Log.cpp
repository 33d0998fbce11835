/*
 * Routes log lines through one replaceable handler to stderr and to the live captures. The Log
 * functions and Logger build the text and pass it to the current handler; the default one calls
 * WriteToSinks, which holds a single mutex while it prints and appends to each registered
 * LogCapture. A capture guards its own lines with a second mutex, taken after the first when a
 * line arrives. Failures while building or writing a line are swallowed.
 */
#include "Log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>

namespace Core {

namespace {
// Built on first use, so code that logs during static initialization finds the mutex and the list
// ready.
std::mutex& Mutex() {
    static std::mutex m;
    return m;
}
std::vector<LogCapture*>& Captures() {
    static std::vector<LogCapture*> c;
    return c;
}
std::atomic<bool> g_stderr{true};

void WriteToSinks(LogLevel level, std::string_view message) noexcept {
    try {
        // Held across both sinks, which keeps lines in the same order everywhere and keeps a
        // capture from being destroyed in mid-append. The mutex is not recursive, so nothing run
        // below may log.
        std::lock_guard lock(Mutex());
        if (g_stderr.load()) {
            // The explicit length is needed because a string_view need not end in a null
            // character.
            std::fprintf(stderr, "[%s] %.*s\n", Log::LevelName(level), static_cast<int>(message.size()), message.data());
        }
        for (auto* c : Captures()) c->Append(level, message);
    } catch (...) {
        // Logging never fails the caller.
    }
}

// The handler in force until another is installed. It drops the exception object, since the text
// it receives already contains the message.
class DefaultLogHandler final : public LogHandler {
public:
    void LogFormat(LogLevel level, std::string_view message) noexcept override { WriteToSinks(level, message); }
    void LogException(const std::exception&, std::string_view text) noexcept override {
        WriteToSinks(LogLevel::Exception, text);
    }
};

DefaultLogHandler g_defaultHandler;
// Never null: SetHandler swaps in the default for nullptr, so CurrentHandler can dereference
// without a check.
std::atomic<LogHandler*> g_handler{&g_defaultHandler};
}  // namespace

LogHandler& Log::DefaultHandler() noexcept { return g_defaultHandler; }
LogHandler& Log::CurrentHandler() noexcept { return *g_handler.load(); }
LogHandler* Log::SetHandler(LogHandler* handler) noexcept {
    // The exchange is atomic, so when two threads install handlers each gets back the one it
    // really replaced.
    return g_handler.exchange(handler ? handler : &g_defaultHandler);
}

struct LogCapture::Impl {
    mutable std::mutex mutex;
    std::vector<LogLine> lines;
};

const char* Log::LevelName(LogLevel level) noexcept {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
        case LogLevel::Exception: return "exception";
    }
    // Reached only by a value cast from outside the enumerators.
    return "?";
}

void Log::Write(LogLevel level, std::string_view message) noexcept { CurrentHandler().LogFormat(level, message); }

void Log::Info(std::string_view m) noexcept { Write(LogLevel::Info, m); }
void Log::Warning(std::string_view m) noexcept { Write(LogLevel::Warning, m); }
void Log::Error(std::string_view m) noexcept { Write(LogLevel::Error, m); }

void Log::Exception(const std::exception& e, std::string_view context) noexcept {
    try {
        std::string text(context);
        // The separator appears only with a context: "load" and "bad id" give "load: bad id", and
        // an empty context gives "bad id".
        if (!text.empty()) text += ": ";
        text += e.what();
        CurrentHandler().LogException(e, text);
    } catch (...) {
    }
}

void Log::Exception(std::exception_ptr e, std::string_view context) noexcept {
    try {
        // Rethrowing is how the stored exception's type is recovered. A null pointer throws
        // nothing, so nothing is logged.
        if (e) std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        Exception(ex, context);
    } catch (...) {
        try {
            std::string text(context);
            if (!text.empty()) text += ": ";
            text += "unknown exception";
            // With no std::exception to hand over, this line reaches the handler through LogFormat
            // instead of LogException.
            Write(LogLevel::Exception, text);
        } catch (...) {
        }
    }
}

void Log::SetStderrEnabled(bool enabled) noexcept { g_stderr.store(enabled); }

void Logger::Write(LogLevel level, std::string_view m) const noexcept {
    try {
        std::string text = prefix_;
        text += m;
        Log::Write(level, text);
    } catch (...) {
    }
}

void Logger::Exception(const std::exception& e) const noexcept {
    try {
        // Goes to the handler directly so that it still receives the exception object along with
        // the prefixed text.
        Log::CurrentHandler().LogException(e, prefix_ + e.what());
    } catch (...) {
    }
}

// The storage exists before registration, because another thread's line may arrive as soon as the
// lock is released.
LogCapture::LogCapture() : impl_(new Impl) {
    std::lock_guard lock(Mutex());
    Captures().push_back(this);
}

LogCapture::~LogCapture() {
    {
        // Unregistering under the log's mutex waits for a write in progress; only after that can
        // the storage be deleted.
        std::lock_guard lock(Mutex());
        auto& c = Captures();
        c.erase(std::remove(c.begin(), c.end(), this), c.end());
    }
    delete impl_;
}

void LogCapture::Append(LogLevel level, std::string_view text) {
    std::lock_guard lock(impl_->mutex);
    impl_->lines.push_back({level, std::string(text)});
}

// Returns a copy, so the caller can walk it while other threads keep logging.
std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->lines;
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
    std::lock_guard lock(impl_->mutex);
    std::vector<std::string> out;
    for (auto& l : impl_->lines)
        if (l.level == level) out.push_back(l.text);
    return out;
}

bool LogCapture::Contains(std::string_view fragment) const {
    std::lock_guard lock(impl_->mutex);
    return std::any_of(impl_->lines.begin(), impl_->lines.end(),
                       [&](const LogLine& l) { return l.text.find(fragment) != std::string::npos; });
}

std::size_t LogCapture::Count(LogLevel level) const {
    std::lock_guard lock(impl_->mutex);
    return static_cast<std::size_t>(std::count_if(impl_->lines.begin(), impl_->lines.end(),
                                                  [&](const LogLine& l) { return l.level == level; }));
}

void LogCapture::Clear() {
    std::lock_guard lock(impl_->mutex);
    impl_->lines.clear();
}

}  // namespace Core
