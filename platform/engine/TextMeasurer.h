#pragma once
// Text measurement behind an interface: the headless measurer gives every character the same
// advance; the media layer supplies one backed by real fonts.
#include <string>
#include <string_view>

#include "engine/Graphics.h"
#include "engine/Math.h"

namespace Engine {

class ITextMeasurer {
public:
    virtual ~ITextMeasurer() = default;
    // Size of `text` laid out in lines no wider than `maxWidth` (<= 0: no wrapping).
    virtual Vec2 Measure(std::string_view text, const TextStyle& style, float maxWidth) const = 0;
};

// Each code point advances 0.5 × font size (bold 0.55 ×), a line is 1.2 × font size high;
// rich-text tags take no room; lines break at '\n' and, when wrapping, at spaces.
class FixedAdvanceTextMeasurer : public ITextMeasurer {
public:
    static constexpr float kAdvance = 0.5f, kBoldAdvance = 0.55f, kLineHeight = 1.2f;
    Vec2 Measure(std::string_view text, const TextStyle& style, float maxWidth) const override;
};

// The text without rich-text tags (<b>, <size=..>, <color=..>, <sprite ..> and their ends).
// An inline sprite counts as one character.
std::string StripRichTextTags(std::string_view text);
// Number of UTF-8 code points.
std::size_t CountCodePoints(std::string_view text);

}  // namespace Engine
