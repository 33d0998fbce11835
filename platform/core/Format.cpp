/*
 * Expands numbered placeholders in a text, turning each argument into text by its own specifier.
 * FormatComposite walks the template once, copying plain characters, and hands each item's
 * specifier to FormatValue. That picks a standard letter form, a custom digit pattern or the
 * default text, and the helpers above it work on decimal strings made by snprintf. Requests for
 * too many digits travel as an exception up to FormatComposite, which gives the template back
 * instead.
 */
#include "Format.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <stdexcept>

namespace Core {

namespace {

// Caps on what a template may ask for (texts come from the server): beyond them the template is malformed.
constexpr int MaxPrecision = 99;
// Bounds the padding one item can add; it applies to both signs, so -1000 to 1000 is accepted.
constexpr int MaxAlignment = 1000;

[[noreturn]] void Malformed() { throw std::invalid_argument("the format asks for more digits than it may"); }

// Expects bare digits, without sign or fraction. A comma follows a digit when the count of digits
// still to come is a positive multiple of three: in "1234567" that is after the 1 (6 left) and the
// 4 (3 left), giving "1,234,567".
std::string GroupThousands(const std::string& digits) {
    std::string out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        out += digits[static_cast<std::size_t>(i)];
        const int left = n - 1 - i;
        if (left > 0 && left % 3 == 0) out += ',';
    }
    return out;
}

std::string Fixed(double v, int decimals) {
    // The longest finite result is a sign, 309 integer digits, the point and 99 decimals, 410
    // characters in all, so callers must hold decimals to MaxPrecision for the text to fit.
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// "1234.5" -> "1,234.5" (sign kept).
std::string GroupNumber(const std::string& s) {
    std::size_t start = (!s.empty() && s[0] == '-') ? 1 : 0;
    std::size_t dot = s.find('.');
    // Only the digits between sign and point are grouped; commas must not enter the fraction.
    std::string intPart = s.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    std::string rest = dot == std::string::npos ? "" : s.substr(dot);
    return s.substr(0, start) + GroupThousands(intPart) + rest;
}

std::string DefaultText(const FormatArg& arg) {
    struct V {
        std::string operator()(std::int64_t v) const { return std::to_string(v); }
        std::string operator()(std::uint64_t v) const { return std::to_string(v); }
        std::string operator()(double v) const {
            if (std::isnan(v)) return "NaN";
            if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
            char buf[64];
            // Fifteen significant digits hide binary rounding noise, so 0.1 prints as "0.1", and
            // %g drops trailing zeros, so 2.0 prints as "2".
            std::snprintf(buf, sizeof buf, "%.15g", v);
            return buf;
        }
        std::string operator()(const std::string& v) const { return v; }
    };
    return std::visit(V{}, arg);
}

// Gives nothing for a string, the one alternative without a numeric value.
std::optional<double> AsDouble(const FormatArg& arg) {
    if (auto* i = std::get_if<std::int64_t>(&arg)) return static_cast<double>(*i);
    if (auto* u = std::get_if<std::uint64_t>(&arg)) return static_cast<double>(*u);
    if (auto* d = std::get_if<double>(&arg)) return *d;
    return std::nullopt;
}

bool IsIntegral(const FormatArg& arg) { return !std::holds_alternative<double>(arg) && !std::holds_alternative<std::string>(arg); }

// Custom numeric patterns such as "00", "#,##0", "0.##".
std::string CustomPattern(double v, std::string_view spec) {
    const bool grouping = spec.find(',') != std::string_view::npos;
    std::size_t dot = spec.find('.');
    // Without a point, dot is npos and the whole pattern counts as the integer part.
    std::string_view intSpec = spec.substr(0, dot);
    std::string_view fracSpec = dot == std::string_view::npos ? std::string_view{} : spec.substr(dot + 1);
    int minInt = 0;
    // Each '0' demands a digit and each '#' only permits one, so "0.0#" means at least one integer
    // digit and one to two decimals.
    for (char c : intSpec) if (c == '0') ++minInt;
    int minFrac = 0, maxFrac = 0;
    for (char c : fracSpec) {
        if (c == '0') { ++minFrac; ++maxFrac; }
        else if (c == '#') ++maxFrac;
    }
    if (minInt > MaxPrecision || maxFrac > MaxPrecision) Malformed();
    // Rounds the magnitude to the most decimals allowed; optional zeros are trimmed next and the
    // sign is decided last. With "0.##", 1.5 becomes "1.50" and then "1.5".
    std::string s = Fixed(std::fabs(v), maxFrac);
    std::string intPart = s.substr(0, s.find('.'));
    std::string frac = s.find('.') == std::string::npos ? "" : s.substr(s.find('.') + 1);
    while (static_cast<int>(frac.size()) > minFrac && !frac.empty() && frac.back() == '0') frac.pop_back();
    // With no '0' before the point a lone zero disappears, so "#.##" turns 0.5 into ".5".
    if (intPart == "0" && minInt == 0) intPart.clear();
    if (static_cast<int>(intPart.size()) < minInt) intPart.insert(0, static_cast<std::size_t>(minInt) - intPart.size(), '0');
    // Grouping comes after the zero padding so that padded zeros are grouped too: 12 under "0,000"
    // becomes "0012", then "0,012".
    if (grouping) intPart = GroupThousands(intPart);
    std::string out = intPart;
    if (!frac.empty()) {
        out += '.';
        out += frac;
    }
    // A pattern made only of '#' leaves nothing of a zero value, and one digit must still show.
    if (out.empty()) out.assign(1, '0');
    // The sign is judged on the rounded text: -0.001 under "0.00" gives "0.00", not "-0.00".
    bool negative = v < 0 && out.find_first_not_of("0.,") != std::string::npos;
    if (negative) out.insert(out.begin(), '-');
    return out;
}

}  // namespace

std::string FormatValue(const FormatArg& arg, std::string_view spec) {
    // Texts ignore their specifier, so a string argument leaves here before any numeric parsing.
    if (spec.empty() || std::holds_alternative<std::string>(arg)) return DefaultText(arg);
    auto value = AsDouble(arg);
    if (!value) return DefaultText(arg);
    const char kind = spec[0];
    std::string digits(spec.substr(1));
    // A bare letter counts as standard too. A pattern such as "00" also passes this test, but its
    // first character is not one of the letters, so it goes on to the custom patterns.
    const bool standard = digits.empty() || digits.find_first_not_of("0123456789") == std::string::npos;
    if (standard && std::string_view("NnDdFfPpXx").find(kind) != std::string_view::npos) {
        // Checking the length first also keeps stoi within range.
        if (digits.size() > 2) Malformed();  // precision 0..99
        // -1 marks an absent precision: N, F and P then use two decimals, while D and X add no
        // padding.
        const int precision = digits.empty() ? -1 : std::stoi(digits);
        switch (kind) {
            case 'N': case 'n':
                return GroupNumber(Fixed(*value, precision < 0 ? 2 : precision));
            case 'F': case 'f':
                return Fixed(*value, precision < 0 ? 2 : precision);
            case 'P': case 'p':
                return GroupNumber(Fixed(*value * 100.0, precision < 0 ? 2 : precision)) + " %";
            case 'D': case 'd': {
                if (!IsIntegral(arg)) return DefaultText(arg);
                // Works from the integer's own text rather than the double, so values above 2^53
                // keep every digit. The sign is set aside while padding: -5 with "D3" becomes
                // "-005".
                std::string s = DefaultText(arg);
                bool neg = !s.empty() && s[0] == '-';
                if (neg) s.erase(0, 1);
                if (static_cast<int>(s.size()) < precision) s.insert(0, static_cast<std::size_t>(precision) - s.size(), '0');
                if (neg) s.insert(s.begin(), '-');
                return s;
            }
            case 'X': case 'x': {
                if (!IsIntegral(arg)) return DefaultText(arg);
                char buf[32];
                // Negative numbers print as their two's complement, as the runtime's hex form does.
                const auto* u = std::get_if<std::uint64_t>(&arg);
                const auto bits = u ? *u : static_cast<std::uint64_t>(std::get<std::int64_t>(arg));
                std::snprintf(buf, sizeof buf, kind == 'X' ? "%llX" : "%llx", static_cast<unsigned long long>(bits));
                std::string s = buf;
                if (static_cast<int>(s.size()) < precision) s.insert(0, static_cast<std::size_t>(precision) - s.size(), '0');
                return s;
            }
        }
    }
    // Anything that is neither a standard form nor built purely from these characters falls back
    // to the default text.
    if (spec.find_first_not_of("0#,.") == std::string_view::npos) return CustomPattern(*value, spec);
    return DefaultText(arg);
}

std::string FormatComposite(std::string_view pattern, const std::vector<FormatArg>& args) noexcept {
    try {
        std::string out;
        out.reserve(pattern.size() + 16);
        std::size_t i = 0;
        const std::size_t n = pattern.size();
        while (i < n) {
            char c = pattern[i];
            if (c == '}') {
                // A closing brace outside an item is legal only when doubled; a lone one rejects
                // the whole template.
                if (i + 1 < n && pattern[i + 1] == '}') { out += '}'; i += 2; continue; }
                return std::string(pattern);
            }
            if (c != '{') { out += c; ++i; continue; }
            if (i + 1 < n && pattern[i + 1] == '{') { out += '{'; i += 2; continue; }
            std::size_t close = pattern.find('}', i + 1);
            if (close == std::string_view::npos) return std::string(pattern);
            std::string_view item = pattern.substr(i + 1, close - i - 1);
            std::size_t colon = item.find(':');
            std::string_view spec = colon == std::string_view::npos ? std::string_view{} : item.substr(colon + 1);
            // The specifier is cut off before looking for the alignment comma, so in "{0:#,##0}"
            // the comma stays part of the pattern.
            std::string_view head = item.substr(0, colon);
            std::size_t comma = head.find(',');
            std::string_view indexText = head.substr(0, comma);
            while (!indexText.empty() && indexText.back() == ' ') indexText.remove_suffix(1);
            // At most six digits keeps stoul from overflowing.
            if (indexText.empty() || indexText.size() > 6 ||
                indexText.find_first_not_of("0123456789") != std::string_view::npos)
                return std::string(pattern);
            std::size_t index = static_cast<std::size_t>(std::stoul(std::string(indexText)));
            if (index >= args.size()) return std::string(pattern);
            int alignment = 0;
            if (comma != std::string_view::npos) {
                std::string a(head.substr(comma + 1));
                std::size_t p = 0;
                while (p < a.size() && a[p] == ' ') ++p;
                std::string num = a.substr(p);
                if (num.empty() || num.size() > 6 ||
                    num.find_first_not_of("-0123456789") != std::string::npos || num.find('-', 1) != std::string::npos)
                    return std::string(pattern);
                // A lone "-" passes the checks above but makes stoi throw, which the catch below
                // turns into the unchanged template.
                alignment = std::stoi(num);
                if (alignment > MaxAlignment || alignment < -MaxAlignment) return std::string(pattern);
            }
            std::string text = FormatValue(args[index], spec);
            const std::size_t width = static_cast<std::size_t>(alignment < 0 ? -alignment : alignment);
            if (text.size() < width) {
                std::string pad(width - text.size(), ' ');
                // Positive alignment pads on the left, negative on the right: 42 gives "   42" for
                // "{0,5}" and "42   " for "{0,-5}". Text already wide enough is never cut.
                text = alignment > 0 ? pad + text : text + pad;
            }
            out += text;
            i = close + 1;
        }
        return out;
    } catch (...) {
        return std::string(pattern);
    }
}

}  // namespace Core
