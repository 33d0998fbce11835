/*
 * Parses label markup into a flat list of items, each a character or a sprite with an index into a
 * shared table of styles. ParseRichText decodes the text, keeps stacks for size and colour and a
 * depth for bold, and looks up the combined style again after each accepted tag. ParseColor turns
 * the values of colour tags into colours. Anything that is not a valid tag stays in the text as
 * typed.
 */
#include "media/RichText.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "media/TextShaper.h"

namespace Media {

namespace {

// Lower-cased byte for byte, so an index found in it is an index into the UTF-8 text too.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<unsigned char>(c) < 0x80 ? static_cast<char>(std::tolower(static_cast<unsigned char>(c))) : '?';
    return out;
}

std::string_view Unquote(std::string_view v) {
    while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
    while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
    // Only a matching pair is stripped; the length test keeps a lone quote from counting as both
    // the opening and the closing one.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
    return v;
}

int StyleIndex(RichText& rt, const RichStyle& s) {
    // Equal styles share one entry, and entries are not removed here, so an index given out stays
    // good.
    auto it = std::find(rt.styles.begin(), rt.styles.end(), s);
    if (it != rt.styles.end()) return static_cast<int>(it - rt.styles.begin());
    rt.styles.push_back(s);
    return static_cast<int>(rt.styles.size() - 1);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::optional<Engine::Color> ParseColor(std::string_view v) {
    v = Unquote(v);
    if (!v.empty() && v.front() == '#') {
        v.remove_prefix(1);
        if (v.size() != 6 && v.size() != 8 && v.size() != 3 && v.size() != 4) return std::nullopt;
        std::vector<int> d;
        for (char c : v) {
            int h = HexDigit(c);
            if (h < 0) return std::nullopt;
            d.push_back(h);
        }
        auto channel = [&](std::size_t i) {
            // A short digit is doubled: f gives 15 * 17 = 255, the same as ff. In the long form 80
            // gives 8 * 16 + 0 = 128, about 0.5.
            return v.size() <= 4 ? (d[i] * 17) / 255.0f : (d[2 * i] * 16 + d[2 * i + 1]) / 255.0f;
        };
        const std::size_t channels = v.size() <= 4 ? v.size() : v.size() / 2;
        return Engine::Color{channel(0), channel(1), channel(2), channels == 4 ? channel(3) : 1.0f};
    }
    static const std::pair<const char*, Engine::Color> names[] = {
        {"black", {0, 0, 0}},        {"white", {1, 1, 1}},     {"red", {1, 0, 0}},
        {"green", {0, 1, 0}},        {"blue", {0, 0, 1}},      {"yellow", {1, 0.92f, 0.016f}},
        {"orange", {1, 0.5f, 0}},    {"purple", {0.63f, 0.13f, 0.94f}}, {"grey", {0.5f, 0.5f, 0.5f}}};
    std::string lower(v);
    for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& [name, color] : names)
        if (lower == name) return color;
    return std::nullopt;
}

RichText ParseRichText(std::string_view text, float baseSize, bool baseBold, bool richText) {
    RichText rt;
    const RichStyle base{baseSize, baseBold, std::nullopt};
    // The bottom entry of each stack is the base value and is never popped, so a stray closing tag
    // changes nothing and back() always has an element.
    std::vector<float> sizes{baseSize};
    std::vector<std::optional<Engine::Color>> colors{std::nullopt};
    int boldDepth = 0;
    auto current = [&] {
        return RichStyle{sizes.back(), baseBold || boldDepth > 0, colors.back()};
    };
    int style = StyleIndex(rt, base);
    const std::u32string s = DecodeUtf8(text);
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (richText && s[i] == U'<') {
            const std::size_t end = s.find(U'>', i);
            if (end != std::u32string::npos) {
                const std::u32string body = s.substr(i + 1, end - i - 1);
                const std::string raw = EncodeUtf8(body);
                const std::string lower = Lower(raw);
                bool known = true;
                auto value = [&](std::size_t at) { return std::string(Unquote(std::string_view(raw).substr(at))); };
                if (lower == "b") ++boldDepth;
                else if (lower == "/b") boldDepth = std::max(0, boldDepth - 1);
                else if (lower.rfind("size=", 0) == 0) {
                    std::string v = value(5);
                    float n = 0;
                    // A percentage is taken of baseSize and not of the enclosing size: with a base
                    // of 20, 150% gives 30 even inside a larger size.
                    const bool percent = !v.empty() && v.back() == '%';
                    if (percent) v.pop_back();
                    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
                    // The number must use up the whole value, lie above 0 and be at most 1000;
                    // written as !(n > 0), the test also rejects NaN.
                    if (ec != std::errc() || p != v.data() + v.size() || !(n > 0) || n > 1000) known = false;
                    else sizes.push_back(percent ? baseSize * n / 100.0f : n);
                } else if (lower == "/size") {
                    if (sizes.size() > 1) sizes.pop_back();
                } else if (lower.rfind("color=", 0) == 0) {
                    auto c = ParseColor(value(6));
                    if (c) colors.push_back(c);
                    else known = false;
                } else if (lower.rfind("#", 0) == 0) {  // <#RRGGBB> shorthand
                    auto c = ParseColor(raw);
                    if (c) colors.push_back(c);
                    else known = false;
                } else if (lower == "/color") {
                    if (colors.size() > 1) colors.pop_back();
                } else if (lower.rfind("sprite", 0) == 0) {
                    const auto at = lower.find("name=");
                    if (at == std::string::npos) {
                        known = false;
                    } else {
                        std::string name = value(at + 5);
                        // With name="coin" tint=1 the value does not end in a quote, so the first
                        // Unquote leaves it alone; cutting at the space leaves "coin", and the
                        // second Unquote takes the quotes off.
                        if (auto sp = name.find(' '); sp != std::string::npos) name.resize(sp);
                        name = std::string(Unquote(name));
                        rt.sprites.push_back(name);
                        rt.items.push_back({0, StyleIndex(rt, current()), static_cast<int>(rt.sprites.size() - 1), static_cast<int>(i)});
                    }
                } else {
                    known = false;
                }
                if (known) {
                    style = StyleIndex(rt, current());
                    i = end;
                    continue;
                }
            }
        }
        // A rejected tag adds only its opening bracket here and the scan goes on at the next
        // character, so a valid tag that starts inside it still takes effect. The last value
        // counts decoded characters, not bytes.
        rt.items.push_back({s[i], style, -1, static_cast<int>(i)});
    }
    return rt;
}

}  // namespace Media
