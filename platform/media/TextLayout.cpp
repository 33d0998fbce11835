/*
 * Turns rich text into placed lines and paints labels into cached RGBA bitmaps. LayOutText parses
 * the text, shapes it, breaks it into runs and hands each run to FinishLine, which orders the
 * items visually and adds up the block's size. FontTextMeasurer keeps only that size, while
 * LabelRenderer::Render picks a scale, builds a key from what affects the picture and calls Draw
 * only on a cache miss. Layout and drawing must agree on pixel sizes and on where a glyph's top
 * row lies. EndFrame has to be called once a frame, because its counter drives both the expiry of
 * bitmaps and the detection of moving labels.
 */
#include "media/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/RectTransform.h"
#include "media/TextShaper.h"

namespace Media {

namespace {

// Fonts are asked for whole pixel sizes of at least 1: size 14.4 at scale 1.5 is 21.6 and becomes
// 22.
int PixelSize(float size, float scale) { return std::max(1, static_cast<int>(std::lround(size * scale))); }

// Arabic joining over the letters of the whole text (sprites excluded), keeping each survivor's style.
void ShapeItems(RichText& rt) {
    // Because sprites are left out, letters on either side of one are shaped as neighbours; `at`
    // maps each letter back to its item.
    std::u32string letters;
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < rt.items.size(); ++i) {
        if (rt.items[i].sprite >= 0) continue;
        letters.push_back(rt.items[i].c);
        at.push_back(i);
    }
    bool anyRtl = std::any_of(letters.begin(), letters.end(), TextShaper::IsRightToLeftChar);
    // Text without right-to-left letters is left exactly as parsed.
    if (!anyRtl) return;
    std::vector<int> survivors;
    // Rewrites the letters in place and reports, for each one left, the index it had before. With
    // items letter, sprite, letter, `at` is {0, 2}; if the two letters merge, survivors is {0}, so
    // item 0 takes the merged form, item 2 goes and the sprite stays.
    TextShaper::ShapeCodePoints(letters, &survivors);
    std::vector<bool> keep(rt.items.size(), true);
    // Letters are dropped unless named as survivors below; sprites keep their initial true.
    for (std::size_t i : at) keep[i] = false;
    for (std::size_t k = 0; k < survivors.size(); ++k) {
        const std::size_t idx = at[static_cast<std::size_t>(survivors[k])];
        keep[idx] = true;
        rt.items[idx].c = letters[k];
    }
    std::vector<RichItem> out;
    for (std::size_t i = 0; i < rt.items.size(); ++i)
        if (keep[i]) out.push_back(rt.items[i]);
    rt.items = std::move(out);
}

// An item with its advance in pixels, in reading order, before the line it belongs to is closed.
struct Measured {
    RichItem item;
    float advance;
};

// Closes one line: trims it, places its items from left to right and adds it to the block. The run
// is left empty, ready for the next line, and nothing in out.rich is changed.
void FinishLine(std::vector<Measured>& run, TextLayoutResult& out, bool rtl, FontLibrary& fonts, float scale,
                const RichStyle& baseStyle) {
    // Trailing blanks take no room.
    while (!run.empty() && run.back().item.sprite < 0 && (run.back().item.c == U' ' || run.back().item.c == U'\t'))
        run.pop_back();
    TextLine line;
    std::u32string chars;
    // One character per item, with the object replacement character standing for a sprite, so an
    // index from VisualOrder is valid for both chars and run.
    for (const auto& m : run) chars.push_back(m.item.sprite >= 0 ? char32_t(0xFFFC) : m.item.c);
    const auto order = TextShaper::VisualOrder(chars, rtl);
    float x = 0;
    float ascent = 0, height = 0;
    // The tallest style on the line sets its ascent and height, so mixed sizes share one baseline.
    // Ascents of 16 and 32 put it 32 pixels below the line's top.
    auto account = [&](const RichStyle& s) {
        const auto m = fonts.Metrics(PixelSize(s.size, scale), s.bold);
        ascent = std::max(ascent, static_cast<float>(m.ascent));
        height = std::max(height, static_cast<float>(m.lineSkip));
    };
    for (int idx : order) {
        const auto& m = run[static_cast<std::size_t>(idx)];
        PlacedItem p{chars[static_cast<std::size_t>(idx)], m.item.style, m.item.sprite, x, m.advance, m.item.source};
        // Counts the gaps that justified text may widen. Tabs aren't counted, and trailing spaces
        // are already gone.
        if (p.sprite < 0 && p.c == U' ') ++line.spaces;
        line.items.push_back(p);
        x += m.advance;
        account(out.rich.styles[static_cast<std::size_t>(m.item.style)]);
    }
    // A line with nothing left on it still takes the height of the base style, so blank lines keep
    // their room and a caret in an empty label has a height.
    if (run.empty()) account(baseStyle);
    line.width = x;
    line.ascent = ascent;
    line.height = height;
    out.width = std::max(out.width, line.width);
    out.height += line.height;
    out.lines.push_back(std::move(line));
    run.clear();
}

// First and last rows of a glyph's bitmap with any coverage; false for a blank glyph.
bool InkRows(const Glyph& g, int& first, int& last) {
    first = -1;
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            if (g.coverage[static_cast<std::size_t>(y) * g.width + x]) {
                if (first < 0) first = y;
                last = y;
                break;
            }
    return first >= 0;
}

}  // namespace

