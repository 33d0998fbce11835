#pragma once
// The shared JSON conventions of the client: every body to and from the back end, the token store, the
// disk cache and the JSON texts other parts read (venue options, localization file, item lists).
//
//  - Records declare their members with NSJSON_RECORD (member names are the JSON keys, a missing key keeps
//    the member's default, unknown keys are ignored, absent optionals are written as null).
//  - Enumerations declare their member names with NSJSON_ENUM: written by name, read from a name or an
//    integer (a name that is no member, or an integer outside the underlying type, is a reading error).
//  - Date-times are Core::DateTime (100 ns ticks from 0001-01-01 with a kind) or Core::UtcTime, as ISO 8601.
//  - Two-way "universal" converters can be registered at start-up; the first registration of a
//    (source, serializable) pair wins. Records opt in with NSJson::WriteWithConverter / ReadWithConverter.
//  - Class hierarchies travel with a discriminator member through JsonPolymorphicObjectConverter<T>.
//
// Objects keep their member order (nlohmann::ordered_json), so output follows declaration order.
// Reading failures throw Core::JsonException (or the exception a converter threw); writing failures too.
// The shared settings may be read from several threads (the loopback peers serve on their own threads);
// registration takes a lock.

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "core/TimeUtil.h"

namespace Core {

using Json = nlohmann::ordered_json;

// A reading or writing failure of the JSON conventions (malformed text, wrong kind of value, ...).
class JsonException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A failure of a converter's own rules (discriminator missing or unknown, unregistered class, bad enum).
class JsonSerializationException : public JsonException {
public:
    using JsonException::JsonException;
};

enum class Formatting { None, Indented };

// The deepest nesting of arrays and objects a document may have. The library copies, prints and destroys
// trees recursively, so a document from outside nested thousands deep would overflow the stack.
inline constexpr int MaxJsonDepth = 64;

// Throws JsonException when the text nests arrays and objects deeper than MaxJsonDepth.
void CheckJsonDepth(std::string_view text);

// Parses a document read from outside the process (depth-bounded); throws JsonException.
template <class J>
J ParseJsonDocument(std::string_view text, bool ignoreComments = false) {
    CheckJsonDepth(text);
    try {
        return J::parse(text.begin(), text.end(), nullptr, true, ignoreComments);
    } catch (const nlohmann::json::exception& e) {
        throw JsonException(e.what());
    }
}

// An integer of type T from a JSON number: a number outside T's range, or with a fraction, is a reading
// error (a plain cast of 1e300 would be undefined). Other kinds go to the library's own conversion.
template <class T, class J>
T ReadJsonInteger(const J& j) {
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
    using Limits = std::numeric_limits<T>;
    auto outOfRange = [&] { throw JsonException("Value " + j.dump() + " is out of range for an integer member."); };
    if (j.is_number_unsigned()) {
        const auto u = j.template get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(Limits::max())) outOfRange();
        return static_cast<T>(u);
    }
    if (j.is_number_integer()) {
        const auto i = j.template get<std::int64_t>();
        if constexpr (std::is_signed_v<T>) {
            if (i < static_cast<std::int64_t>(Limits::min()) || i > static_cast<std::int64_t>(Limits::max())) outOfRange();
        } else {
            if (i < 0 || static_cast<std::uint64_t>(i) > static_cast<std::uint64_t>(Limits::max())) outOfRange();
        }
        return static_cast<T>(i);
    }
    if (j.is_number_float()) {
        const auto d = j.template get<double>();
        // 2^digits is exact as a double; the range is [min, 2^digits).
        const double upper = std::ldexp(1.0, Limits::digits);
        if (!(d >= static_cast<double>(Limits::min()) && d < upper)) outOfRange();
        if (d != std::trunc(d)) throw JsonException("Value " + j.dump() + " is not an integer.");
        return static_cast<T>(d);
    }
    return j.template get<T>();
}

// ---------------------------------------------------------------------------------------------------
// Date-times with a kind, as the back end's records carry them.

enum class DateTimeKind { Unspecified, Utc, Local };

struct DateTime {
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    static constexpr std::int64_t TicksPerDay = 86'400 * TicksPerSecond;
    static constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;  // 1970-01-01 from 0001-01-01
    static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;    // 9999-12-31T23:59:59.9999999

    std::int64_t ticks = 0;  // wall-clock ticks of its kind (UTC for Utc, local wall time for Local)
    DateTimeKind kind = DateTimeKind::Unspecified;

