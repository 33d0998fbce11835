/*
 * Checks percent-encoding and decoding against fixed texts, including malformed sequences and a
 * round trip.
 */
#include <gtest/gtest.h>

#include "core/PercentEncoding.h"

using Core::PercentDecode;
using Core::PercentEncode;

TEST(PercentEncoding, EncodesAllButUnreservedCharacters) {
    struct Case {
        std::string text, keep, want;
    };
    // The keep column names extra characters to leave alone, so "4,7" encodes differently with and
    // without it. Bytes are encoded singly: the two-byte letter becomes two sequences.
    const Case cases[] = {
        {"abcXYZ019-._~", "", "abcXYZ019-._~"},
        {"ro w/an", "", "ro%20w%2Fan"},
        {"a+b&c=d", "", "a%2Bb%26c%3Dd"},
        {"4,7", ",", "4,7"},
        {"4,7", "", "4%2C7"},
        {"\xd8\xa8", "", "%D8%A8"},
        {"", "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(PercentEncode(c.text, c.keep), c.want) << c.text;
}

TEST(PercentEncoding, DecodesAndLeavesMalformedSequences) {
    EXPECT_EQ(PercentDecode("ro%20w%2Fan"), "ro w/an");
    EXPECT_EQ(PercentDecode("%d8%A8"), "\xd8\xa8");
    EXPECT_EQ(PercentDecode("100%"), "100%");
    EXPECT_EQ(PercentDecode("%4"), "%4");
    // After the malformed "%zz" decoding carries on, so "%41" still becomes "A".
    EXPECT_EQ(PercentDecode("%zz%41"), "%zzA");
    EXPECT_EQ(PercentDecode("a+b"), "a+b");
    EXPECT_EQ(PercentDecode("a+b", true), "a b");
    EXPECT_EQ(PercentDecode(PercentEncode("x y/z,\xff")), "x y/z,\xff");
}
