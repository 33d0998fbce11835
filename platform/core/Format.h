#pragma once
// Composite formatting of "{0}"-style texts ("{index[,alignment][:format]}", "{{" and "}}" escapes).
// Never throws: a malformed template, or an index with no argument, yields the template unchanged.
// Alignment is at most 1000 wide and precision at most 99 digits; a template asking for more is malformed.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace Core {

using FormatArg = std::variant<std::int64_t, std::uint64_t, double, std::string>;

template <class T>
FormatArg MakeFormatArg(const T& v) {
    if constexpr (std::is_same_v<T, bool>) return std::string(v ? "True" : "False");
    else if constexpr (std::is_enum_v<T>) return static_cast<std::int64_t>(v);
    else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) return static_cast<std::int64_t>(v);
    else if constexpr (std::is_integral_v<T>) return static_cast<std::uint64_t>(v);
    else if constexpr (std::is_floating_point_v<T>) return static_cast<double>(v);
    else return std::string(std::string_view(v));
}

// Formats with the given arguments; numeric specifiers N, D, F, P, X and custom "0"/"#" patterns
// apply to numbers, and are ignored for texts.
std::string FormatComposite(std::string_view pattern, const std::vector<FormatArg>& args) noexcept;

template <class... A>
std::string Format(std::string_view pattern, const A&... args) noexcept {
    try {
        return FormatComposite(pattern, std::vector<FormatArg>{MakeFormatArg(args)...});
    } catch (...) {
        return std::string(pattern);
    }
}

// The text of one argument with one format specifier (empty for the default form). A precision above 99
// (or a custom pattern of more digits) throws std::invalid_argument; FormatComposite then keeps the template.
std::string FormatValue(const FormatArg& arg, std::string_view spec);

}  // namespace Core