    // Out-of-range fields throw std::out_of_range.
    static DateTime FromCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                              std::int64_t fractionTicks = 0, DateTimeKind kind = DateTimeKind::Unspecified);
    static DateTime FromUtc(UtcTime t);
    static DateTime FromLocal(UtcTime t);
    static DateTime UtcNow();

    CivilTime Civil() const;
    // The instant: Local converts by the zone's offset, Unspecified counts as local (as ToUniversalTime).
    UtcTime ToUtcTime() const;
    DateTime ToUniversalTime() const;
    // Unspecified counts as UTC here, as in the runtime the records come from.
    DateTime ToLocalTime() const;

    // ISO 8601: fraction to seven digits with trailing zeros dropped; "Z", "+hh:mm" or nothing by kind.
    std::string ToIso8601() const;
    // Accepts what ParseIso8601 accepts (years 0001 to 9999); "Z" reads as Utc, an offset is converted to
    // local time (kind Local), no designator gives Unspecified. nullopt for anything else.
    static std::optional<DateTime> Parse(std::string_view text);

    // Like the runtime's DateTime, comparisons look at the ticks only.
    friend bool operator==(const DateTime& a, const DateTime& b) { return a.ticks == b.ticks; }
    friend auto operator<=>(const DateTime& a, const DateTime& b) { return a.ticks <=> b.ticks; }
};

// A time span, in JSON as "[-][d.]hh:mm:ss[.fffffff]".
struct TimeSpan {
    std::int64_t ticks = 0;
    static TimeSpan FromSeconds(double s) { return {static_cast<std::int64_t>(s * DateTime::TicksPerSecond)}; }
    double TotalSeconds() const { return static_cast<double>(ticks) / DateTime::TicksPerSecond; }
    std::string ToString() const;
    static std::optional<TimeSpan> Parse(std::string_view text);
    friend bool operator==(const TimeSpan&, const TimeSpan&) = default;
    friend auto operator<=>(const TimeSpan&, const TimeSpan&) = default;
};

// ---------------------------------------------------------------------------------------------------
// Converters and settings.

class JsonConverter {
public:
    virtual ~JsonConverter() = default;
    virtual std::type_index SourceType() const = 0;
    virtual std::type_index SerializableType() const = 0;
};

// The built-in converters: enumerations by name, dates in ISO 8601. Removing them from a settings object
// makes enumerations numbers (dates are always ISO 8601, as the library's default is).
class StringEnumConverter final : public JsonConverter {
public:
    std::type_index SourceType() const override { return typeid(StringEnumConverter); }
    std::type_index SerializableType() const override { return typeid(std::string); }
};
class IsoDateTimeConverter final : public JsonConverter {
public:
    std::type_index SourceType() const override { return typeid(DateTime); }
    std::type_index SerializableType() const override { return typeid(std::string); }
};

template <class TSource, class TSerializable>
class IUniversalJsonConverter {
public:
    virtual ~IUniversalJsonConverter() = default;
    virtual TSerializable ConvertToSerializable(const TSource& source) const = 0;
    virtual TSource ConvertToSource(const TSerializable& serializable) const = 0;
};

// What a record that opts in to converters sees: a converter for its source type.
template <class TSource>
class SourceJsonConverter : public JsonConverter {
public:
    std::type_index SourceType() const override { return typeid(TSource); }
    virtual void Write(Json& j, const TSource& value) const = 0;
    virtual std::optional<TSource> Read(const Json& j) const = 0;
};

template <class TSource, class TSerializable>
class UniversalJsonConverterAdapter final : public SourceJsonConverter<TSource> {
public:
    explicit UniversalJsonConverterAdapter(std::shared_ptr<const IUniversalJsonConverter<TSource, TSerializable>> c)
        : converter_(std::move(c)) {}
    std::type_index SerializableType() const override { return typeid(TSerializable); }
    void Write(Json& j, const TSource& value) const override { j = converter_->ConvertToSerializable(value); }
    std::optional<TSource> Read(const Json& j) const override {
        if (j.is_null()) return std::nullopt;
        return converter_->ConvertToSource(j.get<TSerializable>());
    }

private:
    std::shared_ptr<const IUniversalJsonConverter<TSource, TSerializable>> converter_;
};

using JsonConverterList = std::vector<std::shared_ptr<const JsonConverter>>;

struct JsonSerializerSettings {
    JsonConverterList converters;
    bool HasConverter(std::type_index source) const;
};

namespace Detail {
// The settings in force for the read or write under way on this thread.
const JsonSerializerSettings& CurrentSettings();
class SettingsScope {
public:
    explicit SettingsScope(const JsonSerializerSettings& s);
    ~SettingsScope();
    SettingsScope(const SettingsScope&) = delete;
    SettingsScope& operator=(const SettingsScope&) = delete;

private:
    const JsonSerializerSettings* previous_;
};

template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
constexpr bool ReadsOrderedJson = nlohmann::detail::has_from_json<Json, T>::value;
template <class T>
constexpr bool WritesOrderedJson = nlohmann::detail::has_to_json<Json, T>::value;

[[noreturn]] void ThrowRead(const std::string& what);
// The unqualified class name of a type ("GiftMessage").
std::string ShortTypeName(const std::type_info& type);
std::string ToLowerAscii(std::string_view s);
}  // namespace Detail

