/*
 * Creates, compares and prints diagnostic entries and generates their object ids. The base
 * constructor stamps wall-clock time and time since startup, and the Create functions then fill in
 * the fields of their kind. Each derived Equals and AppendFields runs the base part first and then
 * adds its own fields, while ToString puts the kind name and braces around the result. Ids share
 * one random part and one atomic counter across the process.
 */
#include "services/diagnostics/DiagnosticEvent.h"

#include <atomic>
#include <chrono>
#include <random>

#include "core/Sha256.h"

namespace Services {

namespace {
// Taken during static initialisation, which is the zero point of SecondsSinceStartup. The steady
// clock keeps the difference unaffected by changes to the system time.
const auto g_processStart = std::chrono::steady_clock::now();

std::array<std::uint8_t, 5> ProcessRandom() {
    std::random_device device;
    std::array<std::uint8_t, 5> bytes{};
    for (auto& b : bytes) b = static_cast<std::uint8_t>(device());
    return bytes;
}

// The separator is written first, so some field must already stand in the output; the base
// AppendFields provides it with "id".
void AppendField(std::string& out, std::string_view name, std::string_view value) {
    out += ", ";
    out += name;
    out += " = ";
    out += value;
}
}  // namespace

ObjectId ObjectId::NewObjectId() {
    // Both statics are initialised once, on the first call, and the language makes that safe when
    // several threads arrive together.
    static const auto random = ProcessRandom();
    static std::atomic<std::uint32_t> counter{[] {
        std::random_device device;
        return static_cast<std::uint32_t>(device());
    }()};
    ObjectId id;
    auto seconds = static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
    // The atomic add gives concurrent callers different counts. Only the low 24 bits are kept, so
    // 0xFFFFFF is followed by 0.
    auto count = counter.fetch_add(1) & 0xFFFFFFu;
    // The highest byte goes first, so comparing ids bytewise orders them by second before anything
    // else: 0x65000001 is stored as 65 00 00 01.
    for (int i = 0; i < 4; ++i) id.bytes[i] = static_cast<std::uint8_t>(seconds >> (24 - 8 * i));
    for (int i = 0; i < 5; ++i) id.bytes[4 + i] = random[i];
    for (int i = 0; i < 3; ++i) id.bytes[9 + i] = static_cast<std::uint8_t>(count >> (16 - 8 * i));
    return id;
}

std::string ObjectId::ToString() const { return Core::ToHex(std::span<const std::uint8_t>(bytes.data(), bytes.size())); }

float SecondsSinceStartup() {
    return std::chrono::duration<float>(std::chrono::steady_clock::now() - g_processStart).count();
}

DiagnosticEvent::DiagnosticEvent() : time(Core::UtcNow()), timeSinceStartup(SecondsSinceStartup()) {}

bool DiagnosticEvent::BaseEquals(const DiagnosticEvent& other) const {
    // Comparing the kind names is what makes the static_cast in the derived Equals methods valid,
    // so each class must return a name of its own. The times are compared exactly: a copy matches,
    // while entries made separately normally differ.
    return KindName() == other.KindName() && id == other.id && time == other.time &&
           timeSinceStartup == other.timeSinceStartup;
}

bool DiagnosticEvent::Equals(const DiagnosticEvent& other) const { return BaseEquals(other); }

void DiagnosticEvent::AppendFields(std::string& out) const {
    out += "id = ";
    // An entry without an id still prints the field, as "id = " with nothing after it.
    if (id) out += id->ToString();
    AppendField(out, "time", Core::FormatIso8601Utc(time));
    AppendField(out, "timeSinceStartup", std::to_string(timeSinceStartup));
}

std::string DiagnosticEvent::ToString() const {
    std::string out(KindName());
    out += " { ";
    AppendFields(out);
    out += " }";
    return out;
}

std::string_view ErrorSourceName(ErrorEvent::ErrorSource source) {
    switch (source) {
        case ErrorEvent::ErrorSource::Frontend: return "Frontend";
        case ErrorEvent::ErrorSource::APIClient: return "APIClient";
        case ErrorEvent::ErrorSource::GameClient: return "GameClient";
    }
    // Reached only by a number outside the enumeration, such as 7 cast to the type; AppendFields
    // then prints "source = 7".
    return {};
}

ErrorEvent ErrorEvent::Create(std::string category, std::string message, ErrorSource source) {
    ErrorEvent e;
    e.category = std::move(category);
    e.message = std::move(message);
    e.source = source;
    return e;
}

bool ErrorEvent::Equals(const DiagnosticEvent& other) const {
    if (!BaseEquals(other)) return false;
    auto& o = static_cast<const ErrorEvent&>(other);
    return category == o.category && message == o.message && source == o.source;
}

void ErrorEvent::AppendFields(std::string& out) const {
    DiagnosticEvent::AppendFields(out);
    AppendField(out, "category", category);
    AppendField(out, "message", message);
    auto name = ErrorSourceName(source);
    AppendField(out, "source", name.empty() ? std::to_string(static_cast<std::int32_t>(source)) : std::string(name));
}

KeyValueDiagnosticEvent KeyValueDiagnosticEvent::Create(std::string key, std::string value,
                                                        std::optional<std::string> message) {
    KeyValueDiagnosticEvent e;
    e.key = std::move(key);
    e.value = std::move(value);
    e.message = std::move(message);
    return e;
}

bool KeyValueDiagnosticEvent::Equals(const DiagnosticEvent& other) const {
    if (!BaseEquals(other)) return false;
    auto& o = static_cast<const KeyValueDiagnosticEvent&>(other);
    // A missing message and an empty one are unequal here, although AppendFields prints both as
    // empty text.
    return key == o.key && value == o.value && message == o.message;
}

void KeyValueDiagnosticEvent::AppendFields(std::string& out) const {
    DiagnosticEvent::AppendFields(out);
    AppendField(out, "key", key);
    AppendField(out, "value", value);
    AppendField(out, "message", message ? *message : std::string());
}

StringDiagnosticEvent StringDiagnosticEvent::Create(std::string message) {
    StringDiagnosticEvent e;
    e.message = std::move(message);
    return e;
}

bool StringDiagnosticEvent::Equals(const DiagnosticEvent& other) const {
    if (!BaseEquals(other)) return false;
    // The cast relies on the kind check in BaseEquals above, so the order of these two lines
    // matters.
    return message == static_cast<const StringDiagnosticEvent&>(other).message;
}

void StringDiagnosticEvent::AppendFields(std::string& out) const {
    DiagnosticEvent::AppendFields(out);
    AppendField(out, "message", message);
}

}  // namespace Services
