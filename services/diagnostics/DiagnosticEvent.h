#pragma once
// The entries of the diagnostics log: value records of four kinds in one small family. Every kind
// compares by kind and all fields (base fields included) and prints as "Kind { field = value, ... }".
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/TimeUtil.h"

namespace Services {

// A 12-byte object id: 4 bytes of big-endian seconds, 5 random bytes per process, a 3-byte counter.
struct ObjectId {
    std::array<std::uint8_t, 12> bytes{};

    static ObjectId NewObjectId();
    std::string ToString() const;  // 24 lower-case hex digits
    bool operator==(const ObjectId&) const = default;
};

// Seconds of real time since the process started (the clock entries take at construction).
float SecondsSinceStartup();

class DiagnosticEvent {
public:
    DiagnosticEvent();
    virtual ~DiagnosticEvent() = default;
    DiagnosticEvent(const DiagnosticEvent&) = default;
    DiagnosticEvent& operator=(const DiagnosticEvent&) = default;

    std::optional<ObjectId> id;  // assigned by the database at insert
    Core::UtcTime time;
    float timeSinceStartup = 0;

    virtual std::string_view KindName() const { return "DiagnosticEvent"; }
    virtual std::unique_ptr<DiagnosticEvent> Clone() const { return std::make_unique<DiagnosticEvent>(*this); }
    // Same kind and every field equal.
    virtual bool Equals(const DiagnosticEvent& other) const;
    std::string ToString() const;

protected:
    bool BaseEquals(const DiagnosticEvent& other) const;
    virtual void AppendFields(std::string& out) const;
};

inline bool operator==(const DiagnosticEvent& a, const DiagnosticEvent& b) { return a.Equals(b); }

class ErrorEvent final : public DiagnosticEvent {
public:
    enum class ErrorSource : std::int32_t { Frontend = 0, APIClient = 1, GameClient = 2 };

    std::string category;
    std::string message;
    ErrorSource source = ErrorSource::Frontend;

    static ErrorEvent Create(std::string category, std::string message, ErrorSource source);

    std::string_view KindName() const override { return "ErrorEvent"; }
    std::unique_ptr<DiagnosticEvent> Clone() const override { return std::make_unique<ErrorEvent>(*this); }
    bool Equals(const DiagnosticEvent& other) const override;

protected:
    void AppendFields(std::string& out) const override;
};

std::string_view ErrorSourceName(ErrorEvent::ErrorSource source);

class KeyValueDiagnosticEvent final : public DiagnosticEvent {
public:
    std::string key;
    std::string value;
    std::optional<std::string> message;

    static KeyValueDiagnosticEvent Create(std::string key, std::string value, std::optional<std::string> message);
    // key = the enumeration's bare type name, value = the member's name (its number when nameless).
    template <class TEnum>
    static KeyValueDiagnosticEvent Create(TEnum value);

    std::string_view KindName() const override { return "KeyValueDiagnosticEvent"; }
    std::unique_ptr<DiagnosticEvent> Clone() const override { return std::make_unique<KeyValueDiagnosticEvent>(*this); }
    bool Equals(const DiagnosticEvent& other) const override;

protected:
    void AppendFields(std::string& out) const override;
};

class StringDiagnosticEvent final : public DiagnosticEvent {
public:
    std::string message;

    static StringDiagnosticEvent Create(std::string message);

    std::string_view KindName() const override { return "StringDiagnosticEvent"; }
    std::unique_ptr<DiagnosticEvent> Clone() const override { return std::make_unique<StringDiagnosticEvent>(*this); }
    bool Equals(const DiagnosticEvent& other) const override;

protected:
    void AppendFields(std::string& out) const override;
};

}  // namespace Services

#include "services/common/TypeNames.h"

template <class TEnum>
Services::KeyValueDiagnosticEvent Services::KeyValueDiagnosticEvent::Create(TEnum value) {
    return Create(BareTypeName<TEnum>(), EnumText(value), std::nullopt);
}