// ---------------------------------------------------------------------------------------------------
// Enumeration names.

template <class E>
struct EnumEntry {
    E value;
    std::string_view name;
};

// Declared through NSJSON_ENUM; found by argument-dependent lookup.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { NSJsonEnumTable(static_cast<E*>(nullptr)); };

// The member name of a value, or nullopt when no member has it.
template <NamedEnum E>
std::optional<std::string_view> EnumName(E value) {
    for (const auto& entry : NSJsonEnumTable(static_cast<E*>(nullptr)))
        if (entry.value == value) return entry.name;
    return std::nullopt;
}

// The member name, or the decimal text of the number when no member has it.
template <NamedEnum E>
std::string EnumNameOrNumber(E value) {
    if (auto name = EnumName(value)) return std::string(*name);
    return std::to_string(static_cast<long long>(static_cast<std::underlying_type_t<E>>(value)));
}

// Exact name first, then without regard to case (as the runtime's enum reader does).
template <NamedEnum E>
std::optional<E> EnumFromName(std::string_view name) {
    const auto& table = NSJsonEnumTable(static_cast<E*>(nullptr));
    for (const auto& entry : table)
        if (entry.name == name) return entry.value;
    const std::string lower = Detail::ToLowerAscii(name);
    for (const auto& entry : table)
        if (Detail::ToLowerAscii(entry.name) == lower) return entry.value;
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------------

class NSJson {
public:
    // The shared settings: the two built-in converters, then registered ones in registration order.
    static JsonSerializerSettings SerializerSettings();
    static JsonConverterList Converters();
    static JsonSerializerSettings CreateSerializerSettings(const JsonConverterList& converters);

    // For tests: the converters registered while one lives are gone again when it ends (settings
    // published meanwhile stay alive for whoever still reads them).
    class RegistrationScope {
    public:
        RegistrationScope();
        ~RegistrationScope();
        RegistrationScope(const RegistrationScope&) = delete;
        RegistrationScope& operator=(const RegistrationScope&) = delete;

    private:
        const JsonSerializerSettings* saved_;
    };

    // The first registration of a (source, serializable) pair wins.
    template <class TSource, class TSerializable>
    static void RegisterConverter(std::shared_ptr<const IUniversalJsonConverter<TSource, TSerializable>> converter) {
        RegisterAdapter(typeid(TSource), typeid(TSerializable), [&] {
            return std::make_shared<UniversalJsonConverterAdapter<TSource, TSerializable>>(std::move(converter));
        });
    }

    template <class T>
    static std::string Serialize(const T& value, Formatting formatting = Formatting::None) {
        return SerializeWith(value, SharedSettings(), formatting);
    }
    template <class T>
    static std::string Serialize(const T& value, Formatting formatting, const JsonSerializerSettings& settings) {
        return SerializeWith(value, settings, formatting);
    }

    // JSON null or an empty text yields nothing; malformed text or a mismatch throws.
    template <class T>
    static std::optional<T> Deserialize(std::string_view json) {
        return DeserializeWith<T>(json, SharedSettings());
    }
    template <class T>
    static std::optional<T> Deserialize(std::string_view json, const JsonSerializerSettings& settings) {
        return DeserializeWith<T>(json, settings);
    }

    // As Deserialize, but nothing gives a default T. An absent text is an argument error.
    template <class T>
    static T DeserializeWithDefault(std::string_view json) {
        auto value = Deserialize<T>(json);
        return value ? std::move(*value) : T{};
    }
    template <class T>
    static T DeserializeWithDefault(const std::string& json) {
        return DeserializeWithDefault<T>(std::string_view(json));
    }
    template <class T>
    static T DeserializeWithDefault(const char* json) {
        if (!json) throw std::invalid_argument("Value cannot be null. (Parameter 'value')");
        return DeserializeWithDefault<T>(std::string_view(json));
    }
    template <class T>
    static T DeserializeWithDefault(const std::optional<std::string>& json) {
        if (!json) throw std::invalid_argument("Value cannot be null. (Parameter 'value')");
        return DeserializeWithDefault<T>(std::string_view(*json));
    }

    // A value as a JSON tree, with the converters present when the token serializer was first used.
    template <class T>
    static Json ObjectToToken(const T& value) {
        Detail::SettingsScope scope(TokenSettings());
        return ToJson(value);
    }
    static std::optional<std::string> SerializeToken(const Json* token, Formatting formatting = Formatting::None);
    static std::string SerializeToken(const Json& token, Formatting formatting = Formatting::None);

    // Text that must hold a JSON object; any failure gives nothing (or an empty object).
    static std::optional<Json> ParseAsJsonObjectOrDefault(std::string_view json);
    static Json SafeParseAsJsonObject(std::string_view json);

    // Strict parse of a whole text into a tree; throws JsonException.
    static Json Parse(std::string_view json);
    // Prints a tree; invalid UTF-8 in texts is replaced rather than thrown on.
    static std::string Dump(const Json& j, Formatting formatting = Formatting::None);

    // --- helpers for the to_json / from_json functions of records and enumerations ---

    template <class T>
    static Json ToJson(const T& value) {
        try {
            if constexpr (Detail::WritesOrderedJson<T>) {
                Json j;
                to_json_dispatch(j, value);
                return j;
            } else {
                nlohmann::json plain = value;  // a record written for the plain json type
                return Json::parse(plain.dump());
            }
        } catch (const nlohmann::json::exception& e) {
            throw JsonException(e.what());
        }
    }

    template <class T>
    static T FromJson(const Json& j) {
        try {
            if constexpr (Detail::ReadsOrderedJson<T>) {
                return j.template get<T>();
            } else {
                return nlohmann::json::parse(j.dump()).template get<T>();
            }
        } catch (const nlohmann::json::exception& e) {
            throw JsonException(e.what());
        }
    }

    template <class J, class E>
    static void WriteEnum(J& j, E value) {
        using U = std::underlying_type_t<E>;
        if (Detail::CurrentSettings().HasConverter(typeid(StringEnumConverter))) {
            if (auto name = EnumName(value)) {
                j = std::string(*name);
                return;
            }
        }
        j = static_cast<U>(value);
    }

    template <class E, class J>
    static E ReadEnum(const J& j) {
        if (j.is_string()) {
            const auto& text = j.template get_ref<const typename J::string_t&>();
            if (auto v = EnumFromName<E>(text)) return *v;
            if (auto n = ParseInteger(text)) return EnumFromInteger<E>(*n, text);
            throw JsonSerializationException("Requested value '" + text + "' was not found in " + TypeName<E>() + ".");
        }
        if (j.is_number_integer()) {
            if (j.is_number_unsigned()) {
                const auto u = j.template get<std::uint64_t>();
                if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                    throw JsonSerializationException("Value is out of range for " + TypeName<E>() + ".");
                return EnumFromInteger<E>(static_cast<std::int64_t>(u), std::to_string(u));
            }
            const auto n = j.template get<std::int64_t>();
            return EnumFromInteger<E>(n, std::to_string(n));
        }
        throw JsonSerializationException("Unexpected token when reading " + TypeName<E>() + ": " + std::string(j.type_name()) + ".");
    }

    // A record member: written under its declared name.
    template <class J, class M>
    static void WriteMember(J& j, const char* name, const M& member) {
        j[name] = member;
    }

    // A record member: a missing key keeps the default; null resets optionals and leaves other values alone,
    // except numbers and booleans, for which null is a mismatch.
    template <class J, class M>
    static void ReadMember(const J& j, const char* name, M& member) {
        auto it = j.find(name);
        if (it == j.end()) return;
        if (it->is_null()) {
            if constexpr (Detail::IsOptional<M>::value) member.reset();
            else if constexpr (std::is_arithmetic_v<M> || std::is_enum_v<M>)
                Detail::ThrowRead(std::string("Error converting value {null} for member '") + name + "'.");
            return;
        }
        if constexpr (std::is_integral_v<M> && !std::is_same_v<M, bool>) {
            member = ReadJsonInteger<M>(*it);
        } else if constexpr (Detail::IsOptional<M>::value) {
            using V = typename M::value_type;
            if constexpr (std::is_integral_v<V> && !std::is_same_v<V, bool>) member = ReadJsonInteger<V>(*it);
            else it->get_to(member);
        } else {
            it->get_to(member);
        }
    }

    template <class J>
    static void ExpectObject(const J& j, const char* typeName) {
        if (!j.is_object())
            Detail::ThrowRead(std::string("Cannot read ") + typeName + " from a JSON " + j.type_name() + ".");
    }

    // Records whose JSON goes through a registered converter. Without one, the fallback serves.
    template <class TSource, class Fallback>
    static void WriteWithConverter(Json& j, const TSource& value, Fallback&& fallback) {
        if (auto c = FindConverter<TSource>()) c->Write(j, value);
        else fallback(j, value);
    }
    template <class TSource, class Fallback>
    static std::optional<TSource> ReadWithConverter(const Json& j, Fallback&& fallback) {
        if (auto c = FindConverter<TSource>()) return c->Read(j);
        return fallback(j);
    }
    template <class TSource>
    static const SourceJsonConverter<TSource>* FindConverter() {
        for (const auto& c : Detail::CurrentSettings().converters)
            if (c->SourceType() == typeid(TSource))
                if (auto typed = dynamic_cast<const SourceJsonConverter<TSource>*>(c.get())) return typed;
        return nullptr;
    }

    // Settings with no converters: what a polymorphic converter writes member objects with.
    static const JsonSerializerSettings& PlainSettings();
    static const JsonSerializerSettings& SharedSettings();

private:
    template <class T>
    static void to_json_dispatch(Json& j, const T& value) {
        j = value;
    }

    template <class T>
    static std::string SerializeWith(const T& value, const JsonSerializerSettings& settings, Formatting f) {
        Detail::SettingsScope scope(settings);
        return Dump(ToJson(value), f);
    }

    template <class T>
    static std::optional<T> DeserializeWith(std::string_view json, const JsonSerializerSettings& settings) {
        if (json.empty()) return std::nullopt;
        Json tree = Parse(json);
        if (tree.is_null()) return std::nullopt;
        Detail::SettingsScope scope(settings);
        return FromJson<T>(tree);
    }

    template <class E>
    static E EnumFromInteger(std::int64_t n, const std::string& text) {
        using U = std::underlying_type_t<E>;
        if (n < static_cast<std::int64_t>(std::numeric_limits<U>::min()) ||
            (n > 0 && static_cast<std::uint64_t>(n) > static_cast<std::uint64_t>(std::numeric_limits<U>::max())))
            throw JsonSerializationException("Value " + text + " is out of range for " + TypeName<E>() + ".");
        return static_cast<E>(static_cast<U>(n));
    }

    template <class E>
    static std::string TypeName() {
        return Detail::ShortTypeName(typeid(E));
    }

    static std::optional<std::int64_t> ParseInteger(std::string_view text);
    static const JsonSerializerSettings& TokenSettings();
    static void RegisterAdapter(std::type_index source, std::type_index serializable,
                                const std::function<std::shared_ptr<const JsonConverter>()>& make);
};

// ---------------------------------------------------------------------------------------------------
// Class hierarchies with a discriminator member (e.g. "$type").

template <class T>
class JsonPolymorphicObjectConverter {
public:
    struct TypeEntry {
        std::string discriminator;
        std::type_index type;
        std::string shortName;
        std::function<std::shared_ptr<T>(const Json&)> read;
        std::function<Json(const T&)> write;
    };

    template <class D>
    static TypeEntry Entry(std::string discriminator, std::string shortName) {
        static_assert(std::is_base_of_v<T, D>);
        return TypeEntry{std::move(discriminator), typeid(D), std::move(shortName),
                         [](const Json& j) {
                             auto made = std::make_shared<D>();
                             from_json(j, *made);
                             return std::shared_ptr<T>(std::move(made));
                         },
                         [](const T& value) {
                             Json j;
                             to_json(j, static_cast<const D&>(value));
                             return j;
                         }};
    }

    virtual ~JsonPolymorphicObjectConverter() = default;
    virtual std::string typeDiscriminator() const = 0;
    virtual const std::vector<TypeEntry>& typeMap() const = 0;

    std::shared_ptr<T> Read(const Json& j) const {
        if (j.is_null()) return nullptr;
        NSJson::ExpectObject(j, "a polymorphic object");
        const std::string name = typeDiscriminator();
        auto it = j.find(name);
        if (it == j.end())
            throw JsonSerializationException("Missing required discriminator property '" + name + "'.");
        const std::string value = it->is_string() ? it->template get<std::string>() : it->dump();
        for (const auto& entry : typeMap())
            if (entry.discriminator == value) return entry.read(j);
        throw JsonSerializationException("Unknown type discriminator '" + value + "'.");
    }

    void Write(Json& j, const T* value) const {
        if (value == nullptr) {
            j = nullptr;
            return;
        }
        for (const auto& entry : typeMap()) {
            if (entry.type != std::type_index(typeid(*value))) continue;
            Json members;
            {
                Detail::SettingsScope plain(NSJson::PlainSettings());
                members = entry.write(*value);
            }
            Json out = Json::object();
            out[typeDiscriminator()] = entry.discriminator;
            for (auto& [key, member] : members.items())
                if (key != typeDiscriminator()) out[key] = member;
            j = std::move(out);
            return;
        }
        throw JsonSerializationException("Type '" + ShortNameOf(*value) + "' is not registered for polymorphic serialization.");
    }

private:
    static std::string ShortNameOf(const T& value) { return Detail::ShortTypeName(typeid(value)); }
};

}  // namespace Core

