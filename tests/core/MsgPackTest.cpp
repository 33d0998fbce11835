/*
 * Checks a MessagePack writer against exact bytes and a reader against the writer's output, then
 * feeds the reader cut, oversized and mistyped input. A reader works through a buffer from front
 * to back, so reads must follow the order of the writes. Bad input has to surface as a
 * MsgPackError.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

#include "core/MsgPack.h"

using namespace Core;
using Bytes = std::vector<std::uint8_t>;

namespace {
// Runs the given steps on a fresh writer and takes its buffer, so that each case in the table
// stands on its own.
Bytes Write(const std::function<void(MsgPackWriter&)>& f) {
    MsgPackWriter w;
    f(w);
    return w.Take();
}
}  // namespace

TEST(MsgPack, WriterFormsAreByteExact) {
    struct Case {
        const char* name;
        Bytes got, want;
    };
    // WriteInt and WriteUInt choose the shortest form, while the WriteFix calls keep their width:
    // 5 is the single byte 05 in one and d1 00 05 in the other. Numbers are big-endian, so 300, or
    // 0x012c, becomes cd 01 2c.
    const Case cases[] = {
        {"fixint", Write([](auto& w) { w.WriteInt(5); }), {0x05}},
        {"negative fixint", Write([](auto& w) { w.WriteInt(-3); }), {0xfd}},
        {"uint8", Write([](auto& w) { w.WriteInt(200); }), {0xcc, 0xc8}},
        {"int8", Write([](auto& w) { w.WriteInt(-100); }), {0xd0, 0x9c}},
        {"uint16", Write([](auto& w) { w.WriteUInt(300); }), {0xcd, 0x01, 0x2c}},
        {"fixed int16 small", Write([](auto& w) { w.WriteFixInt16(5); }), {0xd1, 0x00, 0x05}},
        {"fixed uint32", Write([](auto& w) { w.WriteFixUInt32(1); }), {0xce, 0, 0, 0, 1}},
        {"fixed int32 negative", Write([](auto& w) { w.WriteFixInt32(-2); }), {0xd2, 0xff, 0xff, 0xff, 0xfe}},
        {"nil bool", Write([](auto& w) { w.WriteNil(); w.WriteBool(true); w.WriteBool(false); }), {0xc0, 0xc3, 0xc2}},
        {"fixstr", Write([](auto& w) { w.WriteString("ab"); }), {0xa2, 'a', 'b'}},
        {"fixarray fixmap", Write([](auto& w) { w.WriteArrayHeader(2); w.WriteMapHeader(1); }), {0x92, 0x81}},
        {"binary", Write([](auto& w) { Bytes b{1, 2}; w.WriteBinary(b); }), {0xc4, 0x02, 1, 2}},
        {"float32", Write([](auto& w) { w.WriteFloat(1.0f); }), {0xca, 0x3f, 0x80, 0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(MsgPack, RoundTripOfEveryTokenKind) {
    MsgPackWriter w;
    // The count has to match the values written below. The map is one of the nine; its key and
    // value belong to the map and are not counted.
    w.WriteArrayHeader(9);
    w.WriteInt(std::numeric_limits<std::int64_t>::min());
    w.WriteUInt(std::numeric_limits<std::uint64_t>::max());
    w.WriteDouble(-2.5);
    // Forty characters exceed the 31 that the short string form can hold, so a longer form is
    // tested here.
    w.WriteString(std::string(40, 'x'));
    w.WriteNil();
    w.WriteMapHeader(1);
    w.WriteString("k");
    w.WriteFixInt16(-7);
    w.WriteBool(true);
    w.WriteFixUInt8(9);
    // One below -32, the lowest value that fits the single-byte negative form.
    w.WriteInt(-33);
    auto bytes = w.Take();
    MsgPackReader r(bytes);
    EXPECT_EQ(r.ReadArrayHeader(), 9u);
    EXPECT_EQ(r.ReadInt64(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(r.ReadUInt64(), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(r.ReadDouble(), -2.5);
    EXPECT_EQ(r.ReadString(), std::string(40, 'x'));
    EXPECT_TRUE(r.TryReadNil());
    EXPECT_EQ(r.ReadMapHeader(), 1u);
    EXPECT_EQ(r.ReadString(), "k");
    EXPECT_EQ(r.ReadInt16(), -7);
    EXPECT_TRUE(r.ReadBool());
    EXPECT_EQ(r.ReadUInt8(), 9);
    EXPECT_EQ(r.ReadInt32(), -33);
    EXPECT_TRUE(r.AtEnd());
}

TEST(MsgPack, SkipPassesOverNestedValues) {
    MsgPackWriter w;
    w.WriteMapHeader(2);
    w.WriteString("a");
    w.WriteArrayHeader(2);
    w.WriteDouble(1);
    w.WriteBinary(Bytes{1, 2, 3});
    w.WriteInt(1);
    w.WriteExtension(3, Bytes{9, 9});
    w.WriteInt(77);
    auto bytes = w.Take();
    MsgPackReader r(bytes);
    // One call must pass the entire map, with its array, binary and extension values and its
    // integer key, and stop exactly before 77.
    r.Skip();
    EXPECT_EQ(r.ReadInt64(), 77);
}

TEST(MsgPack, TruncatedAndHostileInputIsAClearErrorNeverAReadPastTheEnd) {
    MsgPackWriter w;
    w.WriteArrayHeader(3);
    w.WriteString("hello world");
    w.WriteFixInt64(1);
    w.WriteDouble(2);
    const auto whole = w.Take();
    // Every prefix of a valid buffer fails cleanly when read as the whole value.
    for (std::size_t n = 0; n < whole.size(); ++n) {
        // Runs from the empty buffer to one byte short of the whole. The copy has exactly n bytes,
        // so nothing valid follows the cut.
        Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
        MsgPackReader r(cut);
        EXPECT_THROW(r.Skip(), MsgPackError) << "prefix " << n;
    }
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // The lengths claim far more than is there: the first case announces 2147483647 elements and
    // supplies one byte. The reader has to compare such a count with the bytes left before relying
    // on it.
    const Case hostile[] = {
        {"array32 count far beyond the bytes", {0xdd, 0x7f, 0xff, 0xff, 0xff, 0x01}},
        {"map16 count beyond the bytes", {0xde, 0x00, 0x10, 0x01, 0x01}},
        {"str32 length beyond the bytes", {0xdb, 0x00, 0x01, 0x00, 0x00, 'a'}},
        {"bin8 length beyond the bytes", {0xc4, 0x05, 1}},
        {"never-used byte", {0xc1}},
        {"ext beyond the bytes", {0xc7, 0x10, 0x01, 0x00}},
    };
    for (const auto& c : hostile) {
        MsgPackReader r(c.bytes);
        EXPECT_THROW(r.Skip(), MsgPackError) << c.name;
    }
    // 200 one-element arrays nested around a single 1. The data is complete and well formed, so
    // only a limit on depth can refuse it.
    Bytes deep(200, 0x91);
    deep.push_back(0x01);
    MsgPackReader r(deep);
    EXPECT_THROW(r.Skip(), MsgPackError);
}

TEST(MsgPack, TypeAndRangeMismatchesNameTheProblem) {
    Bytes b{0xcd, 0x01, 0x2c};  // 300
    MsgPackReader r(b);
    try {
        r.ReadUInt8();
        FAIL();
    } catch (const MsgPackError& e) {
        EXPECT_NE(std::string(e.what()).find("out of range"), std::string::npos);
    }
    EXPECT_EQ(r.Position(), 0u);  // a refused value is not consumed
    // The same bytes are read again with a range that admits 300, which works only because the
    // failed read left the position at 0.
    EXPECT_EQ(r.ReadIntInRange(0, 1000, "count"), 300);
    Bytes s{0xa1, 'x'};
    MsgPackReader rs(s);
    EXPECT_THROW(rs.ReadInt64(), MsgPackError);
    // This byte is -1 in the single-byte negative form, which has no unsigned value.
    Bytes neg{0xff};
    MsgPackReader rn(neg);
    EXPECT_THROW(rn.ReadUInt64(), MsgPackError);
}

TEST(MsgPack, IntegralDoublesStayDoubles) {
    MsgPackWriter w;
    w.WriteDouble(2.0);
    // Shortening 2.0 to the integer byte 02 would save space but lose the type, so all nine bytes
    // are expected.
    EXPECT_EQ(w.Bytes(), (Bytes{0xcb, 0x40, 0, 0, 0, 0, 0, 0, 0}));
}
