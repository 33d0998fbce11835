#include <gtest/gtest.h>

#include <utility>

#include "core/Loop.h"
#include "engine/World.h"
#include "media/RichText.h"
#include "media/TextLayout.h"
#include "media/TextShaper.h"

namespace {

using Media::DecodeUtf8;
using Media::EncodeUtf8;

TEST(TextShaper, ArabicLettersTakeTheirJoiningForms) {
    struct Case {
        std::u32string input;
        std::u32string expected;
    };
    const Case cases[] = {
        {U"\u0628\u064a\u062a", U"\uFE91\uFEF4\uFE96"},           // beh initial, yeh medial, teh final
        {U"\u0644\u0627", U"\uFEFB"},                              // lam-alef ligature
        {U"\u0645\u0631\u062d\u0628\u0627", U"\uFEE3\uFEAE\uFEA3\uFE92\uFE8E"},  // reh does not join to the left
        {U"\u0628", U"\uFE8F"},                                    // isolated
        {U"\u067e\u06cc", U"\uFB58\uFBFD"},                        // Persian peh and yeh
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeUtf8(Media::TextShaper::Shape(EncodeUtf8(c.input))), c.expected) << EncodeUtf8(c.input);
}

TEST(TextShaper, TagsDigitsAndLatinStayAsWritten) {
    EXPECT_EQ(Media::TextShaper::Shape(""), "");
    EXPECT_EQ(Media::TextShaper::Shape("Hello 123"), "Hello 123");
    // Letters join across a colour tag; the tag and the digits are untouched.
    const std::string in = EncodeUtf8(U"<color=#FF0000>\u0628</color>\u064a\u062a 42 <sprite name=coin>");
    EXPECT_EQ(DecodeUtf8(Media::TextShaper::Shape(in)),
              U"<color=#FF0000>\uFE91</color>\uFEF4\uFE96 42 <sprite name=coin>");
    // Shaping twice changes nothing more.
    EXPECT_EQ(Media::TextShaper::Shape(Media::TextShaper::Shape(in)), Media::TextShaper::Shape(in));
}

TEST(TextShaper, DisplayOrderOfALine) {
    std::u32string rtl = U"\uFE91\uFEF4\uFE96 12";
    auto order = Media::TextShaper::VisualOrder(rtl, true);
    // Right to left: the digits (kept in their own order) come first on the left, the word last.
    EXPECT_EQ(order, (std::vector<int>{4, 5, 3, 2, 1, 0}));
    std::u32string mixed = U"ab \u0628\u064a c";
    EXPECT_EQ(Media::TextShaper::VisualOrder(mixed, false), (std::vector<int>{0, 1, 2, 4, 3, 5, 6}));
    std::u32string brackets = U"\u0628(\u064a)";
    Media::TextShaper::VisualOrder(brackets, true);
    EXPECT_EQ(brackets, U"\u0628)\u064a(");  // mirrored inside right-to-left text
}

TEST(TextShaper, MalformedUtf8DecodesAsReplacement) {
    EXPECT_EQ(DecodeUtf8("a\xff" "b\xe2\x82"), U"a\uFFFDb\uFFFD\uFFFD");
    EXPECT_EQ(DecodeUtf8("\xed\xa0\x80"), U"\uFFFD\uFFFD\uFFFD");  // a surrogate is not a character
}

TEST(RichText, TagsAreParsedCaseInsensitively) {
    auto rt = Media::ParseRichText("a<B>b</b><SIZE=50%>c</size><color=#00FF0080>d</color><Sprite name=\"Coin\">e", 40,
                                   false, true);
    ASSERT_EQ(rt.items.size(), 6u);
    auto style = [&](std::size_t i) { return rt.styles[static_cast<std::size_t>(rt.items[i].style)]; };
    EXPECT_FALSE(style(0).bold);
    EXPECT_TRUE(style(1).bold);
    EXPECT_FLOAT_EQ(style(2).size, 20);
    ASSERT_TRUE(style(3).color);
    EXPECT_FLOAT_EQ(style(3).color->g, 1);
    EXPECT_NEAR(style(3).color->a, 0.5f, 0.01f);
    EXPECT_EQ(rt.items[4].sprite, 0);
    EXPECT_EQ(rt.sprites[0], "Coin");
    EXPECT_FALSE(style(5).color);
}

TEST(RichText, UnknownOrBrokenTagsShowAsText) {
    for (const char* text : {"<i>x", "<size=abc>x", "<color=nope>x", "a < b", "<sprite>"}) {
        auto rt = Media::ParseRichText(text, 40, false, true);
        EXPECT_EQ(rt.items.size(), DecodeUtf8(text).size()) << text;
    }
    EXPECT_EQ(Media::ParseRichText("<b>x", 40, false, false).items.size(), 4u);  // rich text off
}

// A non-ASCII letter before "name=" must not shift where the name is read from.
TEST(RichText, SpriteNameAfterNonAsciiText) {
    for (const char* text : {"<sprite \xC3\xA9 name=coin>", "<sprite \xE2\x82\xAC\xE2\x82\xAC name=\"coin\">"}) {
        const auto rt = Media::ParseRichText(text, 40, false, true);
        ASSERT_EQ(rt.sprites.size(), 1u) << text;
        EXPECT_EQ(rt.sprites[0], "coin") << text;
    }
}

TEST(TextLayout, WrapsAtBlanksAndMeasures) {
    Media::FontLibrary& fonts = Media::FontLibrary::Shared();
    ASSERT_TRUE(fonts.HasFaces());
    Engine::TextStyle style;
    style.fontSize = 40;
    const auto one = Media::LayOutText("alpha beta gamma", style, 1, 0, false, fonts);
    ASSERT_EQ(one.lines.size(), 1u);
    const auto wrapped = Media::LayOutText("alpha beta gamma", style, 1, one.width * 0.6f, false, fonts);
    EXPECT_EQ(wrapped.lines.size(), 2u);
    EXPECT_LE(wrapped.width, one.width * 0.6f + 0.5f);
    EXPECT_NEAR(wrapped.height, one.height * 2, 1);
    EXPECT_EQ(Media::LayOutText("a\nb\n", style, 1, 0, false, fonts).lines.size(), 3u);
    // A word longer than the line breaks inside.
    EXPECT_GT(Media::LayOutText("abcdefghijklmnop", style, 1, 60, false, fonts).lines.size(), 2u);

    Media::FontTextMeasurer measurer;
    const auto size = measurer.Measure("alpha beta gamma", style, 0);
    EXPECT_FLOAT_EQ(size.x, one.width);
    Engine::TextStyle big = style;
    big.fontSize = 80;
    EXPECT_NEAR(measurer.Measure("alpha beta gamma", big, 0).x, 2 * size.x, size.x * 0.1f);
    EXPECT_EQ(measurer.Measure("<b></b>", style, 0).x, 0);
}

// Rows of a label bitmap that have any ink, as [first, last].
std::pair<int, int> InkRows(const Engine::Texture& t) {
    int first = -1, last = -1;
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x)
            if (t.pixels[(static_cast<std::size_t>(y) * t.width + x) * 4 + 3] > 64) {
                if (first < 0) first = y;
                last = y;
                break;
            }
    return {first, last};
}