// The row, from the top of the laid-out block, that a reference-line alignment puts at the
// middle of the area: the first line's baseline, the first line's cap line (the top of "H" in the
// label's style), or the middle of the ink of every glyph. Negative when there is nothing to measure.
float LabelRenderer::ReferenceRow(Engine::VerticalAlignment a, const TextLayoutResult& layout, float scale,
                                  const Engine::TextStyle& style) {
    // A negative result makes Draw fall back to centring the whole block.
    if (layout.lines.empty()) return -1;
    const TextLine& first = layout.lines.front();
    if (a == Engine::VerticalAlignment::Baseline) return first.ascent;
    if (a == Engine::VerticalAlignment::Capline) {
        const int px = PixelSize(style.fontSize, scale);
        const float ascent = static_cast<float>(fonts_.Metrics(px, style.bold).ascent);
        int capTop = 0, capBottom = 0;
        if (!InkRows(fonts_.GetGlyph(U'H', px, style.bold), capTop, capBottom)) return first.ascent - ascent * 0.3f;
        // Glyph bitmaps start at the ascent of their own size, which may be less than the line's.
        // With a line ascent of 20, a font ascent of 16 and the H starting at row 4, the cap line
        // is at row 8.
        return first.ascent - ascent + static_cast<float>(capTop);
    }
    // Midline: glyphs are placed as Draw places them (top row at the baseline less the ascent).
    float inkTop = 0, inkBottom = 0, lineTop = 0;
    bool any = false;
    for (const TextLine& line : layout.lines) {
        for (const PlacedItem& item : line.items) {
            if (item.sprite >= 0) continue;
            const auto& st = layout.rich.styles[static_cast<std::size_t>(item.style)];
            const int px = PixelSize(st.size, scale);
            const float glyphTop = lineTop + line.ascent - static_cast<float>(fonts_.Metrics(px, st.bold).ascent);
            int r0 = 0, r1 = 0;
            if (!InkRows(fonts_.GetGlyph(item.c, px, st.bold), r0, r1)) continue;
            // The bottom is the lower edge of the last inked row, hence the + 1: ink in rows 3 to
            // 9 spans 3 to 10, and its middle is 6.5.
            const float t = glyphTop + static_cast<float>(r0), btm = glyphTop + static_cast<float>(r1 + 1);
            // The first inked glyph sets the range outright; taking the minimum with the initial 0
            // would pin the top of the ink to the top of the block.
            inkTop = any ? std::min(inkTop, t) : t;
            inkBottom = any ? std::max(inkBottom, btm) : btm;
            any = true;
        }
        lineTop += line.height;
    }
    return any ? (inkTop + inkBottom) / 2 : -1;
}

