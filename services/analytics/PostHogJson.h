#pragma once
// The capture API's JSON text, written by hand without white space. Every text is escaped so the
// result is always valid JSON: the named escapes, every other control character as \u00XX, and
// invalid UTF-8 as U+FFFD; non-finite numbers are written as null. One bad value can therefore never
// make a batch unreadable (and so re-queued for ever).
#include <span>
#include <string>
#include <string_view>

#include "core/TimeUtil.h"
#include "services/analytics/AnalyticsEventProperties.h"

namespace Services {

struct PostHogEvent {
    std::string event;
    std::string distinct_id;
    AnalyticsEventProperties properties;
    Core::UtcTime timestamp;
};

namespace PostHogJson {
void AppendEscaped(std::string& out, std::string_view text);
void AppendValue(std::string& out, const AnalyticsValue& value);
void AppendObject(std::string& out, const AnalyticsEventProperties& properties);
// "yyyy-MM-ddTHH:mm:ss.fffZ"
std::string FormatTimestamp(Core::UtcTime time);
std::string WritePayload(std::string_view apiKey, std::span<const PostHogEvent> batch);
}  // namespace PostHogJson

}  // namespace Services
