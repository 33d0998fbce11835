/*
 * Checks that ISO 8601 text is read into an instant plus the kind of zone it named, that instants
 * print back in UTC or local time, and that malformed or unrepresentable dates give no value.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/TimeUtil.h"

using namespace Core;

TEST(TimeUtil, ParseKindsAndOffsets) {
    struct Case {
        const char* text;
        TimeKindOfText kind;
        const char* utc;  // expected instant, printed in UTC
    };
    // Offsets are subtracted to reach UTC: 02:38:09 at -04:30 is 07:08:09. Text without a zone
    // keeps its clock reading in the utc field and is marked Unspecified. Digits past the seventh
    // are dropped, not rounded.
    const Case cases[] = {
        {"2024-03-05T07:08:09.1234567Z", TimeKindOfText::Utc, "2024-03-05T07:08:09.1234567Z"},
        {"2024-03-05T07:08:09Z", TimeKindOfText::Utc, "2024-03-05T07:08:09.0000000Z"},
        {"2024-03-05T10:08:09+03:00", TimeKindOfText::Local, "2024-03-05T07:08:09.0000000Z"},
        {"2024-03-05T02:38:09-0430", TimeKindOfText::Local, "2024-03-05T07:08:09.0000000Z"},
        {"2024-03-05T07:08:09.5", TimeKindOfText::Unspecified, "2024-03-05T07:08:09.5000000Z"},
        {"2024-03-05 07:08", TimeKindOfText::Unspecified, "2024-03-05T07:08:00.0000000Z"},
        {"2024-02-29", TimeKindOfText::Unspecified, "2024-02-29T00:00:00.0000000Z"},
        {"2024-03-05T07:08:09.123456789Z", TimeKindOfText::Utc, "2024-03-05T07:08:09.1234567Z"},
    };
    for (const auto& c : cases) {
        auto p = ParseIso8601(c.text);
        ASSERT_TRUE(p.has_value()) << c.text;
        EXPECT_EQ(p->kind, c.kind) << c.text;
        EXPECT_EQ(FormatIso8601Utc(p->utc), c.utc) << c.text;
    }
}

TEST(TimeUtil, RejectsMalformedText) {
    const char* bad[] = {"", "2024", "2024-13-01", "2023-02-29", "2024-03-05T25:00", "2024-03-05T07:08:09Zjunk",
                         "2024-03-05T07:08:09.", "2024-03-05X07:08", "2024-03-05T07:08:09+99:00", "24-03-05"};
    for (const char* t : bad) EXPECT_FALSE(ParseIso8601(t).has_value()) << t;
}

TEST(TimeUtil, LocalConversionRoundTripsInAFixedZone) {
    const char* old = std::getenv("TZ");
    // Copied before setenv, which may invalidate the pointer; old itself is used later just to
    // tell set from unset.
    std::string saved = old ? old : "";
    setenv("TZ", "Asia/Riyadh", 1);
    tzset();
    auto t = ParseIso8601("2024-06-01T12:00:00Z")->utc;
    EXPECT_EQ(FormatIso8601Local(t, 0), "2024-06-01T15:00:00+03:00");
    auto civil = ToCivilLocal(t);
    EXPECT_EQ(civil.hour, 15);
    EXPECT_EQ(FromCivilLocal(civil), t);
    if (old) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

TEST(TimeUtil, PrintsBeforeTheEpochAndWithFewerDigits) {
    // This instant is 0.75 s before the epoch, a negative count. The second must be rounded down
    // to 59 with a fraction of .25; rounding towards zero would land on the next day. With no
    // digits the fraction is cut off.
    auto t = ParseIso8601("1969-12-31T23:59:59.25Z")->utc;
    EXPECT_EQ(FormatIso8601Utc(t, 3), "1969-12-31T23:59:59.250Z");
    EXPECT_EQ(FormatIso8601Utc(t, 0), "1969-12-31T23:59:59Z");
}

// Instants the system clock cannot hold (it counts nanoseconds in 64 bits) are reading errors.
TEST(TimeUtil, RejectsInstantsOutsideTheClockRange) {
    // The 64-bit count ends on 2262-04-11 at about 23:47:16 UTC. The offset moves the last text
    // further on, to 13:59:59 on the 12th.
    const char* outside[] = {"0001-01-01T00:00:00Z", "1677-09-21T00:00:00Z", "2262-04-12T00:00:00Z",
                             "9999-12-31T23:59:59.9999999Z", "2262-04-11T23:59:59-14:00"};
    for (const char* t : outside) EXPECT_FALSE(ParseIso8601(t).has_value()) << t;
    const char* inside[] = {"1678-01-01T00:00:00Z", "2262-04-10T00:00:00+14:00", "1970-01-01"};
    for (const char* t : inside) EXPECT_TRUE(ParseIso8601(t).has_value()) << t;
}
