/*
 * Estimates the size of a text block without a font, from its character count and font size.
 * Measure drops known rich-text tags when the style asks for it, then takes the text line by line
 * and wraps at spaces if a width limit is given. Widths rest on code points, so a multi-byte
 * character counts once. No state is kept between calls.
 */
#include "engine/TextMeasurer.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace Engine {

namespace {
// Ignores case and one leading slash. The name must be followed by the end, '=' or a space, so
// "size=20" matches but "bold" does not pass as "b".
bool IsKnownTag(std::string_view tag) {
    std::string lower;
    for (char c : tag) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    if (!lower.empty() && lower[0] == '/') lower.erase(0, 1);
    static const char* kTags[] = {"b", "i", "u", "s", "size", "color", "sprite", "font", "alpha", "mark", "sup", "sub", "voffset", "nobr", "align", "cspace", "mspace", "line-height", "indent"};
    for (const char* t : kTags) {
        const std::string_view name(t);
        if (lower.compare(0, name.size(), name) == 0 &&
            (lower.size() == name.size() || lower[name.size()] == '=' || lower[name.size()] == ' '))
            return true;
    }
    return false;
}
}  // namespace

// A '<' with no closing '>' or with an unknown name stays in the output as plain text, so "a < b"
// survives.
std::string StripRichTextTags(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            const auto close = text.find('>', i + 1);
            if (close != std::string_view::npos) {
                const std::string_view tag = text.substr(i + 1, close - i - 1);
                if (IsKnownTag(tag)) {
                    std::string lower;
                    for (char c : tag.substr(0, 6)) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
                    if (lower == "sprite") out += "\xEF\xBF\xBC";  // an inline picture takes one character
                    i = close + 1;
                    continue;
                }
            }
        }
        out.push_back(text[i++]);
    }
    return out;
}

std::size_t CountCodePoints(std::string_view text) {
    std::size_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx; counting the other bytes gives one per
    // character.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

Vec2 FixedAdvanceTextMeasurer::Measure(std::string_view text, const TextStyle& style, float maxWidth) const {
    const std::string plain = style.richText ? StripRichTextTags(text) : std::string(text);
    if (plain.empty()) return {0, 0};
    const float advance = style.fontSize * (style.bold ? kBoldAdvance : kAdvance);
    const float lineHeight = style.fontSize * kLineHeight;
    float widest = 0;
    int lines = 0;
    std::size_t start = 0;
    // The <= lets a trailing newline open one more, empty line: "a\n" counts as two lines.
    while (start <= plain.size()) {
        auto nl = plain.find('\n', start);
        if (nl == std::string::npos) nl = plain.size();
        const std::string_view line(plain.data() + start, nl - start);
        if (maxWidth > 0) {
            // Greedy word wrap on spaces; a word longer than the line stands alone.
            float cur = 0;
            int lineCount = 1;
            std::size_t p = 0;
            while (p < line.size()) {
                auto sp = line.find(' ', p);
                if (sp == std::string_view::npos) sp = line.size();
                const float word = static_cast<float>(CountCodePoints(line.substr(p, sp - p))) * advance;
                const float withSpace = cur > 0 ? cur + advance + word : word;
                // With an advance of 10 and maxWidth 45, "ab cd" would need 20 + 10 + 20 = 50, so
                // "cd" starts a second line. The small tolerance keeps a word that fits exactly
                // from wrapping through rounding.
                if (cur > 0 && withSpace > maxWidth + 1e-3f) {
                    widest = std::max(widest, cur);
                    ++lineCount;
                    cur = word;
                } else {
                    cur = withSpace;
                }
                p = sp + 1;
            }
            widest = std::max(widest, cur);
            lines += lineCount;
        } else {
            widest = std::max(widest, static_cast<float>(CountCodePoints(line)) * advance);
            ++lines;
        }
        start = nl + 1;
    }
    return {widest, static_cast<float>(lines) * lineHeight};
}

}  // namespace Engine
