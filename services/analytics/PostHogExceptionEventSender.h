#pragma once
// Sends every exception the application logs once to analytics as an "$exception" event. It sits in
// front of the process's log handler: every call is passed on unchanged on the logging thread; the
// report (fingerprint set, view path, capture) is made on the main loop.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/Log.h"
#include "core/Loop.h"
#include "services/analytics/AnalyticsEventProperties.h"

namespace Services {

struct StackFrame {
    std::string filename;
    std::string function;
    std::int32_t lineno = 0;
    std::int32_t colno = 0;
};

// The frames of the calling thread from the caller of the function that asks, innermost first.
// C++ exceptions carry no trace of their own, so a report holds the frames where it was logged.
std::vector<StackFrame> CaptureStackFrames(int skipFrames, int maxFrames = 32);
std::string StackTraceText(const std::vector<StackFrame>& frames);

class PostHogExceptionEventSender final : public Core::LogHandler {
public:
    using CaptureEvent = std::function<void(const std::string& eventName, AnalyticsEventProperties& properties)>;
    using ViewPathProvider = std::function<std::string()>;

    static constexpr std::size_t _maxRecentExceptions = 100;
    static constexpr const char* FrameLanguage = "c++";

    // Installs itself as the log handler; the destructor restores the previous one (tests).
    PostHogExceptionEventSender(CaptureEvent captureEvent, Core::Loop& mainLoop, ViewPathProvider viewPath = {});
    ~PostHogExceptionEventSender() override;
    PostHogExceptionEventSender(const PostHogExceptionEventSender&) = delete;
    PostHogExceptionEventSender& operator=(const PostHogExceptionEventSender&) = delete;

    void LogFormat(Core::LogLevel level, std::string_view message) noexcept override;
    void LogException(const std::exception& exception, std::string_view text) noexcept override;

    // h = 23; h = h * 31 + c over the UTF-16 units of the message, then of the stack-trace text.
    static std::string MakeFingerprint(std::string_view message, std::string_view stackTraceText);
    bool RememberException(const std::string& fingerprint);
    // The "stacktrace" member: {"type": "raw", "frames": [...]}, or null without frames.
    static AnalyticsValue CreateStackTraceDictionary(const std::vector<StackFrame>& frames);

    struct Report {
        std::string type, message;
        std::vector<StackFrame> frames;
    };

private:
    struct Shared;
    static void SendReport(Shared& shared, const Report& report);
    static bool Remember(Shared& shared, const std::string& fingerprint);

    Core::LogHandler* _defaultLogHandler;
    std::shared_ptr<Shared> shared_;
};

}  // namespace Services