// ---------------------------------------------------------------------------------------------------
// Standard types the library does not map on its own.

namespace nlohmann {

template <class T>
struct adl_serializer<std::optional<T>> {
    template <class J>
    static void to_json(J& j, const std::optional<T>& v) {
        if (v) j = *v;
        else j = nullptr;
    }
    template <class J>
    static void from_json(const J& j, std::optional<T>& v) {
        if (j.is_null()) v.reset();
        else v = j.template get<T>();
    }
};

template <>
struct adl_serializer<Core::DateTime> {
    template <class J>
    static void to_json(J& j, const Core::DateTime& v) { j = v.ToIso8601(); }
    template <class J>
    static void from_json(const J& j, Core::DateTime& v) {
        if (!j.is_string()) throw Core::JsonException("Unexpected token parsing date. Expected String, got " + std::string(j.type_name()) + ".");
        auto parsed = Core::DateTime::Parse(j.template get_ref<const typename J::string_t&>());
        if (!parsed) throw Core::JsonException("Could not convert string to DateTime: " + j.template get<std::string>() + ".");
        v = *parsed;
    }
};

// Server instants: written in UTC with "Z", read from any ISO 8601 form (no designator counts as UTC).
template <>
struct adl_serializer<Core::UtcTime> {
    template <class J>
    static void to_json(J& j, const Core::UtcTime& v) { j = Core::DateTime::FromUtc(v).ToIso8601(); }
    template <class J>
    static void from_json(const J& j, Core::UtcTime& v) {
        Core::DateTime d;
        adl_serializer<Core::DateTime>::from_json(j, d);
        if (d.kind == Core::DateTimeKind::Unspecified) d.kind = Core::DateTimeKind::Utc;
        v = d.ToUtcTime();
    }
};

template <>
struct adl_serializer<Core::TimeSpan> {
    template <class J>
    static void to_json(J& j, const Core::TimeSpan& v) { j = v.ToString(); }
    template <class J>
    static void from_json(const J& j, Core::TimeSpan& v) {
        if (!j.is_string()) throw Core::JsonException("Unexpected token parsing a time span: " + std::string(j.type_name()) + ".");
        auto parsed = Core::TimeSpan::Parse(j.template get_ref<const typename J::string_t&>());
        if (!parsed) throw Core::JsonException("Could not convert string to TimeSpan: " + j.template get<std::string>() + ".");
        v = *parsed;
    }
};

}  // namespace nlohmann