// Breaks greedily: items join the line until one doesn't fit, then the line is cut at its last
// blank, or right before the item if it has none. All widths are in pixels at the given scale, and
// the result has at least one line even for empty text.
TextLayoutResult LayOutText(std::string_view text, const Engine::TextStyle& style, float scale, float maxWidth,
                            bool rightToLeft, FontLibrary& fonts) {
    TextLayoutResult out;
    out.rich = ParseRichText(text, style.fontSize, style.bold, style.richText);
    ShapeItems(out.rich);
    // The first style is taken as the label's own, so the parser must supply at least one even for
    // empty text.
    const RichStyle baseStyle = out.rich.styles.front();
    std::vector<Measured> line;
    float width = 0;
    int lastBreak = -1;  // index in `line` of the last blank
    // This walks out.rich.items while FinishLine appends to out.lines, so FinishLine must never
    // change the items.
    for (const auto& item : out.rich.items) {
        if (item.sprite < 0 && item.c == U'\n') {
            FinishLine(line, out, rightToLeft, fonts, scale, baseStyle);
            width = 0;
            lastBreak = -1;
            continue;
        }
        // Dropped without a trace, so a "\r\n" pair ends one line, not two.
        if (item.sprite < 0 && item.c == U'\r') continue;
        const auto& s = out.rich.styles[static_cast<std::size_t>(item.style)];
        const int px = PixelSize(s.size, scale);
        // A sprite takes a square as wide as the pixel size of its style, which is also the size
        // Draw paints it at.
        float advance = item.sprite >= 0 ? static_cast<float>(px) : static_cast<float>(fonts.Advance(item.c, px, s.bold));
        const bool blank = item.sprite < 0 && (item.c == U' ' || item.c == U'\t');
        // A maxWidth of zero or less turns wrapping off. Blanks never start a new line; they may
        // hang over the edge and are trimmed later. The 0.01 absorbs float error when a line fits
        // exactly, and the check for an empty line lets an item wider than the area stand on a
        // line of its own instead of leaving an empty one before it.
        if (maxWidth > 0 && !blank && width + advance > maxWidth + 0.01f && !line.empty()) {
            if (lastBreak >= 0) {
                // With advances of 10 and a maxWidth of 50, "ab cdef" overflows at e: lastBreak is
                // 2, "ab" is finished, "cd" moves into rest, width becomes 20 and e follows it.
                // The blank itself goes to neither line.
                std::vector<Measured> rest(line.begin() + lastBreak + 1, line.end());
                line.resize(static_cast<std::size_t>(lastBreak));
                FinishLine(line, out, rightToLeft, fonts, scale, baseStyle);
                line = std::move(rest);
            } else {
                FinishLine(line, out, rightToLeft, fonts, scale, baseStyle);
            }
            width = 0;
            for (const auto& m : line) width += m.advance;
            // What was carried over came after the last blank, so it holds no break position.
            lastBreak = -1;
        }
        if (blank) lastBreak = static_cast<int>(line.size());
        line.push_back({item, advance});
        width += advance;
    }
    // Closes the last line, which no newline ends. Text that ends in a newline therefore gets an
    // empty line after it.
    FinishLine(line, out, rightToLeft, fonts, scale, baseStyle);
    return out;
}

// Measures at scale 1 and always left to right: direction changes the order of the items but not
// the sum of their advances or the line heights.
Engine::Vec2 FontTextMeasurer::Measure(std::string_view text, const Engine::TextStyle& style, float maxWidth) const {
    std::string key;
    key.reserve(text.size() + 32);
    key.append(text);
    // The separator keeps the end of the text apart from the numbers after it. Size, bold and rich
    // text are the style fields LayOutText reads, so one more field used there must be added to
    // the key too.
    key += '\x1f';
    key += std::to_string(style.fontSize) + (style.bold ? "b" : "r") + (style.richText ? "t" : "p") + std::to_string(maxWidth);
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    const auto layout = LayOutText(text, style, 1.0f, maxWidth, false, fonts_);
    Engine::Vec2 size{layout.width, layout.height};
    // Bounds the memory by dropping everything at once; entries in use are simply measured again.
    if (cache_.size() > 4096) cache_.clear();
    cache_.emplace(std::move(key), size);
    return size;
}

// ---------------------------------------------------------------------------------------------

float LabelRenderer::ScaleFor(const Engine::TextLabel& label, float scale) {
    Motion& m = motion_[&label];
    // Counts as motion only if the label was also asked for in this frame or the one before; after
    // a longer gap a different scale is just a new start. The tolerance is relative, one part in
    // ten thousand.
    if (m.lastFrame + 1 >= frame_ && m.scale > 0 && std::fabs(m.scale - scale) > 1e-4f * scale) {
        m.moved = true;
        m.changedFrame = frame_;
    }
    m.scale = scale;
    m.lastFrame = frame_;
    // A change in frame 10 keeps the stepped scale through frame 12; from frame 13 on the exact
    // scale is back and the text is sharp again.
    if (!m.moved || frame_ > m.changedFrame + 2) return scale;
    // Moving: quarter steps of an octave, rounded up so the bitmap is never magnified much.
    return std::exp2(std::ceil(std::log2(scale) * 4 - 1e-3f) / 4);
}

