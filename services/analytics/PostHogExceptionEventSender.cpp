/*
 * Turns each newly seen logged exception into one "$exception" capture. LogException hands the
 * call to the previous handler, gathers type, message and stack on the logging thread, then runs
 * SendReport at once when that is the loop thread, or posts it there. SendReport hashes message
 * and trace into a fingerprint and stops if the recent set already holds it. This state lives in a
 * Shared block that posted work holds only weakly, so a report still queued when the sender is
 * destroyed is dropped.
 */
#include "services/analytics/PostHogExceptionEventSender.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdio>
#include <mutex>

#include "services/common/TypeNames.h"

namespace Services {

namespace {
// Per thread, so a report being made on one thread does not suppress exceptions logged on another.
thread_local bool t_reporting = false;

// UTF-8 to UTF-16 code units (invalid bytes count as U+FFFD), fed to `sink`.
template <class Sink>
void ForEachUtf16Unit(std::string_view s, Sink&& sink) {
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        std::uint32_t cp = 0xFFFD;
        std::size_t len = 1;
        if (c < 0x80) cp = c;
        else if ((c & 0xE0) == 0xC0) len = 2, cp = c & 0x1F;
        else if ((c & 0xF0) == 0xE0) len = 3, cp = c & 0x0F;
        else if ((c & 0xF8) == 0xF0) len = 4, cp = c & 0x07;
        if (len > 1) {
            bool ok = i + len <= s.size();
            for (std::size_t k = 1; ok && k < len; ++k) {
                auto b = static_cast<unsigned char>(s[i + k]);
                if ((b & 0xC0) != 0x80) ok = false;
                else cp = (cp << 6) | (b & 0x3F);
            }
            // A broken or cut-off sequence consumes one byte only, so the bytes after it are read
            // afresh: C3 41 yields U+FFFD and then 'A'.
            if (!ok) cp = 0xFFFD, len = 1;
        }
        // Code points above U+FFFF become a surrogate pair: U+1F600 leaves 0xF600, which gives
        // D83D and DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            sink(static_cast<std::uint16_t>(0xD800 + (cp >> 10)));
            sink(static_cast<std::uint16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            sink(static_cast<std::uint16_t>(cp));
        }
        i += len;
    }
}
}  // namespace

std::vector<StackFrame> CaptureStackFrames(int skipFrames, int maxFrames) {
    // The extra slot is for this function's own frame, which the loop below also passes over. With
    // skipFrames 2 and maxFrames 32 there are 35 slots, and indexes 3 to 34 give 32 frames.
    std::vector<void*> addresses(static_cast<std::size_t>(maxFrames + skipFrames + 1));
    int count = backtrace(addresses.data(), static_cast<int>(addresses.size()));
    std::vector<StackFrame> frames;
    for (int i = skipFrames + 1; i < count; ++i) {
        StackFrame frame;
        Dl_info info{};
        // An address that cannot be resolved still adds a frame with empty names, so the depth of
        // the trace is kept.
        if (dladdr(addresses[static_cast<std::size_t>(i)], &info)) {
            if (info.dli_fname) frame.filename = info.dli_fname;
            if (info.dli_sname) {
                int status = 0;
                // The demangler allocates its result with malloc, hence the free below. A plain C
                // symbol does not demangle and keeps its raw name.
                char* name = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
                frame.function = status == 0 && name ? name : info.dli_sname;
                std::free(name);
            }
        }
        frames.push_back(std::move(frame));
    }
    return frames;
}

std::string StackTraceText(const std::vector<StackFrame>& frames) {
    std::string text;
    for (auto& f : frames) {
        if (!text.empty()) text += '\n';
        // This text feeds the fingerprint, so changing its format changes the fingerprints. It
        // holds no addresses, which could differ from run to run when modules load elsewhere.
        text += "  at " + (f.function.empty() ? std::string("?") : f.function) + " in " + f.filename;
    }
    return text;
}

// The sender holds the strong reference and posted reports a weak one. The loop is not owned and
// has to outlive its use here.
struct PostHogExceptionEventSender::Shared {
    CaptureEvent captureEvent;
    Core::Loop* loop;
    ViewPathProvider viewPath;
    std::mutex mutex;  // the set is main-loop state; the lock only covers a direct RememberException
    std::unordered_set<std::string> recent;
};

PostHogExceptionEventSender::PostHogExceptionEventSender(CaptureEvent captureEvent, Core::Loop& mainLoop,
                                                         ViewPathProvider viewPath)
    : shared_(std::make_shared<Shared>()) {
    shared_->captureEvent = std::move(captureEvent);
    shared_->loop = &mainLoop;
    shared_->viewPath = std::move(viewPath);
    // Comes after shared_ is filled, because exceptions can arrive as soon as the handler is
    // installed. The returned handler is the one calls are forwarded to.
    _defaultLogHandler = Core::Log::SetHandler(this);
}

