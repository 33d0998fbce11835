/*
 * Checks that JSON text and values turn into each other as expected, by comparing exact output
 * text and by feeding in input that must be refused. The records, enum, polymorphic types and
 * converter at the top are sample data, and their default values and member order appear literally
 * in the expected strings, so changing either means changing the tests too. Two kinds of
 * process-wide state are touched, the TZ variable and the converter registry. ZoneScope and
 * NSJson::RegistrationScope put them back when a test ends, so the tests do not depend on the
 * order they run in.
 */
#include "core/NSJson.h"

#include <gtest/gtest.h>

#include <map>
#include <cstdlib>

namespace JsonTest {

// The gap between 1 and 5 leaves numbers such as 7 that have no name, which the enum tests use to
// check that an unnamed number is still read and written.
enum class Colour { Red = 0, Green = 1, Blue = 5 };
NSJSON_ENUM(Colour, Red, Green, Blue)

struct Inner {
    int count = 3;
    std::string label = "x";
};
// Serialized keys follow the order of this list.
NSJSON_RECORD(Inner, count, label)

struct Sample {
    // The defaults are deliberately not zero or empty: a key missing from the input must leave 7,
    // Green and "default" in place, which a zeroed member would not show.
    int id = 7;
    Colour colour = Colour::Green;
    std::optional<int> maybe;
    std::string name = "default";
    Core::DateTime when;
    std::vector<int> list;
    Inner inner;
    std::map<std::string, int> table;
};
NSJSON_RECORD(Sample, id, colour, maybe, name, when, list, inner, table)

struct Base {
    // A virtual function makes Base polymorphic, so dynamic_cast can find the real type behind a
    // Base pointer, and a Gift or Note can be destroyed through one.
    virtual ~Base() = default;
    int id = 0;
};
struct Gift : Base {
    Colour colour = Colour::Red;
    int amount = 0;
};
struct Note : Base {
    std::string text;
};
// Has no entry in BaseConverter::typeMap, so writing it must fail.
struct Unlisted : Base {};
// The inherited id has to be named here for it to be written; it comes first because it is listed
// first.
NSJSON_RECORD(Gift, id, colour, amount)
NSJSON_RECORD(Note, id, text)

class BaseConverter : public Core::JsonPolymorphicObjectConverter<Base> {
public:
    std::string typeDiscriminator() const override { return "$type"; }
    const std::vector<TypeEntry>& typeMap() const override {
        // The map is returned by reference, so it must outlive the call; a function-local static
        // is built once, on first use. Gift is stored under "GiftMessage", which lets the tests
        // tell the discriminator text from the type's own name.
        static const std::vector<TypeEntry> map{Entry<Gift>("GiftMessage", "Gift"), Entry<Note>("Note", "Note")};
        return map;
    }
};

// A record whose JSON can be replaced by a registered converter: a point written as "x,y".
struct Point {
    int x = 0, y = 0;
};
NSJSON_RECORD(Point, x, y)
struct Holder {
    Point point;
};
// Written by hand instead of with NSJSON_RECORD so that the point goes through WriteWithConverter.
// The lambda is the fallback for when no converter for Point is in force: it writes the record
// member by member, giving {"x":1,"y":2}. With PointAsText registered the same call gives "1,2".
inline void to_json(Core::Json& j, const Holder& h) {
    j = Core::Json::object();
    Core::Json p;
    Core::NSJson::WriteWithConverter(p, h.point, [](Core::Json& out, const Point& v) { out = v; });
    j["point"] = p;
}
// Mirrors to_json: the lambda reads x and y when no converter applies. A missing "point" key makes
// at() throw, while an empty result leaves h.point as it was.
inline void from_json(const Core::Json& j, Holder& h) {
    auto p = Core::NSJson::ReadWithConverter<Point>(j.at("point"), [](const Core::Json& in) {
        return std::optional<Point>(in.get<Point>());
    });
    if (p) h.point = *p;
}

// The separator is a constructor argument so that two registered instances can be told apart by
// the text they write.
class PointAsText : public Core::IUniversalJsonConverter<Point, std::string> {
public:
    explicit PointAsText(std::string sep) : sep_(std::move(sep)) {}
    std::string ConvertToSerializable(const Point& p) const override {
        return std::to_string(p.x) + sep_ + std::to_string(p.y);
    }
    Point ConvertToSource(const std::string& s) const override {
        // For "5,6" with separator ",", at is 1: the first part is substr(0, 1), "5", and the
        // second starts at 1 + 1 = 2, "6". Adding sep_.size() lets the separator be longer than
        // one character. stoi throws when a part does not start with a number.
        const auto at = s.find(sep_);
        return {std::stoi(s.substr(0, at)), std::stoi(s.substr(at + sep_.size()))};
    }

private:
    std::string sep_;
};

// A record mapped by hand for the plain json type, as other parts may write them.
struct HandMapped {
    int level = 1;
};
// These two take nlohmann::json, not Core::Json, so a HandMapped passed to NSJson tests that
// mappings for the plain type work as well. value() falls back to the current level when the key
// is missing.
inline void to_json(nlohmann::json& j, const HandMapped& h) { j = nlohmann::json{{"level", h.level}}; }
inline void from_json(const nlohmann::json& j, HandMapped& h) { h.level = j.value("level", h.level); }

}  // namespace JsonTest