std::shared_ptr<Engine::Texture> LabelRenderer::Render(const Engine::TextLabel& label, float scale, float* scaleUsed) {
    const auto& edit = label.editView;
    // An empty label still needs a bitmap while its caret shows. Writing the test as !(scale > 0)
    // also rejects NaN.
    if ((label.text().empty() && !(edit.active && edit.caretVisible)) || !(scale > 0) || !std::isfinite(scale)) return nullptr;
    scale = ScaleFor(label, scale);
    // The bitmap may be larger than the caller asked for, so it is told which scale to map it back
    // with.
    if (scaleUsed) *scaleUsed = scale;
    const Engine::Rect r = label.rectTransform().rect();
    // Has to come before the casts, since converting an infinite or NaN float to int is undefined.
    if (!std::isfinite(r.width * scale) || !std::isfinite(r.height * scale)) return nullptr;
    const int width = static_cast<int>(std::ceil(r.width * scale));
    const int height = static_cast<int>(std::ceil(r.height * scale));
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return nullptr;
    // The cache key: the text, then what else shapes the bitmap as raw bytes (formatting it as text
    // cost more than a frame's drawing of the label). Fractions count to a thousandth, margins to a
    // tenth, so that values that differ by less share a bitmap.
    std::string key = label.text();
    key += '\x1f';
    auto put = [&](auto v) {
        char bytes[sizeof v];
        std::memcpy(bytes, &v, sizeof v);
        key.append(bytes, sizeof v);
    };
    // Scales of 1.2341 and 1.2344 both become 1234 and share a bitmap. Values that aren't finite
    // get one fixed marker, because llround has no defined result for them.
    auto fraction = [&](float v, double per) { put(std::isfinite(v) ? std::llround(static_cast<double>(v) * per) : std::numeric_limits<long long>::min()); };
    const Engine::Color c = label.color;
    put(width), put(height);
    fraction(scale, 1000), fraction(label.ResolvedFontSize(), 1000);
    // Each flag has its own bit: bold and word wrap alone give 1 + 8 = 9.
    put(static_cast<std::uint8_t>(label.bold | label.richText << 1 | label.rightToLeft << 2 | label.wordWrap << 3));
    put(static_cast<int>(label.horizontalAlignment)), put(static_cast<int>(label.verticalAlignment));
    for (float m : {label.marginLeft, label.marginTop, label.marginRight, label.marginBottom}) fraction(m, 10);
    // Alpha is left out because Draw paints the label's colour with an alpha of 1; a change of
    // alpha alone redraws nothing.
    for (float v : {c.r, c.g, c.b}) fraction(v, 1000);
    put(static_cast<const void*>(label.font().get()));
    // Edit state counts only while editing, so other labels aren't redrawn for it. Caret
    // visibility is part of the key, so a blinking caret switches between two cached bitmaps.
    if (edit.active) {
        put('e');
        put(edit.caret), put(edit.caretVisible), put(edit.selectionStart), put(edit.selectionEnd), put(edit.compositionStart), put(edit.compositionEnd);
        fraction(edit.caretWidth, 100);
        for (const Engine::Color& k : {edit.caretColor, edit.selectionColor})
            for (float v : {k.r, k.g, k.b, k.a}) fraction(v, 1000);
    }
    auto it = cache_.find(key);
    if (it == cache_.end()) it = cache_.emplace(std::move(key), Entry{Draw(label, scale, width, height), 0}).first;
    // Marks the entry as used on hits and misses alike; a new one starts at 0 and would otherwise
    // look long idle to EndFrame.
    it->second.lastUsed = frame_;
    return it->second.texture;
}

