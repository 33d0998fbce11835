/*
 * Turns UTF-8 label text into joined Arabic display forms and works out the left-to-right drawing
 * order of a line, with fribidi doing the bidi and joining work. Shape decodes the text, lifts the
 * tags out, runs ShapeCodePoints on the remaining letters and puts the results back around the
 * tags before encoding again. VisualOrder is a separate, later step on one line, because order and
 * mirroring depend on what else stands in that line. The functions share no state between calls.
 */
#include "media/TextShaper.h"

#include <fribidi.h>

namespace Media {

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the sequence length; 0 marks a byte that cannot start one. A bad or
        // cut-off sequence costs a single byte, so decoding resumes at the very next one: E2 82 at
        // the end of the text gives two U+FFFD.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead byte: for C3 A9 the mask is 0x7f >> 2 = 0x1f, which
        // leaves 3, and the loop then makes (3 << 6) | 0x29 = 0xE9.
        char32_t cp = len == 1 ? c : c & (0x7f >> len);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xc0) != 0x80) ok = false;
            cp = (cp << 6) | (cc & 0x3f);
        }
        if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xc0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        // U+20AC takes this branch and becomes E2 82 AC.
        out += static_cast<char>(0xe0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    }
}

std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) AppendUtf8(out, c);
    return out;
}

namespace TextShaper {

// Judges the character alone, so a digit is not right-to-left even between Arabic letters.
bool IsRightToLeftChar(char32_t c) { return FRIBIDI_IS_RTL(fribidi_get_bidi_type(c)); }

void ShapeCodePoints(std::u32string& text, std::vector<int>* survivors) {
    const auto n = static_cast<FriBidiStrIndex>(text.size());
    // Starts as the identity, so the early returns below, which leave the text unchanged, still
    // hand back a correct map.
    if (survivors) {
        survivors->resize(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) (*survivors)[i] = static_cast<int>(i);
    }
    if (n == 0) return;
    std::vector<FriBidiChar> str(text.begin(), text.end());
    std::vector<FriBidiCharType> types(text.size());
    std::vector<FriBidiBracketType> brackets(text.size());
    std::vector<FriBidiLevel> levels(text.size());
    std::vector<FriBidiArabicProp> joining(text.size());
    // Each step feeds the next: types, brackets, embedding levels, joining, then shaping. The
    // Arabic flags do not ask for mirroring, which is left to VisualOrder.
    fribidi_get_bidi_types(str.data(), n, types.data());
    fribidi_get_bracket_types(str.data(), n, types.data(), brackets.data());
    FriBidiParType base = FRIBIDI_PAR_ON;
    if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, levels.data())) return;
    fribidi_get_joining_types(str.data(), n, joining.data());
    fribidi_join_arabic(types.data(), n, levels.data(), joining.data());
    fribidi_shape(FRIBIDI_FLAGS_ARABIC, levels.data(), n, joining.data(), str.data());
    std::u32string shaped;
    shaped.reserve(text.size());
    std::vector<int> kept;
    // Comparing with the unshaped text tells a filler from a U+FEFF that was in the input, which
    // is kept.
    for (std::size_t i = 0; i < str.size(); ++i) {
        // A ligature leaves a filler where its second letter was.
        if (str[i] == 0xFEFF && text[i] != 0xFEFF) continue;
        shaped.push_back(static_cast<char32_t>(str[i]));
        kept.push_back(static_cast<int>(i));
    }
    text = std::move(shaped);
    if (survivors) *survivors = std::move(kept);
}

std::string Shape(std::string_view input, const ShapeOptions& options) {
    if (input.empty()) return {};
    // Separate the tags so that letters on both sides of a tag still join.
    std::u32string all = DecodeUtf8(input);
    std::u32string letters;
    std::vector<std::size_t> letterAt;  // position in `all` of each letter
    std::vector<bool> inTag(all.size(), false);
    for (std::size_t i = 0; i < all.size(); ++i) {
        // A '<' with no '>' after it is ordinary text and is shaped with the rest.
        if (options.keepRichTextTags && all[i] == U'<') {
            std::size_t end = all.find(U'>', i);
            if (end != std::u32string::npos) {
                for (std::size_t k = i; k <= end; ++k) inTag[k] = true;
                i = end;
                continue;
            }
        }
        letters.push_back(all[i]);
        letterAt.push_back(i);
    }
    std::vector<int> survivors;
    ShapeCodePoints(letters, &survivors);
    std::vector<char32_t> replacement(all.size(), 0);
    std::vector<bool> dropped(all.size(), false);
    // Every letter counts as dropped until a survivor claims its place. For two letters around
    // <b>, letterAt is {0, 4}; if they merge and survivors is {1}, the ligature is written at 4
    // and position 0 vanishes.
    for (std::size_t i = 0; i < letterAt.size(); ++i) dropped[letterAt[i]] = true;
    for (std::size_t k = 0; k < survivors.size(); ++k) {
        const std::size_t at = letterAt[static_cast<std::size_t>(survivors[k])];
        dropped[at] = false;
        replacement[at] = letters[k];
    }
    std::string out;
    out.reserve(input.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (inTag[i]) AppendUtf8(out, all[i]);
        else if (!dropped[i]) AppendUtf8(out, replacement[i]);
    }
    return out;
}

std::vector<int> VisualOrder(std::u32string& line, bool baseRightToLeft) {
    const auto n = static_cast<FriBidiStrIndex>(line.size());
    std::vector<int> map(line.size());
    for (std::size_t i = 0; i < line.size(); ++i) map[i] = static_cast<int>(i);
    if (n == 0) return map;
    std::vector<FriBidiChar> str(line.begin(), line.end());
    std::vector<FriBidiCharType> types(line.size());
    std::vector<FriBidiBracketType> brackets(line.size());
    std::vector<FriBidiLevel> levels(line.size());
    fribidi_get_bidi_types(str.data(), n, types.data());
    fribidi_get_bracket_types(str.data(), n, types.data(), brackets.data());
    // The caller fixes the base direction, as it decides where neutral characters go: "ab!" gives
    // {0, 1, 2} left-to-right but {2, 0, 1} right-to-left.
    FriBidiParType base = baseRightToLeft ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
    if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, levels.data())) return map;
    fribidi_shape_mirroring(levels.data(), n, str.data());
    // fribidi permutes the map it is given, so it has to start as the identity.
    std::vector<FriBidiStrIndex> fmap(map.begin(), map.end());
    if (!fribidi_reorder_line(FRIBIDI_FLAGS_DEFAULT, types.data(), n, 0, base, levels.data(), nullptr, fmap.data()))
        return map;
    // Written back only once reordering has succeeded, so on failure the line stays unmirrored and
    // the identity map still fits it.
    for (std::size_t i = 0; i < line.size(); ++i) {
        map[i] = static_cast<int>(fmap[i]);
        line[i] = static_cast<char32_t>(str[i]);
    }
    return map;
}

}  // namespace TextShaper
}  // namespace Media
