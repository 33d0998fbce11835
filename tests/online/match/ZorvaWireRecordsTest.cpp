// Byte-exact forms of the Zorva records inside match signals, and their refusal of malformed input.
#include <gtest/gtest.h>

#include "../TestSupport.h"
#include "online/match/ZorvaWireRecords.h"

using namespace Multiplayer::Shared;
using namespace Game::Zorva;
using Game::Common::Card;
using Game::Common::CardRank;
using Game::Common::CardSuit;
using OnlineTest::Bytes;
using OnlineTest::Hex;

namespace {

// Pins the wire form of options, projects, round summaries and revert snapshots by encoding them
// with a SignalWriter and decoding them with a SignalReader. Write turns an encoding into hex text
// for comparison with literal bytes, while RoundTrip keeps the raw bytes so that a test can feed
// them to Read or alter them first. Read also demands that the decoder stops exactly at the end of
// the record. The last test bypasses Read, because there the decoder has to throw.
template <class F>
std::string Write(F&& write) {
    SignalWriter w(64);
    write(w);
    return Hex(w.Data());
}

// The end check catches a decoder that consumes too few bytes even when the value looks right. It
// is an EXPECT, so the value is still returned and the caller's own comparisons run too.
template <class F>
auto Read(const std::vector<std::uint8_t>& bytes, F&& read) {
    SignalReader r(bytes);
    auto value = read(r);
    EXPECT_TRUE(r.AtEnd()) << "bytes left after the record";
    return value;
}

// Does the writing half only; the caller passes the result to Read.
template <class F>
auto RoundTrip(F&& write) {
    SignalWriter w(256);
    write(w);
    return w.ToArraySegment();
}

// Everything but the trump is fixed, so two summaries made here differ on the wire only through
// the suit.
ZorvaRoundSummary Summary(std::optional<CardSuit> trump) {
    return ZorvaRoundSummary(2, ZorvaBidType::Hokum, trump, ZorvaDoublingType::Double, 1, 1, {60, 102}, {20, 0},
                             std::vector<std::int32_t>{20}, std::nullopt, {6, 10}, {8, 12}, {16, 24}, 1, 1, false);
}

}  // namespace

TEST(ZorvaWireRecords, DefaultOptionsHaveTheirSevenBytesAndReadBackWithoutTimers) {
    const ZorvaOptions o;
    // Integers up to 127 take one byte and larger ones up to 255 a cc prefix, so cc 98 is the
    // single value 152. c2 and c3 are false and true.
    EXPECT_EQ(Write([&](SignalWriter& w) { SerializeZorvaOptions(w, o); }), "cc 98 01 c2 01 c2 c2");
    const auto back = Read(Bytes("cc 98 01 c2 01 c2 c2"), [](SignalReader& r) { return DeserializeZorvaOptions(r); });
    EXPECT_EQ(back, o);
    EXPECT_FALSE(back.playTimers.has_value());
}

TEST(ZorvaWireRecords, TimerBlockForms) {
    struct Case {
        const char* name;
        std::optional<ZorvaVenuePlayTimers> timers;
        std::string bytes;
        // Needed apart from timers: a block with nothing set is written as the same lone c2 as a
        // missing one, so it reads back as nullopt and would not equal its input.
        bool readsBackNull;
    };
    ZorvaVenuePlayTimers empty;
    ZorvaVenuePlayTimers project;
    project.projectDisplayTimer = 2.5f;
    ZorvaVenuePlayTimers grace;
    grace.kickAfterSecondsOfIdle = 30.f;
    grace.timeoutGracePeriodAmount = 3;
    // False flags for the fields written ahead of the idle kick timer. An unset field costs one
    // c2; a set one is c3 followed by its value, so 2.5 becomes c3 ca 40 20 00 00 and the grace
    // amount of 3 becomes c3 03.
    const std::string fourteenAbsent = "c2 c2 c2 c2 c2 c2 c2 c2 c2 c2 c2 c2 c2";
    const std::vector<Case> cases = {
        {"absent", std::nullopt, "c2", true},
        {"nothing set", empty, "c2", true},
        {"only the project timer, written last", project, "c3 " + fourteenAbsent + " c2 c2 c3 ca 40 20 00 00", false},
        {"grace amount as int32 after the kick timer", grace, "c3 " + fourteenAbsent + " c3 ca 41 f0 00 00 c3 03 c2", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Write([&](SignalWriter& w) { ZorvaOptionsSerializer::SerializePlayTimers(w, c.timers); }), c.bytes);
        const auto back = Read(Bytes(c.bytes), [](SignalReader& r) { return ZorvaOptionsSerializer::DeserializePlayTimers(r); });
        if (c.readsBackNull) EXPECT_FALSE(back.has_value());
        else EXPECT_EQ(back, c.timers);
    }
}