void LabelRenderer::EndFrame() {
    ++frame_;
    // Sweeps only in every thirtieth frame, so an entry can outlive its limit by up to 29 frames.
    // The textures are shared, so one still held elsewhere survives its removal from the cache.
    if (frame_ % 30 != 0) return;
    std::erase_if(cache_, [&](const auto& kv) { return frame_ - kv.second.lastUsed > static_cast<std::uint64_t>(keepFrames); });
    std::erase_if(motion_, [&](const auto& kv) { return frame_ - kv.second.lastFrame > 30; });
}

// Paints one label from scratch: layout, vertical start, each line's left edge, then selection,
// glyphs and sprites, and last the composition underline and caret. Label units such as margins
// are multiplied by scale; everything after that is in bitmap pixels.
std::shared_ptr<Engine::Texture> LabelRenderer::Draw(const Engine::TextLabel& label, float scale, int width, int height) {
    ++renders_;
    auto tex = std::make_shared<Engine::Texture>();
    tex->name = "label";
    tex->width = width;
    tex->height = height;
    tex->pixels.assign(static_cast<std::size_t>(width) * height * 4, 0);
    const float size = label.ResolvedFontSize();
    const Engine::TextStyle style = label.Style(size);
    const float left = label.marginLeft * scale, right = label.marginRight * scale;
    const float top = label.marginTop * scale, bottom = label.marginBottom * scale;
    const float areaWidth = static_cast<float>(width) - left - right;
    const float areaHeight = static_cast<float>(height) - top - bottom;
    // Without word wrap the width passed is 0, which LayOutText takes as no limit.
    const auto layout = LayOutText(label.text(), style, scale, label.wordWrap ? areaWidth : 0, label.rightToLeft, fonts_);

    using VA = Engine::VerticalAlignment;
    float y = top;
    const float middle = top + areaHeight / 2;
    switch (label.verticalAlignment) {
        case VA::Top: break;
        case VA::Bottom: y = top + areaHeight - layout.height; break;
        case VA::Middle: y = middle - layout.height / 2; break;
        case VA::Baseline:
        case VA::Midline:
        case VA::Capline: {
            const float row = ReferenceRow(label.verticalAlignment, layout, scale, style);
            // Shifts the block so that the reference row lands on the middle: with the middle at
            // 50 and a baseline at row 20, y is 30.
            y = row >= 0 ? middle - row : middle - layout.height / 2;
            break;
        }
    }
    // Source-over blending on straight colours, so the sum is divided by the resulting alpha.
    // White at 0.5 over black at 0.5 gives alpha 0.75 and a colour of 0.5 / 0.75, stored as 170.
    // Pixels outside the bitmap are dropped here, so callers needn't clip.
    auto blend = [&](int px, int py, float r, float g, float b, float a) {
        if (px < 0 || py < 0 || px >= width || py >= height || a <= 0) return;
        std::uint8_t* d = &tex->pixels[(static_cast<std::size_t>(py) * width + px) * 4];
        const float da = d[3] / 255.0f;
        const float oa = a + da * (1 - a);
        if (oa <= 0) return;
        auto mix = [&](int i, float s) {
            const float dv = d[i] / 255.0f;
            d[i] = static_cast<std::uint8_t>(std::lround(std::clamp((s * a + dv * da * (1 - a)) / oa, 0.0f, 1.0f) * 255));
        };
        mix(0, r);
        mix(1, g);
        mix(2, b);
        d[3] = static_cast<std::uint8_t>(std::lround(oa * 255));
    };
    using HA = Engine::HorizontalAlignment;
    // Each line's left edge and the extra room per space of justified lines.
    std::vector<float> lineX, lineExtra;
    // Worked out before anything is painted, because DrawEditView needs the same left edges as the
    // glyph loop.
    for (std::size_t li = 0; li < layout.lines.size(); ++li) {
        const auto& line = layout.lines[li];
        const bool lastLine = li + 1 == layout.lines.size();
        float x = left;
        float extraPerSpace = 0;
        switch (label.horizontalAlignment) {
            case HA::Left: break;
            case HA::Right: x = left + areaWidth - line.width; break;
            case HA::Center:
            case HA::Geometry: x = left + (areaWidth - line.width) / 2; break;
            case HA::Justified:
            case HA::Flush:
                // An area of 200 with a line of 170 and 3 spaces adds 10 to each space. The last
                // line is stretched only for Flush; a line that isn't stretched starts at the
                // left, or ends at the right for right-to-left text.
                if ((!lastLine || label.horizontalAlignment == HA::Flush) && line.spaces > 0 && line.width < areaWidth)
                    extraPerSpace = (areaWidth - line.width) / static_cast<float>(line.spaces);
                else if (label.rightToLeft)
                    x = left + areaWidth - line.width;
                break;
        }
        lineX.push_back(x);
        lineExtra.push_back(extraPerSpace);
    }
    // The glyph loop moves y down line by line, so the start is kept for the second DrawEditView
    // call.
    const float textTop = y;
    if (label.editView.active) DrawEditView(label, layout, scale, *tex, lineX, textTop, true);
    for (std::size_t li = 0; li < layout.lines.size(); ++li) {
        const auto& line = layout.lines[li];
        const float x = lineX[li], extraPerSpace = lineExtra[li];
        const float baseline = y + line.ascent;
        float spacesSeen = 0;
        for (const auto& item : line.items) {
            const auto& st = layout.rich.styles[static_cast<std::size_t>(item.style)];
            // A colour from a tag brings its own alpha; otherwise the label's colour is used fully
            // opaque.
            const Engine::Color col = st.color ? *st.color : Engine::Color{label.color.r, label.color.g, label.color.b, 1};
            const float ix = x + item.x + spacesSeen * extraPerSpace;
            // Must round just as PixelSize does, or glyphs would be drawn at another size than the
            // one their advances were measured for.
            const int px = std::max(1, static_cast<int>(std::lround(st.size * scale)));
            if (item.sprite >= 0) {
                auto sprite = sprites_ ? sprites_(layout.rich.sprites[static_cast<std::size_t>(item.sprite)]) : nullptr;
                // A sprite that can't be found leaves its square blank; the layout already gave it
                // room, so the text after it doesn't move.
                if (!sprite || !sprite->texture || sprite->texture->pixels.empty()) continue;
                const auto& t = *sprite->texture;
                const Engine::Rect tr = sprite->textureRect.width > 0 ? sprite->textureRect
                                                                      : Engine::Rect{0, 0, float(t.width), float(t.height)};
                // Most of the square stands above the baseline: at 20 pixels, 17 are above and 3
                // below.
                const float spriteTop = baseline - px * 0.85f;
                for (int sy = 0; sy < px; ++sy)
                    for (int sx = 0; sx < px; ++sx) {
                        const int tx = std::clamp(static_cast<int>(tr.x + (sx + 0.5f) / px * tr.width), 0, t.width - 1);
                        const int ty = std::clamp(static_cast<int>(t.height - (tr.y + (sy + 0.5f) / px * tr.height) ),
                                                  0, t.height - 1);
                        const std::uint8_t* s = &t.pixels[(static_cast<std::size_t>(ty) * t.width + tx) * 4];
                        blend(static_cast<int>(ix) + sx, static_cast<int>(spriteTop) + sy, s[0] / 255.0f, s[1] / 255.0f,
                              s[2] / 255.0f, s[3] / 255.0f * col.a);
                    }
                continue;
            }
            // Counted after ix is set, so the widening moves the items after the space, not the
            // space itself.
            if (item.c == U' ') ++spacesSeen;
            const Glyph& g = fonts_.GetGlyph(item.c, px, st.bold);
            const auto m = fonts_.Metrics(px, st.bold);
            const int gx = static_cast<int>(std::lround(ix)) + g.offsetX;
            // The bitmap's top row sits at the baseline less the ascent. ReferenceRow relies on
            // this, so the two must change together.
            const int gy = static_cast<int>(std::lround(baseline - static_cast<float>(m.ascent)));
            for (int yy = 0; yy < g.height; ++yy)
                for (int xx = 0; xx < g.width; ++xx) {
                    const std::uint8_t cov = g.coverage[static_cast<std::size_t>(yy) * g.width + xx];
                    if (cov) blend(gx + xx, gy + yy, col.r, col.g, col.b, cov / 255.0f * col.a);
                }
        }
        y += line.height;
    }
    if (label.editView.active) DrawEditView(label, layout, scale, *tex, lineX, textTop, false);
    return tex;
}