using namespace JsonTest;
using Core::DateTime;
using Core::DateTimeKind;
using Core::NSJson;

namespace {

// Local-time cases run in a fixed zone without daylight saving.
class ZoneScope {
public:
    explicit ZoneScope(const char* tz) {
        // The old value is copied into a string before setenv, because the pointer from getenv may
        // no longer be valid once the variable changes.
        if (const char* old = std::getenv("TZ")) old_ = old;
        setenv("TZ", tz, 1);
        // The C library keeps its own copy of the zone rules; tzset makes it read TZ again.
        tzset();
    }
    ~ZoneScope() {
        // An unset variable is restored as unset, which is not the same as setting it to an empty
        // text.
        if (old_) setenv("TZ", old_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> old_;
};

}  // namespace

TEST(NSJsonDates, PrintsWithKindAndTrimmedFraction) {
    ZoneScope zone("UTC-3");  // POSIX sign: three hours east of UTC
    // The fraction argument counts ticks of 100 ns: 5'000'000 is half a second and prints as .5,
    // while 100 is 0.00001 s and keeps its leading zeros. Trailing zeros go, and a zero fraction
    // drops the point too. The kind picks the ending: Z, nothing, or the zone's offset.
    struct Case {
        DateTime value;
        const char* text;
    } cases[] = {
        {DateTime::FromCivil(2024, 5, 1, 10, 0, 0, 0, DateTimeKind::Utc), "2024-05-01T10:00:00Z"},
        {DateTime::FromCivil(2024, 5, 1, 10, 0, 0, 5'000'000, DateTimeKind::Utc), "2024-05-01T10:00:00.5Z"},
        {DateTime::FromCivil(2024, 5, 1, 10, 0, 0, 1'234'567, DateTimeKind::Utc), "2024-05-01T10:00:00.1234567Z"},
        {DateTime::FromCivil(2024, 5, 1, 10, 0, 0, 0, DateTimeKind::Unspecified), "2024-05-01T10:00:00"},
        {DateTime::FromCivil(2024, 5, 1, 13, 0, 0, 100, DateTimeKind::Local), "2024-05-01T13:00:00.00001+03:00"},
        {DateTime{}, "0001-01-01T00:00:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.ToIso8601(), c.text);
        // As JSON, the date is the same text in quotes.
        EXPECT_EQ(NSJson::Serialize(c.value), std::string("\"") + c.text + "\"");
    }
}

TEST(NSJsonDates, ParsesKinds) {
    ZoneScope zone("UTC-3");
    auto utc = DateTime::Parse("2024-05-01T10:00:00.5Z");
    ASSERT_TRUE(utc);
    EXPECT_EQ(utc->kind, DateTimeKind::Utc);
    EXPECT_EQ(*utc, DateTime::FromCivil(2024, 5, 1, 10, 0, 0, 5'000'000));

    // An offset is converted to local time: 10:00 at +01:00 is 09:00 UTC, 12:00 here.
    auto local = DateTime::Parse("2024-05-01T10:00:00+01:00");
    ASSERT_TRUE(local);
    EXPECT_EQ(local->kind, DateTimeKind::Local);
    EXPECT_EQ(local->Civil().hour, 12);
    // Compares instants instead of clock readings: 12:00 local at +03:00 and 09:00 UTC are the
    // same moment. The conversion depends on the zone set above, which therefore has to stay in
    // force until here.
    EXPECT_EQ(local->ToUtcTime(), DateTime::FromCivil(2024, 5, 1, 9, 0, 0, 0, DateTimeKind::Utc).ToUtcTime());

    auto plain = DateTime::Parse("2024-05-01T10:00:00");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->kind, DateTimeKind::Unspecified);

    // One fault per text: nothing at all, month 13, a day February lacks even in a leap year, hour
    // 24, trailing characters, a wrong separator, year 0 and an offset of 15 hours.
    for (const char* bad : {"", "2024-13-01", "2024-02-30T00:00:00", "2024-05-01T24:00:00", "2024-05-01T10:00:00Zjunk",
                            "2024-05-01X10:00", "0000-01-01", "2024-05-01T10:00:00+15:00"})
        EXPECT_FALSE(DateTime::Parse(bad)) << bad;
}

TEST(NSJsonDates, UtcTimeMembersRoundTrip) {
    // The last 6 is six ticks, 600 ns, the smallest steps the format can show; a loss of precision
    // on the way would break the comparison below.
    const auto t = DateTime::FromCivil(2030, 1, 2, 3, 4, 5, 6, DateTimeKind::Utc).ToUtcTime();
    const std::string text = NSJson::Serialize(t);
    EXPECT_EQ(text, "\"2030-01-02T03:04:05.0000006Z\"");
    EXPECT_EQ(NSJson::Deserialize<Core::UtcTime>(text), t);
    // Text that is no date and a JSON value of the wrong kind both throw; neither turns into a
    // default time.
    EXPECT_THROW(NSJson::Deserialize<Core::UtcTime>("\"yesterday\""), Core::JsonException);
    EXPECT_THROW(NSJson::Deserialize<Core::UtcTime>("12"), Core::JsonException);
}

TEST(NSJsonTimeSpan, PrintsAndParses) {
    // With ticks of 100 ns, 36'000'000'000 is an hour and 864'000'000'000 a day, so the third case
    // is a day and a second. The fraction of a span keeps all seven digits, "1.5000000", where a
    // date would print ".5".
    struct Case {
        std::int64_t ticks;
        const char* text;
    } cases[] = {{0, "00:00:00"},
                 {36'000'000'000, "01:00:00"},
                 {864'000'000'000 + 10'000'000, "1.00:00:01"},
                 {-15'000'000, "-00:00:01.5000000"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Core::TimeSpan{c.ticks}.ToString(), c.text);
        EXPECT_EQ(Core::TimeSpan::Parse(c.text), Core::TimeSpan{c.ticks}) << c.text;
    }
    // A number alone counts days, not hours or seconds. With a colon the parts are hours and
    // minutes, and 61 minutes is out of range.
    EXPECT_EQ(Core::TimeSpan::Parse("2"), Core::TimeSpan{2 * 864'000'000'000});
    EXPECT_FALSE(Core::TimeSpan::Parse("1:61"));
    EXPECT_FALSE(Core::TimeSpan::Parse("abc"));
}

TEST(NSJsonEnums, WrittenByNameReadFromNameOrNumber) {
    EXPECT_EQ(NSJson::Serialize(Colour::Blue), "\"Blue\"");
    EXPECT_EQ(NSJson::Serialize(static_cast<Colour>(9)), "9");  // no member: the number
    EXPECT_EQ(NSJson::Deserialize<Colour>("\"Blue\""), Colour::Blue);
    // Names match without regard to case.
    EXPECT_EQ(NSJson::Deserialize<Colour>("\"blue\""), Colour::Blue);
    EXPECT_EQ(NSJson::Deserialize<Colour>("5"), Colour::Blue);
    // Digits inside quotes are read as a number, here 1 for Green. A number without a name, such
    // as 7 below, is kept as it is, but an unknown name is an error.
    EXPECT_EQ(NSJson::Deserialize<Colour>("\"1\""), Colour::Green);
    EXPECT_EQ(NSJson::Deserialize<Colour>("7"), static_cast<Colour>(7));
    EXPECT_THROW(NSJson::Deserialize<Colour>("\"Purple\""), Core::JsonSerializationException);
    // 99999999999 does not fit the int beneath Colour, and 1.5 is not whole; both are refused
    // instead of being cut down to fit.
    EXPECT_THROW(NSJson::Deserialize<Colour>("99999999999"), Core::JsonSerializationException);
    EXPECT_THROW(NSJson::Deserialize<Colour>("1.5"), Core::JsonSerializationException);
    EXPECT_EQ(Core::EnumNameOrNumber(Colour::Green), "Green");
    EXPECT_EQ(Core::EnumNameOrNumber(static_cast<Colour>(7)), "7");
}

TEST(NSJsonRecords, MembersInOrderMissingKeysKeepDefaults) {
    Sample s;
    s.maybe = std::nullopt;
    s.list = {1, 2};
    // Filled with "b" first, yet "a" is expected first: std::map iterates by sorted key, whereas
    // the record's own members keep the order of their list.
    s.table = {{"b", 2}, {"a", 1}};
    EXPECT_EQ(NSJson::Serialize(s),
              R"({"id":7,"colour":"Green","maybe":null,"name":"default","when":"0001-01-01T00:00:00","list":[1,2],)"
              R"("inner":{"count":3,"label":"x"},"table":{"a":1,"b":2}})");

    // The unknown key is skipped together with its nested value. The inner object is merged into
    // the defaults: label becomes "y" while count, not mentioned, stays 3.
    auto read = NSJson::Deserialize<Sample>(R"({"id":9,"unknown":[1,{"x":2}],"maybe":4,"inner":{"label":"y"}})");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->id, 9);
    EXPECT_EQ(read->maybe, 4);
    EXPECT_EQ(read->name, "default");
    EXPECT_EQ(read->colour, Colour::Green);
    EXPECT_EQ(read->inner.count, 3);
    EXPECT_EQ(read->inner.label, "y");
}

TEST(NSJsonRecords, MalformedAndMismatchedTextThrows) {
    // Covers unfinished text as well as valid JSON of the wrong shape. A null for the plain int id
    // is an error, unlike a null for the string or the optional below.
    for (const char* bad : {"{", "{\"id\":\"seven\"}", "[1,2]", "{\"id\":null}", "{\"list\":{}}", "nul"})
        EXPECT_THROW(NSJson::Deserialize<Sample>(bad), Core::JsonException) << bad;
    EXPECT_NO_THROW(NSJson::Deserialize<Sample>(R"({"name":null,"maybe":null})"));
}

TEST(NSJsonRecords, NothingAndDefaults) {
    // "null" and empty text both mean no value, which is a normal result and not an error.
    EXPECT_FALSE(NSJson::Deserialize<Sample>("null"));
    EXPECT_FALSE(NSJson::Deserialize<Sample>(""));
    EXPECT_EQ(NSJson::DeserializeWithDefault<Sample>("null").id, 7);
    EXPECT_EQ(NSJson::DeserializeWithDefault<Sample>("").id, 7);
    // The default stands in for a missing value, not for broken text, which still throws. An
    // optional without a text is a third case, a wrong argument, with its own exception type.
    EXPECT_THROW(NSJson::DeserializeWithDefault<Sample>("{"), Core::JsonException);
    EXPECT_THROW(NSJson::DeserializeWithDefault<Sample>(std::optional<std::string>()), std::invalid_argument);
}

TEST(NSJsonRecords, IndentedOutput) {
    Inner inner;
    EXPECT_EQ(NSJson::Serialize(inner, Core::Formatting::Indented), "{\n  \"count\": 3,\n  \"label\": \"x\"\n}");
}

TEST(NSJsonParse, ObjectOrDefault) {
    // Valid JSON that is not an object and malformed text give the same empty result.
    EXPECT_FALSE(NSJson::ParseAsJsonObjectOrDefault("[1]"));
    EXPECT_FALSE(NSJson::ParseAsJsonObjectOrDefault("{"));
    EXPECT_TRUE(NSJson::SafeParseAsJsonObject("[1]").empty());
    // empty() is also true for a JSON null, so this second check is needed to show that an object
    // came back.
    EXPECT_TRUE(NSJson::SafeParseAsJsonObject("[1]").is_object());
    auto ok = NSJson::ParseAsJsonObjectOrDefault(R"({"a":1})");
    ASSERT_TRUE(ok);
    EXPECT_EQ((*ok)["a"], 1);
    EXPECT_FALSE(NSJson::SerializeToken(nullptr));
    EXPECT_EQ(NSJson::SerializeToken(NSJson::ObjectToToken(Colour::Red)), "\"Red\"");
}

TEST(NSJsonPolymorphic, WritesDiscriminatorFirstAndEnumsAsNumbers) {
    BaseConverter converter;
    Gift gift;
    gift.id = 4;
    gift.colour = Colour::Blue;
    gift.amount = 10;
    Core::Json j;
    // The pointer is taken as a Base, so the converter must find out the real type to choose the
    // entry and write Gift's own members.
    converter.Write(j, &gift);
    EXPECT_EQ(NSJson::Dump(j), R"({"$type":"GiftMessage","id":4,"colour":5,"amount":10})");

    auto back = converter.Read(j);
    auto* asGift = dynamic_cast<Gift*>(back.get());
    // ASSERT ends the test here on a null pointer, before the lines below use it.
    ASSERT_NE(asGift, nullptr);
    EXPECT_EQ(asGift->colour, Colour::Blue);
    EXPECT_EQ(asGift->amount, 10);
    // The same member by name also reads.
    auto byName = converter.Read(NSJson::Parse(R"({"$type":"GiftMessage","colour":"Green"})"));
    EXPECT_EQ(dynamic_cast<Gift&>(*byName).colour, Colour::Green);
    // Outside the converter the shared settings are in force again.
    EXPECT_EQ(NSJson::Serialize(gift), R"({"id":4,"colour":"Blue","amount":10})");

    Core::Json null;
    converter.Write(null, nullptr);
    EXPECT_TRUE(null.is_null());
}

// FAIL is reached when the call did not throw; it records the failure and leaves the test. The
// messages are compared in full, so rewording one means editing it here too.
TEST(NSJsonPolymorphic, Failures) {
    BaseConverter converter;
    try {
        converter.Read(NSJson::Parse(R"({"id":1})"));
        FAIL();
    } catch (const Core::JsonSerializationException& e) {
        EXPECT_STREQ(e.what(), "Missing required discriminator property '$type'.");
    }
    try {
        converter.Read(NSJson::Parse(R"({"$type":"Parcel"})"));
        FAIL();
    } catch (const Core::JsonSerializationException& e) {
        EXPECT_STREQ(e.what(), "Unknown type discriminator 'Parcel'.");
    }
    // Derives from Base and so compiles as an argument, but is missing from the type map. The
    // error gives the short name, without its namespace.
    Unlisted unlisted;
    Core::Json j;
    try {
        converter.Write(j, &unlisted);
        FAIL();
    } catch (const Core::JsonSerializationException& e) {
        EXPECT_STREQ(e.what(), "Type 'Unlisted' is not registered for polymorphic serialization.");
    }
}

TEST(NSJsonConverters, FirstRegistrationWinsAndSnapshotFollows) {
    NSJson::RegistrationScope registrations;  // the converter is gone again after the test
    Holder h;
    h.point = {1, 2};
    // Counts are compared with this starting value, so the test holds however many converters are
    // built in beyond the two it asks for.
    const auto before = NSJson::Converters().size();
    EXPECT_GE(before, 2u);
    EXPECT_EQ(NSJson::Serialize(h), R"({"point":{"x":1,"y":2}})");

    NSJson::RegisterConverter<Point, std::string>(std::make_shared<PointAsText>(","));
    // A second converter for the same pair of types is ignored without an error: the count grows
    // by one, not two, and the output keeps "," from the first.
    NSJson::RegisterConverter<Point, std::string>(std::make_shared<PointAsText>(";"));
    EXPECT_EQ(NSJson::Converters().size(), before + 1);
    EXPECT_EQ(NSJson::Serialize(h), R"({"point":"1,2"})");
    auto back = NSJson::Deserialize<Holder>(R"({"point":"5,6"})");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->point.y, 6);

    // Settings without converters: enums as numbers, records member by member.
    Core::JsonSerializerSettings none;
    EXPECT_EQ(NSJson::Serialize(Colour::Blue, Core::Formatting::None, none), "5");
    EXPECT_EQ(NSJson::Serialize(h, Core::Formatting::None, none), R"({"point":{"x":1,"y":2}})");
    // Settings made from an empty list still carry the registered converters, hence before + 1.
    auto extended = NSJson::CreateSerializerSettings({});
    EXPECT_EQ(extended.converters.size(), before + 1);
}

TEST(NSJsonConverters, ARegistrationScopeTakesItsConvertersAway) {
    const auto before = NSJson::Converters().size();
    {
        NSJson::RegistrationScope registrations;
        NSJson::RegisterConverter<Point, std::string>(std::make_shared<PointAsText>(","));
        EXPECT_EQ(NSJson::Converters().size(), before + 1);
    }
    EXPECT_EQ(NSJson::Converters().size(), before);
    Holder h;
    h.point = {3, 4};
    EXPECT_EQ(NSJson::Serialize(h), R"({"point":{"x":3,"y":4}})");
}

TEST(NSJsonTypes, ShortNames) {
    EXPECT_EQ(Core::Detail::ShortTypeName(typeid(JsonTest::Gift)), "Gift");
}

TEST(NSJsonTypes, RecordsMappedForPlainJson) {
    // Deserialize returns an optional; the arrow reads the record inside it.
    EXPECT_EQ(NSJson::Deserialize<HandMapped>(R"({"level":4})")->level, 4);
    EXPECT_EQ(NSJson::DeserializeWithDefault<HandMapped>("{}").level, 1);
    EXPECT_EQ(NSJson::Serialize(HandMapped{3}), R"({"level":3})");
    EXPECT_THROW(NSJson::Deserialize<HandMapped>(R"({"level":"x"})"), Core::JsonException);
}

// The largest span reads; anything beyond it either way (its negative minimum included) is a reading error.
TEST(NSJsonTimeSpan, ExtremesAreReadingErrors) {
    // The largest 64-bit count, 9'223'372'036'854'775'807 ticks, is 10675199 days, 2:48:05 and
    // 4'775'807 ticks. Adding one tick, ending in 808, must be refused and not wrap round to a
    // negative span.
    EXPECT_EQ(Core::TimeSpan::Parse("10675199.02:48:05.4775807"),
              Core::TimeSpan{std::numeric_limits<std::int64_t>::max()});
    EXPECT_EQ(Core::TimeSpan::Parse("-10675199.02:48:05.4775807"),
              Core::TimeSpan{-std::numeric_limits<std::int64_t>::max()});
    for (const char* t : {"10675199.02:48:05.4775808", "-10675199.02:48:05.4775808", "10675199.23:59:59.9999999",
                          "99999999"})
        EXPECT_FALSE(Core::TimeSpan::Parse(t)) << t;
    EXPECT_THROW(Core::NSJson::Deserialize<Core::TimeSpan>("\"10675199.23:59:59\""), Core::JsonException);
}

// The library copies, prints and destroys trees recursively: documents nest at most MaxJsonDepth deep.
TEST(NSJsonParse, NestingDeeperThanTheBoundIsAReadingError) {
    // Repeats the opening text depth times and then the closing text as often: nested(3, "[", "]")
    // is "[[[]]]".
    auto nested = [](int depth, const char* open, const char* close) {
        std::string s;
        for (int i = 0; i < depth; ++i) s += open;
        for (int i = 0; i < depth; ++i) s += close;
        return s;
    };
    EXPECT_NO_THROW(NSJson::Parse(nested(Core::MaxJsonDepth, "[", "]")));
    // The enclosing object is a level of its own, so one array fewer fits inside it.
    EXPECT_NO_THROW(NSJson::Parse("{\"a\":" + nested(Core::MaxJsonDepth - 1, "[", "]") + "}"));
    EXPECT_NO_THROW(NSJson::Parse("[\"" + std::string(500, '[') + "\"]"));  // brackets inside a text
    EXPECT_THROW(NSJson::Parse(nested(Core::MaxJsonDepth + 1, "[", "]")), Core::JsonException);
    // The depth is found in a member's value, under a key Sample does not know: skipping an
    // unknown key does not exempt its value from the bound.
    const std::string deep = "{\"errorType\":" + nested(10000, "[", "]") + "}";
    EXPECT_THROW(NSJson::Parse(deep), Core::JsonException);
    EXPECT_THROW(NSJson::Deserialize<Sample>(deep), Core::JsonException);
    EXPECT_FALSE(NSJson::ParseAsJsonObjectOrDefault(deep));
    EXPECT_THROW(Core::ParseJsonDocument<nlohmann::json>(nested(100, "{\"a\":", "}")), Core::JsonException);
}

// A number outside an integer member's range (or with a fraction) is a reading error, never a cast.
TEST(NSJsonRecords, OutOfRangeNumbersForIntegerMembersAreReadingErrors) {
    // 2147483648 and -2147483649 lie one step outside the 32-bit range, and 18446744073709551615
    // is the largest unsigned 64-bit number. Optional and nested members follow the same rule.
    for (const char* bad : {R"({"id":1e300})", R"({"id":-1e300})", R"({"id":2147483648})", R"({"id":-2147483649})",
                            R"({"id":18446744073709551615})", R"({"id":1.5})", R"({"maybe":1e20})",
                            R"({"inner":{"count":4e9}})"})
        EXPECT_THROW(NSJson::Deserialize<Sample>(bad), Core::JsonException) << bad;
    // Both ends of the range are accepted, and so is 2.0, since a number written with a point is
    // fine while its value is whole.
    auto ok = NSJson::Deserialize<Sample>(R"({"id":-2147483648,"maybe":2.0,"inner":{"count":2147483647}})");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->id, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(ok->maybe, 2);
    EXPECT_EQ(ok->inner.count, std::numeric_limits<std::int32_t>::max());
    // The range checked is that of the requested type: 255 just fits uint8_t, and 9.3e18 lies
    // above the int64_t maximum of about 9.22e18.
    EXPECT_EQ(Core::ReadJsonInteger<std::uint8_t>(nlohmann::json(255)), 255);
    EXPECT_THROW(Core::ReadJsonInteger<std::uint8_t>(nlohmann::json(-1)), Core::JsonException);
    EXPECT_THROW(Core::ReadJsonInteger<std::int64_t>(nlohmann::json(9.3e18)), Core::JsonException);
}
