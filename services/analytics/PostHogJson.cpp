/*
 * Builds the JSON text of an event batch by appending to a single output string. WritePayload
 * writes the outer frame and each event's fixed members, and passes the properties to
 * AppendObject. AppendObject and AppendValue call each other to walk nested objects and lists, so
 * recursion goes as deep as the data. Strings and member names go through AppendEscaped, which
 * relies on Utf8SequenceLength to tell valid sequences from stray bytes.
 */
#include "services/analytics/PostHogJson.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace Services::PostHogJson {

namespace {
// Length of the valid UTF-8 sequence starting at `i`, or 0 when the bytes there are not one.
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    std::size_t len;
    std::uint32_t cp;
    if (c < 0x80) return 1;
    // The narrow lead ranges already reject some bad input: C0 and C1 could only start overlong
    // forms, and F5 upwards would exceed U+10FFFF.
    if (c >= 0xC2 && c <= 0xDF) len = 2, cp = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF) len = 3, cp = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4) len = 4, cp = c & 0x07;
    else return 0;
    if (i + len > s.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Catches what the lead byte cannot show: E0 80 80 decodes to 0, an overlong form, and ED A0
    // 80 decodes to the surrogate D800. Two-byte forms need no check, as C2 80 is already U+0080.
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

template <class T>
void AppendNumber(std::string& out, T value) {
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(value)) {
            out += "null";
            return;
        }
    }
    char buffer[64];
    // to_chars ignores the locale, so the decimal separator is a point whatever the process has
    // set.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, ec == std::errc() ? end : buffer);
}
}  // namespace

void AppendEscaped(std::string& out, std::string_view text) {
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        char c = text[i];
        switch (c) {
            case '\\': out += "\\\\"; ++i; continue;
            case '"': out += "\\\""; ++i; continue;
            case '\n': out += "\\n"; ++i; continue;
            case '\r': out += "\\r"; ++i; continue;
            case '\t': out += "\\t"; ++i; continue;
            case '\b': out += "\\b"; ++i; continue;
            case '\f': out += "\\f"; ++i; continue;
            default: break;
        }
        if (static_cast<unsigned char>(c) < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
            out += buffer;
            ++i;
            continue;
        }
        std::size_t len = Utf8SequenceLength(text, i);
        // Only one byte is skipped, so E2 82 at the end of the text gives two replacement escapes,
        // one for each byte.
        if (len == 0) {
            out += "\\ufffd";
            ++i;
            continue;
        }
        out.append(text.substr(i, len));
        i += len;
    }
    out += '"';
}

void AppendObject(std::string& out, const AnalyticsEventProperties& properties) {
    out += '{';
    bool first = true;
    for (const auto& [name, value] : properties) {
        if (!first) out += ',';
        first = false;
        AppendEscaped(out, name);
        out += ':';
        AppendValue(out, value);
    }
    out += '}';
}

void AppendValue(std::string& out, const AnalyticsValue& value) {
    std::visit(
        [&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            // Types not named in this chain end in AppendNumber, so a new non-numeric alternative
            // of the value needs a branch of its own.
            if constexpr (std::is_same_v<V, std::monostate>) out += "null";
            else if constexpr (std::is_same_v<V, std::string>) AppendEscaped(out, v);
            else if constexpr (std::is_same_v<V, bool>) out += v ? "true" : "false";
            else if constexpr (std::is_same_v<V, AnalyticsText>) AppendEscaped(out, v.text);
            else if constexpr (std::is_same_v<V, AnalyticsEventProperties>) AppendObject(out, v);
            else if constexpr (std::is_same_v<V, AnalyticsValue::List>) {
                out += '[';
                for (std::size_t i = 0; i < v.size(); ++i) {
                    if (i) out += ',';
                    AppendValue(out, v[i]);
                }
                out += ']';
            } else AppendNumber(out, v);
        },
        value.Value());
}

std::string FormatTimestamp(Core::UtcTime time) {
    auto civil = Core::ToCivilUtc(time);
    // Ten thousand ticks make a millisecond. The division cuts instead of rounding, so 9'999'999
    // ticks give 999 and not a four-digit 1000.
    auto millis = static_cast<int>(civil.ticks / 10'000);
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", civil.year, civil.month, civil.day,
                  civil.hour, civil.minute, civil.second, millis);
    return buffer;
}

std::string WritePayload(std::string_view apiKey, std::span<const PostHogEvent> batch) {
    std::string out;
    // Only an estimate to save reallocations; a longer payload still grows the string.
    out.reserve(256 * batch.size() + 64);
    out += "{\"api_key\":";
    AppendEscaped(out, apiKey);
    out += ",\"batch\":[";
    // An empty batch skips the loop and still gives a complete document with "batch":[].
    for (std::size_t i = 0; i < batch.size(); ++i) {
        const auto& e = batch[i];
        if (i) out += ',';
        out += "{\"event\":";
        AppendEscaped(out, e.event);
        out += ",\"distinct_id\":";
        AppendEscaped(out, e.distinct_id);
        out += ",\"timestamp\":";
        AppendEscaped(out, FormatTimestamp(e.timestamp));
        out += ",\"properties\":";
        AppendObject(out, e.properties);
        out += '}';
    }
    out += "]}";
    return out;
}

}  // namespace Services::PostHogJson
