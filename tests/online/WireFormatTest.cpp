// Golden bytes of every value encoding, the id table, and decoding errors that drop one message.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>

#include "TestSupport.h"
#include "core/Log.h"
#include "core/TimeUtil.h"
#include "online/scopes/CompiledProperty.h"
#include "online/scopes/NSDebug.h"
#include "online/scopes/SignalHash.h"
#include "online/scopes/SignalInvocationMap.h"
#include "online/scopes/SignalReader.h"
#include "online/scopes/SignalWriter.h"
#include "online/shared/CardSerializer.h"
#include "online/shared/GameUser.h"
#include "online/shared/PlayerStatusCollection.h"
#include "online/shared/SignalIds.h"
#include "online/shared/TeamPreferenceUtility.h"

using namespace NetworkScopes;
using namespace Multiplayer::Shared;
using OnlineTest::Bytes;
using OnlineTest::Hex;
using OnlineTest::TestCard;

namespace {

// Runs one write on a fresh writer and returns the bytes as spaced hex, so n bytes give 3n - 1
// characters.
template <class F>
std::string Written(F&& write) {
    SignalWriter w;
    write(w);
    return Hex(w.Data());
}

// 1704067200 seconds after the Unix epoch is midnight UTC on 1 January 2024.
Core::UtcTime Jan2024() { return Core::FromUnixSeconds(1704067200.0); }

// The values show that an enum is written as its number: 200 does not fit a one-byte positive
// integer and becomes cc c8, and -33 lies just below the one-byte negatives and becomes d0 df.
enum class SmallEnum : std::uint8_t { A = 0, B = 200 };
enum class WideEnum : std::int32_t { A = 0, B = -33 };

struct GoldenCase {
    const char* name;
    std::function<void(SignalWriter&)> write;
    const char* bytes;
};

TEST(SignalWriterTest, WritesEveryValueInItsExactForm) {
    // Integers take the shortest MessagePack form for their value, whatever their C++ type: the
    // int64 65536 uses five bytes, -32 fits in one and -33 needs two. Floating-point values keep
    // their width, so 0.0f still takes five bytes. Arrays and bundles start with a plain integer
    // count, not a MessagePack array header: {1, 200} is 02 01 cc c8. The two date-times hold the
    // same UTC ticks and differ in the top two bits, which mark the kind; the local one is
    // negative as a signed number, hence d3 and not cf.
    const std::vector<GoldenCase> cases = {
        {"int32 5", [](SignalWriter& w) { w.Write(std::int32_t{5}); }, "05"},
        {"int32 200", [](SignalWriter& w) { w.Write(std::int32_t{200}); }, "cc c8"},
        {"int32 -1", [](SignalWriter& w) { w.Write(std::int32_t{-1}); }, "ff"},
        {"int32 -33", [](SignalWriter& w) { w.Write(std::int32_t{-33}); }, "d0 df"},
        {"int32 -32", [](SignalWriter& w) { w.Write(std::int32_t{-32}); }, "e0"},
        {"int16 -129", [](SignalWriter& w) { w.Write(std::int16_t{-129}); }, "d1 ff 7f"},
        {"int16 -32768", [](SignalWriter& w) { w.Write(std::int16_t{-32768}); }, "d1 80 00"},
        {"uint8 255", [](SignalWriter& w) { w.Write(std::uint8_t{255}); }, "cc ff"},
        {"uint16 65535", [](SignalWriter& w) { w.Write(std::uint16_t{65535}); }, "cd ff ff"},
        {"int64 65536", [](SignalWriter& w) { w.Write(std::int64_t{65536}); }, "ce 00 01 00 00"},
        {"int32 -32769", [](SignalWriter& w) { w.Write(std::int32_t{-32769}); }, "d2 ff ff 7f ff"},
        {"uint64 max", [](SignalWriter& w) { w.Write(std::numeric_limits<std::uint64_t>::max()); }, "cf ff ff ff ff ff ff ff ff"},
        {"int64 min", [](SignalWriter& w) { w.Write(std::numeric_limits<std::int64_t>::min()); }, "d3 80 00 00 00 00 00 00 00"},
        {"int8 -128", [](SignalWriter& w) { w.Write(std::int8_t{-128}); }, "d0 80"},
        {"uint32 2^32-1", [](SignalWriter& w) { w.Write(std::uint32_t{0xffffffffu}); }, "ce ff ff ff ff"},
        {"true", [](SignalWriter& w) { w.Write(true); }, "c3"},
        {"false", [](SignalWriter& w) { w.Write(false); }, "c2"},
        {"char", [](SignalWriter& w) { w.Write(u'A'); }, "41"},
        {"char above fixint", [](SignalWriter& w) { w.Write(u'\u0634'); }, "cd 06 34"},
        {"float32 1.5", [](SignalWriter& w) { w.Write(1.5f); }, "ca 3f c0 00 00"},
        {"float32 0", [](SignalWriter& w) { w.Write(0.0f); }, "ca 00 00 00 00"},
        {"float64 1.5", [](SignalWriter& w) { w.Write(1.5); }, "cb 3f f8 00 00 00 00 00 00"},
        {"absent text", [](SignalWriter& w) { w.Write(std::optional<std::string>()); }, "c0"},
        {"empty text", [](SignalWriter& w) { w.Write(std::string()); }, "a0"},
        {"text", [](SignalWriter& w) { w.Write("abc"); }, "a3 61 62 63"},
        {"utf-8 text", [](SignalWriter& w) { w.Write("\xd8\xb4"); }, "a2 d8 b4"},
        {"uint8 enum", [](SignalWriter& w) { w.Write(SmallEnum::B); }, "cc c8"},
        {"int32 enum", [](SignalWriter& w) { w.Write(WideEnum::B); }, "d0 df"},
        {"array", [](SignalWriter& w) { w.WriteArray(std::vector<std::int32_t>{1, 200}); }, "02 01 cc c8"},
        {"empty array", [](SignalWriter& w) { w.WriteArray(std::vector<std::int32_t>{}); }, "00"},
        {"optional present", [](SignalWriter& w) { w.WriteOptional(std::optional<std::int32_t>(7)); }, "c3 07"},
        {"optional absent", [](SignalWriter& w) { w.WriteOptional(std::optional<std::int32_t>()); }, "c2"},
        {"scope channel 90", [](SignalWriter& w) { w.WriteScopeChannel(ScopeChannel(90)); }, "5a"},
        {"scope identifier", [](SignalWriter& w) { w.WriteScopeIdentifier(ScopeIdentifier(2)); }, "02"},
        {"utc date-time", [](SignalWriter& w) { w.Write(DateTime::FromUtc(Jan2024())); }, "cf 48 dc 0a 5c 99 00 c0 00"},
        {"local date-time", [](SignalWriter& w) { w.Write(DateTime::LocalFromUtc(Jan2024())); }, "d3 88 dc 0a 5c 99 00 c0 00"},
        {"ace of clubs", [](SignalWriter& w) { SerializeCard(w, TestCard{12, 3}); }, "3c"},
        {"bundle 5, 17", [](SignalWriter& w) { SerializeCardBundle(w, std::vector<TestCard>{{5, 0}, {1, 1}}); }, "02 05 11"},
        {"empty bundle", [](SignalWriter& w) { SerializeCardBundle(w, std::vector<TestCard>{}); }, "00"},
        {"game user", [](SignalWriter& w) { SerializeGameUser(w, GameUser(42, "Ali", true, 3, 200, -1)); },
         "2a a3 41 6c 69 c3 03 cc c8 ff"},
        {"statuses", [](SignalWriter& w) {
             // The count comes first, then an id and a status for each user: 7 with 1, then 300 as
             // cd 01 2c with 2.
             SerializePlayerStatusCollection(w, PlayerStatusCollection({{7, PlayerOnlineStatus::InGame}, {300, PlayerOnlineStatus::Offline}}));
         }, "02 07 01 cd 01 2c 02"},
    };
    // The name is printed with a mismatch, since the bytes alone would not tell which case failed.
    for (const auto& c : cases) EXPECT_EQ(Written(c.write), c.bytes) << c.name;
}

TEST(SignalWriterTest, TextHeadersGrowWithLength) {
    // Each length is at a border between header forms: 31 is the last that fits in the one-byte
    // header (a0 + 1f = bf), and 32, 256 and 65536 are the first to need a length of one, two and
    // four bytes. The cut after 2, 5, 8 or 14 characters keeps just that header.
    EXPECT_EQ(Written([](SignalWriter& w) { w.Write(std::string(31, 'x')); }).substr(0, 2), "bf");
    EXPECT_EQ(Written([](SignalWriter& w) { w.Write(std::string(32, 'x')); }).substr(0, 5), "d9 20");
    EXPECT_EQ(Written([](SignalWriter& w) { w.Write(std::string(256, 'x')); }).substr(0, 8), "da 01 00");
    EXPECT_EQ(Written([](SignalWriter& w) { w.Write(std::string(65536, 'x')); }).substr(0, 14), "db 00 01 00 00");
}

TEST(SignalWriterTest, SignalHeaderAndWorkedExamples) {
    // The channel comes first, then the signal id, then the arguments: 03 is the channel, ce 4c 19
    // 51 1a the id 1276727578 and 07 the argument. The receiver relies on this order to find the
    // scope and the operation.
    auto w = SignalWriter::CreateWithChannelAndSignalID(ScopeChannel(3), SignalIds::StartMatchmaking);
    w.Write(std::int32_t{7});
    EXPECT_EQ(Hex(w.Data()), "03 ce 4c 19 51 1a 07");
    EXPECT_EQ(Hex(w.ToArraySegment()), "03 ce 4c 19 51 1a 07");
    // Ids are signed, so a negative one takes the d2 form; d1 0f 7b a7 is -787514457.
    EXPECT_EQ(Written([](SignalWriter& x) { x.Write(SignalIds::SetServerTime); }), "d2 d1 0f 7b a7");
    EXPECT_EQ(Hex(SignalWriter::CreateWithChannel(ScopeChannel(-32768)).Data()), "d1 80 00");
}

TEST(SignalWriterTest, BorrowedBufferIsReusedWithoutGrowing) {
    Core::MsgPackWriter buffer;
    // Exactly what one message needs: one byte for the channel and nine for the date-time, a cf
    // marker and eight bytes. A longer message could make the buffer grow and move, and the
    // pointer check at the end would fail.
    buffer.Reserve(10);
    const auto* first = buffer.Bytes().data();
    for (int i = 0; i < 3; ++i) {
        // Drops the previous message but keeps the storage, so each round starts at the same
        // address.
        buffer.Clear();
        SignalWriter w(buffer);
        w.WriteScopeChannel(ScopeChannel::Ping);
        w.Write(DateTime::FromUtc(Jan2024()));
        EXPECT_EQ(Hex(w.Data()), "5f cf 48 dc 0a 5c 99 00 c0 00");
    }
    EXPECT_EQ(buffer.Bytes().data(), first);
}

// Values carry no names on the wire, so they have to be read in the order in which they were
// written.
TEST(SignalReaderTest, ReadsBackWhatWasWritten) {
    SignalWriter w;
    w.Write(true);
    w.Write(std::int8_t{-5});
    // 2^63 is one more than the largest int64, so it survives only if the value stays unsigned all
    // the way.
    w.Write(std::uint64_t{1} << 63);
    w.Write(2.5f);
    w.Write(-0.25);
    w.Write(std::optional<std::string>());
    w.Write("");
    w.Write(u'Z');
    w.Write(DateTime::FromUtc(Jan2024()));
    const auto local = DateTime::LocalFromUtc(Jan2024());
    w.Write(local);
    SignalReader r(w.Data());
    EXPECT_TRUE(r.ReadBoolean());
    EXPECT_EQ(r.ReadSByte(), -5);
    EXPECT_EQ(r.ReadUInt64(), std::uint64_t{1} << 63);
    EXPECT_EQ(r.ReadFloat(), 2.5f);
    EXPECT_EQ(r.ReadDouble(), -0.25);
    // An absent text comes back as no value, which ReadRequiredString would refuse.
    EXPECT_FALSE(r.ReadString().has_value());
    EXPECT_EQ(r.ReadString(), std::optional<std::string>(""));
    EXPECT_EQ(r.ReadChar(), u'Z');
    const auto utc = r.ReadDateTime();
    EXPECT_EQ(utc.kind, DateTimeKind::Utc);
    // Checks the instant as well as the kind: the local value further down must lead to the same
    // UTC time.
    EXPECT_EQ(utc.ToUtcTime(), Jan2024());
    const auto back = r.ReadDateTime();
    EXPECT_EQ(back.kind, DateTimeKind::Local);
    EXPECT_EQ(back, local);
    EXPECT_EQ(back.ToUtcTime(), Jan2024());
    EXPECT_TRUE(r.AtEnd());
    // Data still covers the whole message after everything has been read, not just the part left
    // over.
    EXPECT_EQ(r.Data().size(), w.Data().size());
}

TEST(SignalReaderTest, AcceptsAnyIntegerFormThatFits) {
    // The wire form may be wider than needed or signed differently, as long as the value fits the
    // type asked for: d1 00 05 is an int16 read as a byte, and the nine-byte d3 form at the end
    // holds 42 and is read as a uint16.
    const auto bytes = Bytes("cc 05 d1 00 05 cd 7f ff d0 80 d3 00 00 00 00 00 00 00 2a");
    SignalReader r(bytes);
    EXPECT_EQ(r.ReadInt32(), 5);
    EXPECT_EQ(r.ReadByte(), 5);
    EXPECT_EQ(r.ReadInt16(), 32767);
    EXPECT_EQ(r.ReadSByte(), -128);
    EXPECT_EQ(r.ReadUInt16(), 42);
}

// A message and the read that must refuse it; the result of the read is of no interest.
struct BadRead {
    const char* name;
    const char* bytes;
    std::function<void(SignalReader&)> read;
};

TEST(SignalReaderTest, RefusesValuesOfTheWrongKindOrRange) {
    // Values out of range are refused, not cut down: 300 would otherwise become 44 as a byte, and
    // 40000 would become -25536 as an int16. Lengths and counts are checked against the bytes that
    // remain, so a count of 2147483647 with two bytes behind it fails. A status entry needs at
    // least two bytes, so a count of 2 with three bytes left fails too. The records add rules of
    // their own, such as ranks, suits, known statuses and no user listed twice.
    const std::vector<BadRead> cases = {
        {"300 as uint8", "cd 01 2c", [](SignalReader& r) { r.ReadByte(); }},
        {"-1 as uint8", "ff", [](SignalReader& r) { r.ReadByte(); }},
        {"40000 as int16", "cd 9c 40", [](SignalReader& r) { r.ReadInt16(); }},
        {"2^31 as int32", "ce 80 00 00 00", [](SignalReader& r) { r.ReadInt32(); }},
        {"-1 as uint64", "ff", [](SignalReader& r) { r.ReadUInt64(); }},
        {"int as bool", "01", [](SignalReader& r) { r.ReadBoolean(); }},
        {"text as int", "a1 41", [](SignalReader& r) { r.ReadInt32(); }},
        {"int as text", "05", [](SignalReader& r) { r.ReadString(); }},
        {"binary as text", "c4 01 41", [](SignalReader& r) { r.ReadString(); }},
        {"nil as required text", "c0", [](SignalReader& r) { r.ReadRequiredString(); }},
        {"truncated uint16", "cd 01", [](SignalReader& r) { r.ReadUInt16(); }},
        {"truncated text", "a5 41 42", [](SignalReader& r) { r.ReadString(); }},
        {"str32 longer than the message", "db 7f ff ff ff 41", [](SignalReader& r) { r.ReadString(); }},
        {"empty message", "", [](SignalReader& r) { r.ReadInt16(); }},
        {"date-time beyond year 9999", "cf 7f ff ff ff ff ff ff ff", [](SignalReader& r) { r.ReadDateTime(); }},
        {"hostile count", "d2 7f ff ff ff 01 02", [](SignalReader& r) { r.ReadArray<std::int32_t>([](SignalReader& x) { return x.ReadInt32(); }); }},
        {"negative count", "ff", [](SignalReader& r) { r.ReadCount(); }},
        {"count beyond bytes for 2-byte entries", "02 01 02 03", [](SignalReader& r) { DeserializePlayerStatusCollection(r); }},
        {"bundle shorter than its count", "05 05 11", [](SignalReader& r) { DeserializeCardBundle<TestCard>(r); }},
        {"card rank 13", "0d", [](SignalReader& r) { DeserializeCard<TestCard>(r); }},
        {"card suit 5", "cc 50", [](SignalReader& r) { DeserializeCard<TestCard>(r); }},
        {"negative card code", "ff", [](SignalReader& r) { DeserializeCard<TestCard>(r); }},
        {"status out of range", "01 07 03", [](SignalReader& r) { DeserializePlayerStatusCollection(r); }},
        {"user listed twice", "02 07 01 07 00", [](SignalReader& r) { DeserializePlayerStatusCollection(r); }},
        {"seat out of range", "04", [](SignalReader& r) { r.ReadIntInRange(0, 3, "seat"); }},
    };
    for (const auto& c : cases) {
        const auto bytes = Bytes(c.bytes);
        // The reader works on bytes held in a named variable that outlives it, and each case gets
        // a new reader, so a failed read can't shift the position for the next one.
        SignalReader r(bytes);
        EXPECT_THROW(c.read(r), Core::MsgPackError) << c.name;
    }
}

TEST(SignalReaderTest, ReadsRecordsAndCards) {
    // Five items in a row: 3c is 60 = 12 + 16 x 3, a card of rank 12 and suit 3; 02 05 41 is a
    // bundle of two, where 41 is 65 = 1 + 16 x 4, a joker; 2a to ff is a user with id 42 and nil
    // for the name; the final 00 is an empty bundle.
    const auto bytes = Bytes("3c 02 05 41 2a c0 c3 03 cc c8 ff 00");
    SignalReader r(bytes);
    EXPECT_EQ((DeserializeCard<TestCard>(r)), (TestCard{12, 3}));
    EXPECT_EQ((DeserializeCardBundle<TestCard>(r)), (std::vector<TestCard>{{5, 0}, {1, 4}}));
    const auto user = DeserializeGameUser(r);
    EXPECT_EQ(user.userId(), 42);
    EXPECT_EQ(user.userName(), "");
    // The guest flag (c3) is set, so the display name is made from the id.
    EXPECT_EQ(user.friendlyUserName(), "Guest-42");
    EXPECT_EQ(user.rankScore(), -1);
    EXPECT_TRUE(DeserializeCardBundle<TestCard>(r).empty());
}

// Only the 32 cards of the game and the two jokers pass the reader (codes are rank + 16 x suit).
TEST(SignalReaderTest, CardCodesOutsideTheGameAreRefused) {
    // Runs from one below the first code to 80, the first code of suit 5, so both ends of the
    // range are crossed.
    for (int code = -1; code <= 80; ++code) {
        const int suit = code / 16, rank = code % 16;
        // Four suits with the eight ranks 5 to 12 make the 32 cards, and suit 4 with ranks 0 and 1
        // gives the jokers, codes 64 and 65. For -1 the division yields suit 0 and rank -1, and
        // the check of the sign comes first.
        const bool valid = code >= 0 && (suit <= 3 ? rank >= 5 && rank <= 12 : suit == 4 && rank <= 1);
        SignalWriter w;
        w.Write(static_cast<std::int16_t>(code));
        const auto bytes = w.ToArraySegment();
        SignalReader r(bytes);
        if (valid) EXPECT_EQ((DeserializeCard<TestCard>(r)), (TestCard{rank, suit})) << code;
        else EXPECT_THROW(DeserializeCard<TestCard>(r), Core::MsgPackError) << code;
    }
}

TEST(SharedRecordsTest, StatusesNamesAndTeams) {
    const PlayerStatusCollection statuses({{7, PlayerOnlineStatus::InGame}});
    EXPECT_EQ(statuses.GetPlayerStatus(7), PlayerOnlineStatus::InGame);
    // A user the collection does not list counts as offline; asking for one is not an error.
    EXPECT_EQ(statuses.GetPlayerStatus(8), PlayerOnlineStatus::Offline);
    // For a guest the id decides the display name even when a name is present, so "x" is ignored.
    EXPECT_EQ(GameUser(1234, "x", true, 0, 0, 0).friendlyUserName(), "Guest-1234");
    EXPECT_EQ(GameUser(1234, "Mona", false, 0, 0, 0).friendlyUserName(), "Mona");

    using T = TeamPreference;
    // The order has to match the rows and columns of the table below, since both are reached by
    // the same index.
    const T all[] = {T::None, T::Team1, T::Team2};
    // rows: team; columns: relativeTo
    const T relative[3][3] = {{T::None, T::Team2, T::Team2}, {T::None, T::Team1, T::Team1}, {T::None, T::Team2, T::Team2}};
    // With None to compare to, the result is None. Otherwise Team1 stays Team1, and both None and
    // Team2 give Team2, whichever of the two teams relativeTo is.
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) EXPECT_EQ(TeamPreferenceUtility::GetRelativeTeam(all[a], all[b]), relative[a][b]) << a << "," << b;
    EXPECT_EQ(TeamPreferenceUtility::GetOtherTeam(T::Team1), T::Team2);
    EXPECT_EQ(TeamPreferenceUtility::GetOtherTeam(T::None), T::None);
    // A player without a team has no opponents, and neither do two members of one team.
    EXPECT_FALSE(TeamPreferenceUtility::AreOpponentTeams(T::Team1, T::None));
    EXPECT_FALSE(TeamPreferenceUtility::AreOpponentTeams(T::Team2, T::Team2));
    EXPECT_TRUE(TeamPreferenceUtility::AreOpponentTeams(T::Team1, T::Team2));
}

