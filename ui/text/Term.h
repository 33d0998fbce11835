#pragma once
// The carriers of every visible text: a text key (`Term`), a key with placeholder arguments
// (`TermWithArgs`) and a final text (`ConstantTerm`), all translated at the moment they are shown.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "api/contracts/Localization.h"

namespace Velmo::Frontend {

class ITerm {
public:
    virtual ~ITerm() = default;
    virtual std::string Translate() const = 0;
};

// One placeholder argument: nothing (formats as the empty text), a number, a text, or a
// two-language server text (replaced by its current-language side in Term::WithArgs).
class TermArg {
public:
    using Value = std::variant<std::monostate, std::int64_t, std::uint64_t, double, std::string,
                               API::Contracts::LocalizedString>;

    TermArg() = default;
    TermArg(std::nullptr_t) {}  // NOLINT: a null element, as a caller's array may hold
    TermArg(const char* text) : value_(text ? Value(std::string(text)) : Value()) {}  // NOLINT
    TermArg(std::string text) : value_(std::move(text)) {}                           // NOLINT
    TermArg(std::string_view text) : value_(std::string(text)) {}                    // NOLINT
    TermArg(bool b) : value_(std::string(b ? "True" : "False")) {}                   // NOLINT
    TermArg(API::Contracts::LocalizedString s) : value_(std::move(s)) {}             // NOLINT
    template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    TermArg(T v) {  // NOLINT
        if constexpr (std::is_signed_v<T>) value_ = static_cast<std::int64_t>(v);
        else value_ = static_cast<std::uint64_t>(v);
    }
    template <class T, std::enable_if_t<std::is_floating_point_v<T>, int> = 0>
    TermArg(T v) : value_(static_cast<double>(v)) {}  // NOLINT

    const Value& value() const { return value_; }
    bool IsNull() const { return std::holds_alternative<std::monostate>(value_); }
    bool IsLocalizedString() const { return std::holds_alternative<API::Contracts::LocalizedString>(value_); }
    const std::string* AsText() const { return std::get_if<std::string>(&value_); }
    friend bool operator==(const TermArg&, const TermArg&) = default;

private:
    Value value_;
};

using TermArgs = std::vector<TermArg>;
// The argument array is shared with whoever built it, as WithArgs replaces elements in place.
using SharedTermArgs = std::shared_ptr<TermArgs>;

class TermWithArgs;

class Term final : public ITerm {
public:
    Term(std::string group, std::string term) : group_(std::move(group)), term_(std::move(term)) {}

    const std::string& group() const { return group_; }
    const std::string& term() const { return term_; }

    // The key's text in the current language, or the empty text.
    std::string Translate() const override;

    // Replaces every two-language element of `args` by its current-language text, in place, and
    // returns the key with that same array.
    TermWithArgs WithArgs(SharedTermArgs args) const;
    template <class... A>
    TermWithArgs WithArgs(A&&... args) const;

    friend bool operator==(const Term& a, const Term& b) { return a.group_ == b.group_ && a.term_ == b.term_; }

private:
    std::string group_;
    std::string term_;
};

class TermWithArgs final : public ITerm {
public:
    TermWithArgs(std::string group, std::string term, SharedTermArgs args)
        : group_(std::move(group)), term_(std::move(term)), args_(args ? std::move(args) : std::make_shared<TermArgs>()) {}

    const std::string& group() const { return group_; }
    const std::string& term() const { return term_; }
    const SharedTermArgs& args() const { return args_; }

    // The key's text with its placeholders filled, or the key-and-arguments fallback.
    std::string Translate() const override;

private:
    std::string group_;
    std::string term_;
    SharedTermArgs args_;
};

class ConstantTerm final : public ITerm {
public:
    explicit ConstantTerm(std::string value) : value_(std::move(value)) {}
    const std::string& value() const { return value_; }
    std::string Translate() const override { return value_; }

private:
    std::string value_;
};

// A key entered by the screen designer on a component; handed to the label setters.
struct LocalizationTerm {
    std::string group;
    std::string term;
};

template <class... A>
TermWithArgs Term::WithArgs(A&&... args) const {
    auto array = std::make_shared<TermArgs>();
    array->reserve(sizeof...(A));
    (array->emplace_back(std::forward<A>(args)), ...);
    return WithArgs(std::move(array));
}

}  // namespace Velmo::Frontend
