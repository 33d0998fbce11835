/*
 * Checks the hand-written JSON for analytics batches as exact text: timestamps, member order,
 * values of each kind and string escaping. Expected strings are compared byte for byte, so a
 * changed order or an added space fails. The escaping cases are also run through nlohmann's
 * parser, to show that a reader accepts the result. A last test covers the property map, whose
 * insertion order is what the writer puts out.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

#include "services/analytics/PostHogJson.h"

namespace {
using namespace Services;

// Coins is third but has the value 4, so the payload test can tell an enum's value from its
// position; it is written as the string "4".
enum class StoreTab { Avatars = 0, CardBacks = 1, Coins = 4 };

Core::UtcTime At(int year, int month, int day, int h, int m, int s, int ms) {
    // The last field counts units of 100 nanoseconds, 10,000 to a millisecond: 123 ms becomes
    // 1,230,000.
    Core::CivilTime c{year, month, day, h, m, s, ms * 10'000LL};
    return Core::FromCivilUtc(c);
}

TEST(PostHogJson, TimestampHasMillisecondsAndZ) {
    EXPECT_EQ(PostHogJson::FormatTimestamp(At(2026, 1, 31, 13, 5, 9, 123)), "2026-01-31T13:05:09.123Z");
    // A leap day at midnight: zero milliseconds are still written with three digits.
    EXPECT_EQ(PostHogJson::FormatTimestamp(At(2024, 2, 29, 0, 0, 0, 0)), "2024-02-29T00:00:00.000Z");
}

TEST(PostHogJson, PayloadIsCompactInMemberOrder) {
    std::vector<PostHogEvent> batch;
    batch.push_back({"$screen", "42",
                     AnalyticsEventProperties{{"$screen_name", "StoreView"}, {"tab", StoreTab::Coins},
                                              {"$lib", "lib"}},
                     At(2026, 1, 31, 13, 5, 9, 123)});
    // An event without properties still gets an empty object, not a missing member.
    batch.push_back({"$identify", "-1", {}, At(2026, 1, 31, 13, 5, 10, 0)});
    EXPECT_EQ(PostHogJson::WritePayload("key", batch),
              R"({"api_key":"key","batch":[{"event":"$screen","distinct_id":"42","timestamp":"2026-01-31T13:05:09.123Z",)"
              R"("properties":{"$screen_name":"StoreView","tab":"4","$lib":"lib"}},)"
              R"({"event":"$identify","distinct_id":"-1","timestamp":"2026-01-31T13:05:10.000Z","properties":{}}]})");
}

TEST(PostHogJson, ValuesOfEveryKind) {
    AnalyticsEventProperties nested{{"a", 1}};
    // The i64 value is 2^53 + 1, which a double cannot hold: a detour through floating point would
    // print ...992. 0.1 must come out in its short form, not with all the digits of its binary
    // value.
    AnalyticsEventProperties props{{"none", nullptr},
                                   {"text", "x"},
                                   {"yes", true},
                                   {"no", false},
                                   {"i32", std::int32_t{-7}},
                                   {"i64", std::int64_t{9007199254740993LL}},
                                   {"f", 1.5f},
                                   {"d", 0.1},
                                   {"map", nested},
                                   {"list", AnalyticsValue::List{1, "two", AnalyticsValue::List{}}}};
    std::string out;
    PostHogJson::AppendObject(out, props);
    EXPECT_EQ(out, R"({"none":null,"text":"x","yes":true,"no":false,"i32":-7,"i64":9007199254740993,"f":1.5,"d":0.1,)"
                   R"("map":{"a":1},"list":[1,"two",[]]})");
}

struct EscapeCase {
    std::string name, in, out;
};
// GoogleTest finds this by overload and prints the case name in place of the raw bytes of the
// struct.
void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }

class PostHogEscaping : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(PostHogEscaping, WritesValidJsonText) {
    std::string out;
    PostHogJson::AppendEscaped(out, GetParam().in);
    EXPECT_EQ(out, GetParam().out);
    // With exceptions off, a parse error gives a discarded value, so the test can fail with the
    // offending text.
    auto parsed = nlohmann::json::parse(out, nullptr, false);
    ASSERT_FALSE(parsed.is_discarded()) << out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PostHogEscaping,
    ::testing::Values(EscapeCase{"Empty", "", R"("")"}, EscapeCase{"QuoteBackslashNewline", "a\"b\\c\nd", R"("a\"b\\c\nd")"},
                      EscapeCase{"NamedControls", "\r\t\b\f", R"("\r\t\b\f")"},
                      // Control characters the named escapes miss would make the batch unreadable.
                      EscapeCase{"OtherControls", std::string("nul\0x", 5) + "\x01\x1f", R"("nul\u0000x\u0001\u001f")"},
                      EscapeCase{"Arabic", "\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A", "\"\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A\""},
                      EscapeCase{"InvalidUtf8", "bad \xFF\xC3 utf8", R"("bad \ufffd\ufffd utf8")"},
                      EscapeCase{"FourByteUtf8", "\xF0\x9F\x82\xA1", "\"\xF0\x9F\x82\xA1\""}),
    [](const ::testing::TestParamInfo<EscapeCase>& info) { return info.param.name; });

// JSON has no notation for NaN or infinity; one such number written as it is would make the whole
// batch unreadable.
TEST(PostHogJson, NonFiniteNumbersBecomeNull) {
    AnalyticsEventProperties props{{"nan", std::nan("")},
                                   {"inf", std::numeric_limits<float>::infinity()},
                                   {"neg", -std::numeric_limits<double>::infinity()}};
    std::string out;
    PostHogJson::AppendObject(out, props);
    EXPECT_EQ(out, R"({"nan":null,"inf":null,"neg":null})");
}

TEST(AnalyticsEventProperties, SetOverwritesInPlaceAndAppendsNewNames) {
    AnalyticsEventProperties props{{"a", 1}, {"b", 2}};
    props.Set("a", "x");
    props.Set("c", 3);
    std::vector<std::string> names;
    for (auto& [name, value] : props) names.push_back(name);
    // Overwriting "a" keeps it in first place; "c" is new and goes to the end.
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(*props.Find("a"), AnalyticsValue("x"));
}

}  // namespace