// ---------------------------------------------------------------------------------------------------
// Declaration macros. Use them at namespace scope, in the namespace of the type.

#define NSJSON_EXPAND_(x) x
#define NSJSON_GET_MACRO_(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17, _18, _19,   \
                          _20, _21, _22, _23, _24, _25, _26, _27, _28, _29, _30, _31, _32, _33, _34, _35, _36, _37, \
                          _38, _39, _40, NAME, ...)                                                               \
    NAME
#define NSJSON_FE1_(F, C, x) F(C, x)
#define NSJSON_FE2_(F, C, x, ...) F(C, x) NSJSON_EXPAND_(NSJSON_FE1_(F, C, __VA_ARGS__))
#define NSJSON_FE3_(F, C, x, ...) F(C, x) NSJSON_EXPAND_(NSJSON_FE2_(F, C, __VA_ARGS__))
#define NSJSON_FE4_(F, C, x, ...) F(C, x) NSJSON_EXPAND_(NSJSON_FE3_(F, C, __VA_ARGS__))
#define NSJSON_FE5_(F, C, x, ...) F(C, x) NSJSON_EXPAND_(NSJSON_FE4_(F, C, __VA_ARGS__))
#define NSJSON_FE6_(F, C, x, ...) F(C, x) NSJSON_EXPAND_(NSJSON_FE5_(F, C, __VA_ARGS__))
#define NSJSON_FE7_(F, C, x, ...) F(C, x) NSJSON_EXPAND_(NSJSON_FE6_(F, C, __VA_ARGS__))
#define NSJSON_FE8_(F, C, x, ...) F(C, x) NSJSON_EXPAND_(NSJSON_FE7_(F, C, __VA_ARGS__))
#define NSJSON_FE9_(F, C, x, ...) F(C, x) NSJSON_EXPAND_(NSJSON_FE8_(F, C, __VA_ARGS__))
#define NSJSON_FE10_(F, C, x, ...) F(C, x) NSJSON_EXPAND_(NSJSON_FE9_(F, C, __VA_ARGS__))
#define NSJSON_FE11_(F, C, x, ...) F(C, x) NSJSON_EXPAND_(NSJSON_FE10_(F, C, __VA_ARGS__))
#define NSJSON_FE12_(F, C, x, ...) F(C, x) NSJSON_EXPAND_(NSJSON_FE11_(F, C, __VA_ARGS__))
#define NSJSON_FE13_(F, C, x, ...) F(C, x) NSJSON_EXPAND_(NSJSON_FE12_(F, C, __VA_ARGS__))
#define NSJSON_FE14_(F, C, x, ...) F(C, x) NSJSON_EXPAND_(NSJSON_FE13_(F, C, __VA_ARGS__))
#define NSJSON_FE15_(F, C, x, ...) F(C, x) NSJSON_EXPAND_(NSJSON_FE14_(F, C, __VA_ARGS__))
#define NSJSON_FE16_(F, C, x, ...) F(C, x) NSJSON_EXPAND_(NSJSON_FE15_(F, C, __VA_ARGS__))
#define NSJSON_FE17_(F, C, x, ...) F(C, x) NSJSON_EXPAND_(NSJSON_FE16_(F, C, __VA_ARGS__))
#define NSJSON_FE18_(F, C, x, ...) F(C, x) NSJSON_EXPAND_(NSJSON_FE17_(F, C, __VA_ARGS__))
#define NSJSON_FE19_(F, C, x, ...) F(C, x) NSJSON_EXPAND_(NSJSON_FE18_(F, C, __VA_ARGS__))
#define NSJSON_FE20_(F, C, x, ...) F(C, x) NSJSON_EXPAND_(NSJSON_FE19_(F, C, __VA_ARGS__))
#define NSJSON_FE21_(F, C, x, ...) F(C, x) NSJSON_EXPAND_(NSJSON_FE20_(F, C, __VA_ARGS__))
#define NSJSON_FE22_(F, C, x, ...) F(C, x) NSJSON_EXPAND_(NSJSON_FE21_(F, C, __VA_ARGS__))
#define NSJSON_FE23_(F, C, x, ...) F(C, x) NSJSON_EXPAND_(NSJSON_FE22_(F, C, __VA_ARGS__))
#define NSJSON_FE24_(F, C, x, ...) F(C, x) NSJSON_EXPAND_(NSJSON_FE23_(F, C, __VA_ARGS__))
#define NSJSON_FE25_(F, C, x, ...) F(C, x) NSJSON_EXPAND_(NSJSON_FE24_(F, C, __VA_ARGS__))
#define NSJSON_FE26_(F, C, x, ...) F(C, x) NSJSON_EXPAND_(NSJSON_FE25_(F, C, __VA_ARGS__))
#define NSJSON_FE27_(F, C, x, ...) F(C, x) NSJSON_EXPAND_(NSJSON_FE26_(F, C, __VA_ARGS__))
#define NSJSON_FE28_(F, C, x, ...) F(C, x) NSJSON_EXPAND_(NSJSON_FE27_(F, C, __VA_ARGS__))
#define NSJSON_FE29_(F, C, x, ...) F(C, x) NSJSON_EXPAND_(NSJSON_FE28_(F, C, __VA_ARGS__))
#define NSJSON_FE30_(F, C, x, ...) F(C, x) NSJSON_EXPAND_(NSJSON_FE29_(F, C, __VA_ARGS__))
#define NSJSON_FE31_(F, C, x, ...) F(C, x) NSJSON_EXPAND_(NSJSON_FE30_(F, C, __VA_ARGS__))
#define NSJSON_FE32_(F, C, x, ...) F(C, x) NSJSON_EXPAND_(NSJSON_FE31_(F, C, __VA_ARGS__))
#define NSJSON_FE33_(F, C, x, ...) F(C, x) NSJSON_EXPAND_(NSJSON_FE32_(F, C, __VA_ARGS__))
#define NSJSON_FE34_(F, C, x, ...) F(C, x) NSJSON_EXPAND_(NSJSON_FE33_(F, C, __VA_ARGS__))
#define NSJSON_FE35_(F, C, x, ...) F(C, x) NSJSON_EXPAND_(NSJSON_FE34_(F, C, __VA_ARGS__))
#define NSJSON_FE36_(F, C, x, ...) F(C, x) NSJSON_EXPAND_(NSJSON_FE35_(F, C, __VA_ARGS__))
#define NSJSON_FE37_(F, C, x, ...) F(C, x) NSJSON_EXPAND_(NSJSON_FE36_(F, C, __VA_ARGS__))
#define NSJSON_FE38_(F, C, x, ...) F(C, x) NSJSON_EXPAND_(NSJSON_FE37_(F, C, __VA_ARGS__))
#define NSJSON_FE39_(F, C, x, ...) F(C, x) NSJSON_EXPAND_(NSJSON_FE38_(F, C, __VA_ARGS__))
#define NSJSON_FE40_(F, C, x, ...) F(C, x) NSJSON_EXPAND_(NSJSON_FE39_(F, C, __VA_ARGS__))
// Applies F(C, x) to each of up to 40 arguments.
#define NSJSON_FOR_EACH(F, C, ...)                                                                              \
    NSJSON_EXPAND_(NSJSON_GET_MACRO_(__VA_ARGS__, NSJSON_FE40_, NSJSON_FE39_, NSJSON_FE38_, NSJSON_FE37_,       \
                                     NSJSON_FE36_, NSJSON_FE35_, NSJSON_FE34_, NSJSON_FE33_, NSJSON_FE32_,      \
                                     NSJSON_FE31_, NSJSON_FE30_, NSJSON_FE29_, NSJSON_FE28_, NSJSON_FE27_,      \
                                     NSJSON_FE26_, NSJSON_FE25_, NSJSON_FE24_, NSJSON_FE23_, NSJSON_FE22_,      \
                                     NSJSON_FE21_, NSJSON_FE20_, NSJSON_FE19_, NSJSON_FE18_, NSJSON_FE17_,      \
                                     NSJSON_FE16_, NSJSON_FE15_, NSJSON_FE14_, NSJSON_FE13_, NSJSON_FE12_,      \
                                     NSJSON_FE11_, NSJSON_FE10_, NSJSON_FE9_, NSJSON_FE8_, NSJSON_FE7_,         \
                                     NSJSON_FE6_, NSJSON_FE5_, NSJSON_FE4_, NSJSON_FE3_, NSJSON_FE2_,           \
                                     NSJSON_FE1_)(F, C, __VA_ARGS__))

