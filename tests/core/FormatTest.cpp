/*
 * Checks a formatter with numbered placeholders, optional widths and number formats. Valid
 * templates are compared with exact text, while malformed or excessive ones must come back
 * unchanged instead of throwing.
 */
#include <gtest/gtest.h>

#include "core/Format.h"

using Core::Format;

TEST(Format, CompositeCases) {
    struct Case {
        std::string got, want;
    };
    // 2.25 is exact in binary and so a true tie at one decimal; the expected 2.2 rounds to the
    // even digit. A positive width aligns right, a negative one left.
    const Case cases[] = {
        {Format("{0} of {1}", 3, "seven"), "3 of seven"},
        {Format("{1}{0}{1}", "a", "b"), "bab"},
        {Format("{{literal}} {0}", 1), "{literal} 1"},
        {Format("{0:N0}", 1234567), "1,234,567"},
        {Format("{0:N2}", -1234.5), "-1,234.50"},
        {Format("{0:D3}", 7), "007"},
        {Format("{0:F1}", 2.25), "2.2"},
        {Format("{0:00}:{1:00}", 5, 9), "05:09"},
        {Format("{0:0.##}", 1.5), "1.5"},
        {Format("{0,5}|{1,-3}|", 42, "a"), "   42|a  |"},
        {Format("{0:X4}", 255), "00FF"},
        {Format("{0}", true), "True"},
        {Format("{0:N0}", "text"), "text"},
        {Format("no placeholders"), "no placeholders"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Format, MalformedTemplatesComeBackUnformattedWithoutThrowing) {
    // "{1}" is well formed, but only one argument is passed. "{99999999999}" does not fit a 32-bit
    // index.
    const char* bad[] = {"{0", "{0}}x{", "}", "{a}", "{1}", "{-1}", "{0,x}", "{99999999999}", "{}"};
    for (const char* t : bad) {
        std::string out;
        EXPECT_NO_THROW(out = Format(t, "only one"));
        EXPECT_EQ(out, t);
    }
}

// Templates come from the server: what they ask for is capped, and hex of a large unsigned is exact.
TEST(Format, HostileSpecifiersAreCappedOrExact) {
    EXPECT_EQ(Format("{0:X}", std::uint64_t{0xFFFFFFFFFFFFFFFFull}), "FFFFFFFFFFFFFFFF");
    EXPECT_EQ(Format("{0:x}", std::uint64_t{1} << 63), "8000000000000000");
    // A negative int is shown as its 64-bit two's complement, hence sixteen digits.
    EXPECT_EQ(Format("{0:X}", -1), "FFFFFFFFFFFFFFFF");
    // These two sit on the limits: 99 digits and width 1000 still work, while 100 and 1001 are
    // refused below.
    EXPECT_EQ(Format("{0:D99}", 5).size(), 99u);
    EXPECT_EQ(Format("{0,1000}", 5).size(), 1000u);
    const char* tooMuch[] = {"{0:D200000}", "{0:F2000000000}", "{0:N1000000000}", "{0:X100}", "{0,1001}",
                             "{0,-1001}", "{0:P100}"};
    for (const char* t : tooMuch) EXPECT_EQ(Format(t, 12), t) << t;
    const std::string longPattern(200, '0');
    EXPECT_EQ(Format("{0:" + longPattern + "}", 1), "{0:" + longPattern + "}");
}