TEST(SignalIdTest, IdsFollowTheNameHashExceptTheRenamedTwo) {
    // The asserts in SignalIds.h hold every other id to the hash at compile time.
    EXPECT_EQ(SignalNameHash("Authenticate"), 2003524861);
    // The same id appears as d1 0f 7b a7 in the worked example of the signal header.
    EXPECT_EQ(SignalNameHash("SetServerTime"), -787514457);
    EXPECT_EQ(SignalNameHash("AuthenticationTokenExpired"), 1210579564);
    EXPECT_EQ(SignalNameHash("StartMatchmaking"), 1276727578);
    // These two ids differ from the hash of their present names. The fixed numbers below are what
    // goes over the wire, so recomputing them from the names would break the exchange with peers
    // that use them.
    EXPECT_NE(SignalNameHash("NotifyVelmioEvent"), SignalIds::NotifyVelmioEvent);
    EXPECT_NE(SignalNameHash("VelmioEventReceived"), SignalIds::VelmioEventReceived);
    EXPECT_EQ(SignalIds::NotifyVelmioEvent, 2044162177);
    EXPECT_EQ(SignalIds::VelmioEventReceived, -2096761599);
    // Odd length feeds the last unit into both lanes; dropping that step changes the id.
    EXPECT_NE(SignalNameHash("SetServerTime"), SignalNameHash("SetServerTim"));
    EXPECT_EQ(SignalNameHash(""), static_cast<std::int32_t>(5381u + 5381u * 1566083941u));
}