TEST(LabelRenderer, ReferenceLineAlignmentsPutTheirLineAtTheMiddle) {
    Core::Loop loop;
    Engine::World world(loop);
    Engine::WorldScope scope(world);
    Engine::Node& node = world.CreateNode("Label");
    node.rect().SetSizeDelta({400, 200});
    auto& label = node.AddComponent<Engine::TextLabel>();
    label.SetFontSize(40);
    label.horizontalAlignment = Engine::HorizontalAlignment::Center;
    Media::LabelRenderer renderer;
    using VA = Engine::VerticalAlignment;
    struct Case {
        const char* text;
        VA alignment;
        int firstRow, lastRow;  // -1: not checked
        bool inkCentred;
    } cases[] = {
        // "H" has no descender: its bottom is the baseline, its top the cap line.
        {"HHH", VA::Baseline, -1, 99, false},
        {"HHH", VA::Capline, 100, -1, false},
        {"HHH", VA::Midline, -1, -1, true},
        // Ink centring counts the descender and the accent; the line box does not move with them.
        {"gÉg", VA::Midline, -1, -1, true},
        {"Hpq\nHpq", VA::Midline, -1, -1, true},
    };
    for (const auto& c : cases) {
        label.SetText(c.text);
        label.verticalAlignment = c.alignment;
        auto tex = renderer.Render(label, 1.0f);
        ASSERT_TRUE(tex) << c.text;
        const auto [first, last] = InkRows(*tex);
        ASSERT_GE(first, 0) << c.text;
        if (c.firstRow >= 0) {
            EXPECT_NEAR(first, c.firstRow, 1) << c.text;
        }
        if (c.lastRow >= 0) {
            EXPECT_NEAR(last, c.lastRow, 1) << c.text;
        }
        if (c.inkCentred) {
            EXPECT_NEAR((first + last + 1) / 2.0, 100, 1.5) << c.text;
        }
    }
    // The first line's baseline, whatever follows: the first run of inked rows ends at the middle.
    label.SetText("H\nH\nH");
    label.verticalAlignment = VA::Baseline;
    auto tex = renderer.Render(label, 1.0f);
    ASSERT_TRUE(tex);
    int row = InkRows(*tex).first;
    auto inked = [&](int y) {
        for (int x = 0; x < tex->width; ++x)
            if (tex->pixels[(static_cast<std::size_t>(y) * tex->width + x) * 4 + 3] > 64) return true;
        return false;
    };
    while (row >= 0 && row + 1 < tex->height && inked(row + 1)) ++row;
    EXPECT_NEAR(row, 99, 1);
}