#define NSJSON_ENUM_ENTRY_(E, m) ::Core::EnumEntry<E>{E::m, #m},
#define NSJSON_WRITE_MEMBER_(v, m) ::Core::NSJson::WriteMember(j, #m, v.m);
#define NSJSON_READ_MEMBER_(v, m) ::Core::NSJson::ReadMember(j, #m, v.m);

// NSJSON_ENUM(Platform, iOS, GoogleAndroid, MacOS, Web, Editor): names of an enumeration's members.
#define NSJSON_ENUM(E, ...)                                                                                    \
    [[maybe_unused]] inline const auto& NSJsonEnumTable(E*) {                                                  \
        static const ::Core::EnumEntry<E> table[] = {NSJSON_FOR_EACH(NSJSON_ENUM_ENTRY_, E, __VA_ARGS__)};     \
        return table;                                                                                          \
    }                                                                                                          \
    template <class J, std::enable_if_t<::nlohmann::detail::is_basic_json<J>::value, int> = 0>                 \
    void to_json(J& j, E v) {                                                                                  \
        ::Core::NSJson::WriteEnum(j, v);                                                                       \
    }                                                                                                          \
    template <class J, std::enable_if_t<::nlohmann::detail::is_basic_json<J>::value, int> = 0>                 \
    void from_json(const J& j, E& v) {                                                                         \
        v = ::Core::NSJson::ReadEnum<E>(j);                                                                    \
    }