// A map with one operation that stores its argument and one that throws, so a test can tell a
// message that got through from one that was dropped.
class InvocationMapTest : public ::testing::Test {
protected:
    InvocationMapTest() : map("TestScope") {
        map.Register(1, "OnByte", [this](SignalReader& r) { seen.push_back(r.ReadByte()); });
        map.RegisterSignalInvocation(2, {[](SignalReader&) { throw std::runtime_error("handler broke"); }, "", "OnBroken"});
    }
    // Delivers one message whose first value is the signal id and whose rest are the arguments.
    // The bytes are gone once this returns, which suits InvokeSignal because it runs the handler
    // before returning.
    void Deliver(const std::string& hex) {
        const auto bytes = Bytes(hex);
        SignalReader r(bytes);
        map.InvokeSignal(r);
    }
    Core::LogCapture log;
    SignalInvocationMap map;
    std::vector<int> seen;
};

TEST_F(InvocationMapTest, DecodingErrorDropsOneMessageAndTheNextIsProcessed) {
    // The read throws inside the handler before anything is stored, so neither bad message leaves
    // a value in seen.
    Deliver("01 cd 01 2c");  // 300 does not fit the uint8 argument
    Deliver("01 cd");        // truncated argument
    Deliver("01 07");
    EXPECT_EQ(seen, std::vector<int>{7});
    // One error for each of the two bad messages and none for the good one.
    EXPECT_EQ(log.Count(Core::LogLevel::Error), 2u);
    EXPECT_TRUE(log.Contains("[NetworkScopes] Failed to call method TestScope.OnByte"));
}