// The selection (under the text), or the composition's underline and the caret (over it).
void LabelRenderer::DrawEditView(const Engine::TextLabel& label, const TextLayoutResult& layout, float scale,
                                 Engine::Texture& tex, const std::vector<float>& lineX, float top, bool underlay) {
    const auto& edit = label.editView;
    // Fills a rectangle clipped to the bitmap with the same blending as Draw. Right and bottom
    // edges are exclusive, so neighbouring selection boxes that share an edge don't overlap and
    // darken the seam.
    auto fill = [&](float x0, float y0, float x1, float y1, Engine::Color c) {
        const int ix0 = std::max(0, static_cast<int>(std::lround(x0))), ix1 = std::min(tex.width, static_cast<int>(std::lround(x1)));
        const int iy0 = std::max(0, static_cast<int>(std::lround(y0))), iy1 = std::min(tex.height, static_cast<int>(std::lround(y1)));
        for (int py = iy0; py < iy1; ++py)
            for (int px = ix0; px < ix1; ++px) {
                std::uint8_t* d = &tex.pixels[(static_cast<std::size_t>(py) * tex.width + px) * 4];
                const float da = d[3] / 255.0f, a = Engine::Clamp01(c.a);
                const float oa = a + da * (1 - a);
                if (oa <= 0) continue;
                auto mix = [&](int i, float sc) {
                    d[i] = static_cast<std::uint8_t>(std::lround(std::clamp((sc * a + d[i] / 255.0f * da * (1 - a)) / oa, 0.0f, 1.0f) * 255));
                };
                mix(0, c.r), mix(1, c.g), mix(2, c.b);
                d[3] = static_cast<std::uint8_t>(std::lround(oa * 255));
            }
    };
    // The caret's spot: before the item of its position, or after the one before it (the end).
    float caretX = -1, caretTop = top, caretHeight = 0;
    float lineTop = top;
    const Engine::Color textColor{label.color.r, label.color.g, label.color.b, 1};
    for (std::size_t li = 0; li < layout.lines.size(); ++li) {
        const auto& line = layout.lines[li];
        for (const PlacedItem& item : line.items) {
            const float x0 = lineX[li] + item.x, x1 = x0 + item.width;
            const bool rtl = TextShaper::IsRightToLeftChar(item.c);
            // Positions are compared by source index and the end is exclusive, so an equal start
            // and end select nothing. Each item is filled separately, which also covers selections
            // that are split up by visual reordering.
            if (underlay && item.source >= edit.selectionStart && item.source < edit.selectionEnd)
                fill(x0, lineTop, x1, lineTop + line.height, edit.selectionColor);
            if (!underlay && item.source >= edit.compositionStart && item.source < edit.compositionEnd) {
                const float thickness = std::max(1.0f, std::round(line.height / 18));
                const float under = lineTop + line.ascent + thickness * 1.5f;
                fill(x0, under, x1, under + thickness, textColor);
            }
            // The caret stands at the item's leading edge, which is the right one for
            // right-to-left letters. In "abc" with the caret at 1, a first offers its right edge,
            // then b replaces it with its own left edge; with the caret at 3 no item matches and
            // the right edge of c stays.
            if (item.source == edit.caret) caretX = rtl ? x1 : x0, caretTop = lineTop, caretHeight = line.height;
            else if (item.source == edit.caret - 1 && caretX < 0) caretX = rtl ? x0 : x1, caretTop = lineTop, caretHeight = line.height;
        }
        lineTop += line.height;
    }
    // The underlay pass ends here, so the caret is painted only once, over the text.
    if (underlay || !edit.caretVisible) return;
    if (caretX < 0) {
        // No text: where the first line starts for the alignment.
        caretX = lineX.empty() ? label.marginLeft * scale : lineX.front();
        caretHeight = layout.lines.empty() ? 0 : layout.lines.front().height;
    }
    const float w = std::max(1.0f, edit.caretWidth * scale);
    // Keeps the caret within the bitmap at full width: with a width of 2 in a bitmap of 100,
    // position 0 fills 0 to 2 and position 100 is pulled back to 98 and fills 97 to 99. A caret
    // colour with no alpha means the text's colour.
    caretX = std::clamp(caretX, 0.0f, static_cast<float>(tex.width) - w);
    fill(caretX - w / 2 < 0 ? 0 : caretX - w / 2, caretTop, (caretX - w / 2 < 0 ? 0 : caretX - w / 2) + w, caretTop + caretHeight,
         edit.caretColor.a > 0 ? edit.caretColor : textColor);
}

}  // namespace Media