// NSJSON_RECORD(CurrencyAmount, coins, gems): a record's members, in declaration order.
#define NSJSON_RECORD(T, ...)                                                                                  \
    template <class J, std::enable_if_t<::nlohmann::detail::is_basic_json<J>::value, int> = 0>                 \
    void to_json(J& j, const T& v) {                                                                           \
        j = J::object();                                                                                       \
        NSJSON_FOR_EACH(NSJSON_WRITE_MEMBER_, v, __VA_ARGS__)                                                  \
    }                                                                                                          \
    template <class J, std::enable_if_t<::nlohmann::detail::is_basic_json<J>::value, int> = 0>                 \
    void from_json(const J& j, T& v) {                                                                         \
        ::Core::NSJson::ExpectObject(j, #T);                                                                   \
        NSJSON_FOR_EACH(NSJSON_READ_MEMBER_, v, __VA_ARGS__)                                                   \
    }

// A record without members of its own JSON (written as {}).
#define NSJSON_EMPTY_RECORD(T)                                                                                 \
    template <class J, std::enable_if_t<::nlohmann::detail::is_basic_json<J>::value, int> = 0>                 \
    void to_json(J& j, const T&) {                                                                             \
        j = J::object();                                                                                       \
    }                                                                                                          \
    template <class J, std::enable_if_t<::nlohmann::detail::is_basic_json<J>::value, int> = 0>                 \
    void from_json(const J& j, T&) {                                                                           \
        ::Core::NSJson::ExpectObject(j, #T);                                                                   \
    }

// A record that extends another: the base's members first, then its own.
#define NSJSON_RECORD_DERIVED(T, Base, ...)                                                                    \
    template <class J, std::enable_if_t<::nlohmann::detail::is_basic_json<J>::value, int> = 0>                 \
    void to_json(J& j, const T& v) {                                                                           \
        to_json(j, static_cast<const Base&>(v));                                                               \
        NSJSON_FOR_EACH(NSJSON_WRITE_MEMBER_, v, __VA_ARGS__)                                                  \
    }                                                                                                          \
    template <class J, std::enable_if_t<::nlohmann::detail::is_basic_json<J>::value, int> = 0>                 \
    void from_json(const J& j, T& v) {                                                                         \
        from_json(j, static_cast<Base&>(v));                                                                   \
        NSJSON_FOR_EACH(NSJSON_READ_MEMBER_, v, __VA_ARGS__)                                                   \
    }