TEST_F(InvocationMapTest, UnboundAndFailingOperationsAreLogged) {
    // No operation has id 9: the message is logged and dropped without an exception reaching the
    // caller.
    Deliver("09 00");
    EXPECT_TRUE(log.Contains("[NetworkScopes] Failed to call unbound method in TestScope"));
    Deliver("02");
    EXPECT_TRUE(log.Contains("Failed to call method Unknown.OnBroken"));
    EXPECT_TRUE(log.Contains("handler broke"));
    Deliver("a1 41");  // no signal id
    // Delivered last to show that the map still works after an unbound id, a throwing handler and
    // a message without an id.
    Deliver("01 08");
    EXPECT_EQ(seen, std::vector<int>{8});
}

TEST_F(InvocationMapTest, DuplicateIdFailsAndHeldSignalsReplayInOrderFromCopies) {
    try {
        // The refused registration must not replace the first one: the held signals below still
        // reach OnByte and fill seen.
        map.Register(1, "Again", [](SignalReader&) {});
        FAIL() << "duplicate accepted";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Duplicate signal ID '1'.");
    }
    SignalInvocationMap other("Other");
    EXPECT_NO_THROW(other.Register(1, "Same", [](SignalReader&) {}));  // same id in another scope
    for (int v : {3, 4}) {
        // Builds "01 03" and then "01 04": id 1 with the value as its argument.
        auto bytes = Bytes("01 0" + std::to_string(v));
        SignalReader r(bytes);
        map.EnqueueSignal(r);
        // 0xc1 is the one byte MessagePack leaves unused, so a replay that read this buffer and
        // not a copy would fail to decode.
        bytes.assign(bytes.size(), 0xc1);  // the transport's buffer is reused
    }
    // Holding a signal back does not run its handler; that waits for ProcessQueuedSignals.
    EXPECT_TRUE(seen.empty());
    map.ProcessQueuedSignals();
    EXPECT_EQ(seen, (std::vector<int>{3, 4}));
    EXPECT_EQ(map.QueuedCount(), 0u);
}

}  // namespace

