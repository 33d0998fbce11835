#pragma once
// The rich-text tags labels understand: <b>, <size=N> (pixels or N%), <color=#RRGGBB[AA] or a name>,
// <sprite name=X> (an inline sprite of the sprite asset), with their closing tags. Tag names are
// case-insensitive; anything else in angle brackets is shown as written.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace Media {

struct RichStyle {
    float size = 36;
    bool bold = false;
    std::optional<Engine::Color> color;  // unset: the label's colour
    bool operator==(const RichStyle&) const = default;
};

struct RichItem {
    char32_t c = 0;      // 0 for an inline sprite
    int style = 0;       // index into RichText::styles
    int sprite = -1;     // index into RichText::sprites
    int source = -1;     // code-point index in the text (tags counted) this item came from
};

struct RichText {
    std::vector<RichItem> items;
    std::vector<RichStyle> styles;
    std::vector<std::string> sprites;
};

RichText ParseRichText(std::string_view text, float baseSize, bool baseBold, bool richText);
std::optional<Engine::Color> ParseColor(std::string_view value);

}  // namespace Media