TEST(FontLibrary, ArabicFallsBackToAnArabicFace) {
    Media::FontLibrary& fonts = Media::FontLibrary::Shared();
    EXPECT_EQ(fonts.FaceFor(U'a', false), 0);
    EXPECT_NE(fonts.FaceFor(U'\uFE91', false), 0);
    EXPECT_GT(fonts.GetGlyph(U'\uFE91', 40, false).advance, 0);
    const auto before = fonts.CachedGlyphCount();
    fonts.GetGlyph(U'\uFE91', 40, false);
    EXPECT_EQ(fonts.CachedGlyphCount(), before);
}

// Measuring takes a glyph's advance without drawing it, and finds the advance drawing gives, in
// every face of the chain (Latin, Arabic, a fallback), plain and bold, at several sizes.
TEST(FontLibrary, AdvancesWithoutDrawingAreTheDrawnGlyphsAdvances) {
    Media::FontLibrary& fonts = Media::FontLibrary::Shared();
    for (const char32_t c : {U'W', U'i', U'7', U' ', U'\uFE91', U'\u0644', U'\u2605'})
        for (const int px : {9, 23, 61})
            for (const bool bold : {false, true}) {
                SCOPED_TRACE(std::to_string(static_cast<int>(c)) + " at " + std::to_string(px) + (bold ? " bold" : ""));
                const std::size_t drawn = fonts.CachedGlyphCount();
                const int advance = fonts.Advance(c, px, bold);
                EXPECT_EQ(fonts.CachedGlyphCount(), drawn) << "measuring drew the glyph";
                EXPECT_EQ(fonts.GetGlyph(c, px, bold).advance, advance);
                EXPECT_EQ(fonts.Advance(c, px, bold), advance);
            }
    EXPECT_GT(fonts.Advance(U'W', 23, false), fonts.Advance(U'i', 23, false));
}

// A face's glyphs at one size are the same whatever sizes it was asked for before (its one font
// object is resized as asked): bitmaps, advances and line metrics, against a library asked for that
// size alone; and each size is drawn at its own size.
TEST(FontLibrary, AGlyphIsTheSameWhicheverSizesCameBefore) {
    const std::u32string text = U"Wg7 \uFE91\u0644\u2605";
    for (const bool bold : {false, true}) {
        SCOPED_TRACE(bold ? "bold" : "regular");
        Media::FontLibrary busy;
        for (const int px : {61, 9, 140, 23, 9})
            for (const char32_t c : text) busy.GetGlyph(c, px, bold), busy.Advance(c, px + 1, bold);
        for (const int px : {23, 61, 10}) {
            Media::FontLibrary fresh;
            for (const char32_t c : text) {
                SCOPED_TRACE(std::to_string(static_cast<int>(c)) + " at " + std::to_string(px));
                const Media::Glyph want = fresh.GetGlyph(c, px, bold);
                const Media::Glyph& got = busy.GetGlyph(c, px, bold);
                EXPECT_EQ(got.advance, want.advance);
                EXPECT_EQ(got.width, want.width);
                EXPECT_EQ(got.height, want.height);
                EXPECT_EQ(got.coverage, want.coverage);
            }
            const Media::FontMetrics want = fresh.Metrics(px, bold), got = busy.Metrics(px, bold);
            EXPECT_EQ(got.ascent, want.ascent);
            EXPECT_EQ(got.descent, want.descent);
            EXPECT_EQ(got.lineSkip, want.lineSkip);
        }
        // And each size is its own: a bigger size, a taller glyph and line.
        EXPECT_LT(busy.GetGlyph(U'W', 10, bold).height, busy.GetGlyph(U'W', 23, bold).height);
        EXPECT_LT(busy.GetGlyph(U'W', 23, bold).height, busy.GetGlyph(U'W', 61, bold).height);
        EXPECT_LT(busy.Metrics(23, bold).lineSkip, busy.Metrics(61, bold).lineSkip);
    }
}

}  // namespace