namespace {

TEST(FrameworkLogTest, LinesCarryTheirCategory) {
    Core::LogCapture log;
    // With one argument the category is NetworkScopes; with two, the first argument takes its
    // place, as in the next call.
    NSDebug::LogWarning("x");
    NSDebug::LogError("TcpClientAdapter", "y");
    NSDebug::LogNetworkError("10.0.0.1", "ConnectionRefused");
    NSDebug::LogNetworkError("", "HostUnreachable");
    const auto warnings = log.Texts(Core::LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "[NetworkScopes] x");
    EXPECT_EQ(log.Texts(Core::LogLevel::Error), std::vector<std::string>{"[TcpClientAdapter] y"});
    // Network errors are logged as information, so they are absent from the warnings and errors
    // checked above.
    const auto infos = log.Texts(Core::LogLevel::Info);
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_EQ(infos[0], "[NetworkScopes] Network error (ConnectionRefused) encountered for 10.0.0.1");
    EXPECT_EQ(infos[1], "[NetworkScopes] Network error (HostUnreachable) encountered for ");
}

// The member can be read from outside but not set, which is the situation the property is meant
// for.
struct Holder {
    int Value() const { return hidden; }

private:
    friend struct HolderAccess;
    int hidden = 1;
};
// As a friend it may name the private member. The pointer formed here carries that access along,
// so code without it can use the finished property.
struct HolderAccess {
    // The property's type is long while the member is an int, so values are converted in both
    // directions.
    static CompiledProperty<Holder, long> Property() { return CompiledProperty<Holder, long>::FromMember("hidden", &Holder::hidden); }
};

TEST(CompiledPropertyTest, ReadsAndReplacesAMemberThatIsNotSettable) {
    Holder h;
    const auto p = HolderAccess::Property();
    EXPECT_EQ(p.Name(), "hidden");
    EXPECT_EQ(p.Get(h), 1L);
    // Setting changes the object passed in, not the property, which is const here.
    p.Set(h, 42L);
    EXPECT_EQ(h.Value(), 42);
    // The collection's own accessor replaces its map as a whole.
    const auto bytes = Bytes("01 07 00");
    // One entry: user 7 with status 0, which is InMatchmaker.
    SignalReader r(bytes);
    const auto statuses = DeserializePlayerStatusCollection(r);
    EXPECT_EQ(statuses.Statuses().size(), 1u);
    EXPECT_EQ(statuses.GetPlayerStatus(7), PlayerOnlineStatus::InMatchmaker);
}

}  // namespace