PostHogExceptionEventSender::~PostHogExceptionEventSender() {
    // If another handler has been installed since, it stays in place.
    if (&Core::Log::CurrentHandler() == this) Core::Log::SetHandler(_defaultLogHandler);
}

void PostHogExceptionEventSender::LogFormat(Core::LogLevel level, std::string_view message) noexcept {
    _defaultLogHandler->LogFormat(level, message);
}

void PostHogExceptionEventSender::LogException(const std::exception& exception, std::string_view text) noexcept {
    // Forwarding comes before the flag test, so an exception logged during a report still reaches
    // the previous handler.
    _defaultLogHandler->LogException(exception, text);
    if (t_reporting) return;  // an exception logged while a report is made is not reported again
    t_reporting = true;
    try {
        // The report owns copies, since the exception may be gone by the time a posted task runs.
        // typeid on the reference yields the dynamic type, so a std::runtime_error is reported as
        // "runtime_error".
        Report report{WithoutNamespace(DemangledName(typeid(exception))), exception.what(),
                      CaptureStackFrames(2)};
        auto shared = shared_;
        if (shared->loop->IsLoopThread()) {
            SendReport(*shared, report);
        } else {
            // Capturing the strong pointer instead would let a queued report call captureEvent
            // after the sender is gone.
            std::weak_ptr<Shared> weak = shared;
            shared->loop->Post([weak, report = std::move(report)] {
                if (auto alive = weak.lock()) SendReport(*alive, report);
            });
        }
    } catch (...) {
        // Reporting never fails the logging caller.
    }
    t_reporting = false;
}

std::string PostHogExceptionEventSender::MakeFingerprint(std::string_view message, std::string_view stackTraceText) {
    std::uint32_t h = 23;  // unsigned arithmetic wraps exactly as the signed 32-bit form
    auto mix = [&](std::uint16_t unit) { h = h * 31u + unit; };
    ForEachUtf16Unit(message, mix);
    ForEachUtf16Unit(stackTraceText, mix);
    char buffer[16];
    // No padding is added: message "A" with an empty trace gives 23 * 31 + 65 = 778, written
    // "30A". Eight digits at most fit the buffer.
    std::snprintf(buffer, sizeof buffer, "%X", h);
    return buffer;
}

bool PostHogExceptionEventSender::Remember(Shared& shared, const std::string& fingerprint) {
    std::lock_guard lock(shared.mutex);
    // The size is tested before the insert, so the set can reach 101 entries. The next call then
    // empties it first, and even a fingerprint it held counts as new again.
    if (shared.recent.size() > _maxRecentExceptions) shared.recent.clear();
    return shared.recent.insert(fingerprint).second;
}

bool PostHogExceptionEventSender::RememberException(const std::string& fingerprint) {
    return Remember(*shared_, fingerprint);
}

AnalyticsValue PostHogExceptionEventSender::CreateStackTraceDictionary(const std::vector<StackFrame>& frames) {
    if (frames.empty()) return AnalyticsValue();
    AnalyticsValue::List list;
    for (auto& f : frames) {
        list.emplace_back(AnalyticsEventProperties{{"filename", f.filename},
                                                   {"function", f.function},
                                                   {"lineno", f.lineno},
                                                   {"colno", f.colno},
                                                   {"platform", "custom"},
                                                   {"lang", FrameLanguage}});
    }
    return AnalyticsEventProperties{{"type", "raw"}, {"frames", std::move(list)}};
}

void PostHogExceptionEventSender::SendReport(Shared& shared, const Report& report) {
    auto fingerprint = MakeFingerprint(report.message, StackTraceText(report.frames));
    // The fingerprint is recorded before the event is built, so a repeat costs no view path call
    // and no capture.
    if (!Remember(shared, fingerprint)) return;
    AnalyticsEventProperties exception{{"type", report.type},
                                       {"value", report.message},
                                       {"stacktrace", CreateStackTraceDictionary(report.frames)}};
    AnalyticsEventProperties properties{{"$exception_list", AnalyticsValue::List{AnalyticsValue(std::move(exception))}},
                                        {"$exception_fingerprint", fingerprint},
                                        {"$current_url", shared.viewPath ? shared.viewPath() : std::string()}};
    // The flag is already set when LogException calls directly, but not when the loop runs a
    // posted report. Putting the old value back, rather than false, keeps the direct case guarded
    // until LogException ends.
    bool wasReporting = t_reporting;
    t_reporting = true;
    if (shared.captureEvent) shared.captureEvent("$exception", properties);
    t_reporting = wasReporting;
}

}  // namespace Services
