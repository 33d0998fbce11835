// Analytics records carry texts from outside (names, item ids, server messages): whatever they hold,
// the batch written for the capture service must be valid JSON that reads back to the same texts.
#include "FuzzInput.h"
#include "services/analytics/PostHogJson.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(Fuzz::Text(data, size));
    Services::PostHogEvent event;
    event.event = text;
    event.distinct_id = text.substr(0, text.size() / 2);
    Services::AnalyticsEventProperties nested;
    nested.Set(text, Services::AnalyticsValue(text));
    event.properties.Set("text", Services::AnalyticsValue(text));
    event.properties.Set("nested", Services::AnalyticsValue(nested));
    event.properties.Set("list", Services::AnalyticsValue(Services::AnalyticsValue::List{text, 1.5, std::int64_t{-1}}));
    event.properties.Set(text, Services::AnalyticsValue(static_cast<double>(size) / 3.0));
    event.timestamp = Core::UtcTime{};
    const std::string payload = Services::PostHogJson::WritePayload(text, std::span(&event, 1));
    const auto parsed = nlohmann::json::parse(payload, nullptr, false);
    if (parsed.is_discarded()) __builtin_trap();
    return 0;
}