namespace {

// A local date-time carries the UTC instant on the wire and the device's wall clock in memory.
TEST(DateTimeTest, LocalValuesConvertWithTheDeviceZone) {
    const char* old = std::getenv("TZ");
    // Copied before setenv, which may invalidate the text that getenv returned.
    const std::string saved = old ? old : "";
    // POSIX zone strings count the hours west of UTC, so the minus sign means east and local time
    // is UTC + 3.
    setenv("TZ", "AST-3", 1);  // three hours east of UTC, no daylight saving
    // Makes the C library take in the changed variable; it is called again after the old zone is
    // put back.
    tzset();
    const auto local = DateTime::LocalFromUtc(Jan2024());
    const auto utc = DateTime::FromUtc(Jan2024());
    // In memory the local value is ahead by the zone's offset, 3 x 3600 seconds in ticks.
    EXPECT_EQ(local.ticks - utc.ticks, 3LL * 3600 * DateTime::TicksPerSecond);
    // The same bytes as in the table of golden cases, which runs in whatever zone the machine has:
    // the offset is taken out before writing.
    EXPECT_EQ(Written([&](SignalWriter& w) { w.Write(local); }), "d3 88 dc 0a 5c 99 00 c0 00");
    // Reading back adds the offset again, so it has to happen before the old zone is restored.
    const auto back = DateTime::FromBinary(local.ToBinary());
    EXPECT_EQ(back, local);
    EXPECT_EQ(back.ToUtcTime(), Jan2024());
    // The zone belongs to the whole process and would carry over into later tests. The checks
    // above are EXPECTs, so a failed one does not return early and skip this. A variable that was
    // not set before is removed, not set to an empty text.
    if (old) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

}  // namespace