TEST(ZorvaWireRecords, WinningScoreTravelsAsOneByte) {
    ZorvaOptions o;
    o.winningScore = 300;  // cut to its low byte, as the peers expect
    const auto bytes = RoundTrip([&](SignalWriter& w) { SerializeZorvaOptions(w, o); });
    // 300 is 0x12c, so only 0x2c, which is 44, arrives.
    EXPECT_EQ(Read(bytes, [](SignalReader& r) { return DeserializeZorvaOptions(r); }).winningScore, 300 - 256);
}

TEST(ZorvaWireRecords, ProjectAndMissingProject) {
    const ZorvaProject sira(ProjectType::Sira, {Card(CardRank::Num7, CardSuit::Spades), Card(CardRank::Num8, CardSuit::Spades),
                                                Card(CardRank::Num9, CardSuit::Spades)});
    // Type, card count, then one code per card: 01 for Sira, 03 cards, and 15 16 17 for the seven,
    // eight and nine of spades. A null project keeps the first two fields, both zero.
    EXPECT_EQ(Write([&](SignalWriter& w) { SerializeZorvaProject(w, &sira); }), "01 03 15 16 17");
    EXPECT_EQ(Write([&](SignalWriter& w) { SerializeZorvaProject(w, nullptr); }), "00 00");
    EXPECT_EQ(Read(Bytes("01 03 15 16 17"), [](SignalReader& r) { return DeserializeZorvaProject(r); }), sira);
}

TEST(ZorvaWireRecords, RoundSummaryTrumpBytesAndAbsentParts) {
    const auto noTrump = Summary(std::nullopt);
    // Hex text takes three characters per byte less the last space, so 14 characters are five
    // bytes. The suit byte is written even when the has-value byte before it is 00, and then holds
    // 255.
    const std::string head = Write([&](SignalWriter& w) { SerializeZorvaRoundSummary(w, noTrump); }).substr(0, 14);
    EXPECT_EQ(head, "02 01 00 cc ff") << "255 takes its uint8 form";
    const auto spades = Summary(CardSuit::Spades);
    EXPECT_EQ(Write([&](SignalWriter& w) { SerializeZorvaRoundSummary(w, spades); }).substr(0, 11), "02 01 01 01");
    for (const auto& s : {noTrump, spades}) {
        const auto back = Read(RoundTrip([&](SignalWriter& w) { SerializeZorvaRoundSummary(w, s); }),
                               [](SignalReader& r) { return DeserializeZorvaRoundSummary(r); });
        EXPECT_EQ(back, s);
        EXPECT_TRUE(back.projectRawPartsTeam1.empty());
    }
    // A has-value byte other than 1 leaves the suit unset, whatever the value byte says.
    auto bytes = RoundTrip([&](SignalWriter& w) { SerializeZorvaRoundSummary(w, spades); });
    // Index 2 is the has-value byte, since the two values before it take one byte each (02 01).
    // The suit byte after it still says spades, so only the flag can make the suit unset.
    bytes[2] = 2;
    EXPECT_FALSE(Read(bytes, [](SignalReader& r) { return DeserializeZorvaRoundSummary(r); }).trumpSuit.has_value());
}

