#pragma once
// The properties of one analytics event: an insertion-ordered map from name to a boxed value
// (text, bool, int32, int64, float, double, an enumeration written by name, nested maps and lists).
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "services/common/TypeNames.h"

namespace Services {

class AnalyticsValue;

class AnalyticsEventProperties {
public:
    using Entry = std::pair<std::string, AnalyticsValue>;

    AnalyticsEventProperties() = default;
    AnalyticsEventProperties(std::initializer_list<Entry> entries);

    // Sets or overwrites an entry; a new name goes to the end.
    void Set(std::string_view name, AnalyticsValue value);
    const AnalyticsValue* Find(std::string_view name) const;
    bool Contains(std::string_view name) const { return Find(name) != nullptr; }
    // Defined below AnalyticsValue: the entries' type must be complete first (clang instantiates early).
    std::size_t size() const;
    bool empty() const;
    std::vector<Entry>::const_iterator begin() const;
    std::vector<Entry>::const_iterator end() const;
    bool operator==(const AnalyticsEventProperties& other) const;

private:
    std::vector<Entry> entries_;
};

// An enumeration value or another kind written as its text form in quotes.
struct AnalyticsText {
    std::string text;
    bool operator==(const AnalyticsText&) const = default;
};

class AnalyticsValue {
public:
    using List = std::vector<AnalyticsValue>;
    using Storage = std::variant<std::monostate, std::string, bool, std::int32_t, std::int64_t, float, double,
                                 AnalyticsText, AnalyticsEventProperties, List>;

    AnalyticsValue() = default;
    AnalyticsValue(std::nullptr_t) {}
    AnalyticsValue(std::string v) : value_(std::move(v)) {}
    AnalyticsValue(std::string_view v) : value_(std::string(v)) {}
    AnalyticsValue(const char* v) : value_(std::string(v)) {}
    AnalyticsValue(bool v) : value_(v) {}
    AnalyticsValue(std::int32_t v) : value_(v) {}
    AnalyticsValue(std::int64_t v) : value_(v) {}
    AnalyticsValue(float v) : value_(v) {}
    AnalyticsValue(double v) : value_(v) {}
    AnalyticsValue(AnalyticsText v) : value_(std::move(v)) {}
    AnalyticsValue(AnalyticsEventProperties v) : value_(std::move(v)) {}
    AnalyticsValue(List v) : value_(std::move(v)) {}
    template <class E>
        requires std::is_enum_v<E>
    AnalyticsValue(E v) : value_(AnalyticsText{EnumText(v)}) {}

    const Storage& Value() const { return value_; }
    bool operator==(const AnalyticsValue& other) const { return value_ == other.value_; }

private:
    Storage value_;
};

inline std::size_t AnalyticsEventProperties::size() const { return entries_.size(); }
inline bool AnalyticsEventProperties::empty() const { return entries_.empty(); }
inline std::vector<AnalyticsEventProperties::Entry>::const_iterator AnalyticsEventProperties::begin() const {
    return entries_.begin();
}
inline std::vector<AnalyticsEventProperties::Entry>::const_iterator AnalyticsEventProperties::end() const {
    return entries_.end();
}

inline AnalyticsEventProperties::AnalyticsEventProperties(std::initializer_list<Entry> entries) {
    for (auto& e : entries) Set(e.first, e.second);
}

inline void AnalyticsEventProperties::Set(std::string_view name, AnalyticsValue value) {
    for (auto& e : entries_) {
        if (e.first == name) {
            e.second = std::move(value);
            return;
        }
    }
    entries_.emplace_back(std::string(name), std::move(value));
}

inline const AnalyticsValue* AnalyticsEventProperties::Find(std::string_view name) const {
    for (auto& e : entries_)
        if (e.first == name) return &e.second;
    return nullptr;
}

inline bool AnalyticsEventProperties::operator==(const AnalyticsEventProperties& other) const {
    return entries_ == other.entries_;
}

}  // namespace Services
