#pragma once
// Arabic display forms and bidi ordering through fribidi.
//
// Shape() is the right-to-left shaping step that label setters call: Arabic letters become their
// contextual presentation forms (joining and the lam-alef ligatures), rich-text tags are kept intact
// and digits stay as written. The text stays in logical order; labels put each laid-out line into
// display order with VisualOrder(), so wrapping happens before reordering as bidi requires.
#include <string>
#include <string_view>
#include <vector>

namespace Media {

struct ShapeOptions {
    bool keepRichTextTags = true;
    bool persian = true;  // Persian letters shaped too (fribidi always covers them)
};

namespace TextShaper {
std::string Shape(std::string_view text, const ShapeOptions& options = {});
// Joins and shapes code points in place (tags already removed). Fillers of ligatures are dropped,
// so the result may be shorter; `keep` (when given) marks the positions that survived.
void ShapeCodePoints(std::u32string& text, std::vector<int>* survivors = nullptr);
// The display order of one line: indices into `line`, left to right. Mirrored characters
// (brackets) in right-to-left runs are replaced in `line`.
std::vector<int> VisualOrder(std::u32string& line, bool baseRightToLeft);
bool IsRightToLeftChar(char32_t c);
}  // namespace TextShaper

// UTF-8 helpers; invalid bytes decode as U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);
void AppendUtf8(std::string& out, char32_t c);

}  // namespace Media