TEST(ZorvaWireRecords, SnapshotCarriesOnlyTheTargetSeatsCards) {
    ZorvaPlayerHandler seats;
    for (int s = 0; s < 4; ++s) {
        std::vector<Card> hand;
        // Hands of 3, 4, 5 and 6 cards, each in a suit of its own, make a mix-up between seats
        // visible.
        for (int i = 0; i < 3 + s; ++i) hand.emplace_back(static_cast<CardRank>(5 + i), static_cast<CardSuit>(s));
        seats[s].SetCardsInHand(hand);
    }
    seats[1].projects.push_back(ZorvaProject(ProjectType::Sira, {seats[1].cards[0], seats[1].cards[1], seats[1].cards[2]}));
    ZorvaRevertData d;
    // Only the address is stored, so seats has to outlive each serialization of d.
    d.players = &seats;
    d.targetPlayerIndex = 2;
    d.state = ZorvaGameState::Playing;
    d.completedTrickCount = 3;
    d.dealerIndex = 3;
    d.activePlayerIndex = 0;
    d.bidTrackerState = ZorvaBidTrackerState(false, false, false, -1, ZorvaBidType::Pass, {}, 0, 1, ZorvaBidType::San,
                                             {0, 1}, {ZorvaBidType::Pass, ZorvaBidType::San}, {});
    d.hasTrumpSuit = false;
    d.trumpSuit = -1;
    d.teamTotalScores = {26, 10};
    d.teamRoundScores = {{26, 10}};
    d.roundSummaries = {Summary(std::nullopt)};

    const auto bytes = RoundTrip([&](SignalWriter& w) { SerializeZorvaRevertData(w, d); });
    // options (7 bytes), target 02, state 07, tricks 03, then seat 0: no projects and a count of 3.
    EXPECT_EQ(Hex(bytes).substr(0, 41), "cc 98 01 c2 01 c2 c2 02 07 03 00 03 01 01");
    const auto back = Read(bytes, [](SignalReader& r) { return DeserializeZorvaRevertData(r); });
    ASSERT_TRUE(back.players);
    // The record points at the handler that back.players owns, so back.data is usable only while
    // that owner lives.
    EXPECT_EQ(back.data.players, back.players.get());
    EXPECT_EQ((*back.players)[2].CardsActuallyInHand(), seats[2].CardsActuallyInHand());
    // Just the number of cards is compared here, as the identities are not sent for seats other
    // than the target.
    for (int s : {0, 1, 3}) EXPECT_EQ((*back.players)[s].cards.size(), static_cast<std::size_t>(3 + s)) << s;
    // Projects do travel for a seat that is not the target, cards included.
    EXPECT_EQ((*back.players)[1].projects, seats[1].projects);
    EXPECT_FALSE(back.data.hasTrick);
    EXPECT_FALSE(back.data.hasPreviousTrick);
    // The tracker was built without these flags, yet one false per bid comes back for the two
    // bids.
    EXPECT_EQ(back.data.bidTrackerState.bidRoundIsFirst, (std::vector<bool>{false, false}));
    EXPECT_EQ(back.data.bidTrackerState.bidTypes, d.bidTrackerState.bidTypes);
    EXPECT_EQ(back.data.teamTotalScores, d.teamTotalScores);
    EXPECT_EQ(back.data.teamRoundScores, d.teamRoundScores);
    EXPECT_EQ(back.data.roundSummaries, d.roundSummaries);
    EXPECT_EQ(back.data.dealerIndex, 3);

    // With a trick on the table: the trick form follows its flag.
    d.hasTrick = true;
    d.trickState = ZorvaTrickState({seats[0].cards[0]}, {0}, true, false);
    const auto withTrick = RoundTrip([&](SignalWriter& w) { SerializeZorvaRevertData(w, d); });
    const auto back2 = Read(withTrick, [](SignalReader& r) { return DeserializeZorvaRevertData(r); });
    EXPECT_TRUE(back2.data.hasTrick);
    EXPECT_EQ(back2.data.trickState, d.trickState);
}

TEST(ZorvaWireRecords, MalformedInputIsADecodingError) {
    struct Case {
        const char* name;
        std::string bytes;
        std::function<void(SignalReader&)> read;
    };
    auto options = [](SignalReader& r) { DeserializeZorvaOptions(r); };
    auto project = [](SignalReader& r) { DeserializeZorvaProject(r); };
    auto trick = [](SignalReader& r) { ZorvaRevertDataSerializer::ReadTrickState(r); };
    // Rows that test a bad value are otherwise well formed up to it: the options with style 9 have
    // all seven bytes, so length is not what fails. In the last row target, state and tricks are
    // 0, seat 0 has no projects and no cards, seat 1 has no projects, and 09 is seat 1's card
    // count.
    const std::vector<Case> cases = {
        {"truncated options", "cc 98 01 c2", options},
        {"doubling style 9", "cc 98 09 c2 01 c2 c2", options},
        {"declaration type 6", "06 00", project},
        {"card code naming no card", "01 01 0d", project},
        {"more cards announced than sent", "01 05 15 16", project},
        {"integer where a bool belongs", "01 00 00", trick},
        {"target seat 4", "cc 98 01 c2 01 c2 c2 04 00 00", [](SignalReader& r) { DeserializeZorvaRevertData(r); }},
        {"nine cards in another seat's hand", "cc 98 01 c2 01 c2 c2 00 00 00 00 00 00 09",
         [](SignalReader& r) { DeserializeZorvaRevertData(r); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bytes = Bytes(c.bytes);
        SignalReader r(bytes);
        // Only the decoding stands inside the check, so a mistake in the hex text cannot pass as
        // the expected error. An exception of an unrelated type fails the row as well.
        EXPECT_THROW(c.read(r), Core::MsgPackError);
    }
}
