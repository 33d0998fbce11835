/*
 * Turns the Zorva records into runs of values on a SignalWriter and rebuilds them from a
 * SignalReader. Writer and reader come in pairs that must name the same fields in the same order
 * and widths, because nothing on the wire marks where a field begins. Small fields are cut to a
 * byte or a short on the way out, while counts that do not fit throw instead. On the way in,
 * counts are tested before their entries are read. The snapshot pair sits on top and calls the
 * option, declaration, bid, doubling, trick and summary pairs in turn, so a change to one of those
 * also changes the snapshot.
 */
#include "online/match/ZorvaWireRecords.h"

#include <stdexcept>
#include <string>

#include "online/shared/CardSerializer.h"

namespace Multiplayer::Shared {

using namespace Game::Zorva;
using Game::Common::Card;
using Game::Common::CardSuit;

namespace {

constexpr int SeatCount = 4;
// Bounds the target seat's real hand as well as the bare card counts sent for the other seats, so
// a reader never builds more than eight cards for a seat.
constexpr int MaxHandCards = 8;
constexpr int MaxTricksPerHand = 8;

// Enumerations travel as their low byte; the reader accepts only the members.
template <class E>
void WriteEnumByte(SignalWriter& w, E value) {
    // No range test is made here: a value outside the enumeration is masked and sent, and it is
    // the reader's bounds that refuse it.
    w.Write(static_cast<std::uint8_t>(static_cast<std::int64_t>(value) & 0xFF));
}
// The bounds are inclusive and given at each call, so a new enumeration member needs its new limit
// in each call that reads that type. The bid type, for one, is read in three places.
template <class E>
E ReadEnumByte(SignalReader& r, int min, int max, const char* what) {
    return static_cast<E>(r.ReadIntInRange(min, max, what));
}

// Keeps only the low eight bits: 300 goes out as 44 and -1 as 255. Fields that may be negative and
// must come back so use LowShort.
std::uint8_t LowByte(int value) { return static_cast<std::uint8_t>(value & 0xFF); }
// Goes through the unsigned type so that the sign survives: -1 masks to 65535 and turns back into
// -1, which ReadInt16 returns. Values from -32768 to 32767 come back unchanged.
std::int16_t LowShort(int value) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF)); }

void WriteCard(SignalWriter& w, const Card& c) { CardSerializer::Serialize(w, c); }
Card ReadCard(SignalReader& r) { return CardSerializer::Deserialize<Card>(r); }

// Throws instead of cutting the count, because 256 entries would be announced as 0 and the reader
// would take the first entry for the next field.
std::uint8_t CountByte(std::size_t n, const char* what) {
    if (n > 255) throw std::invalid_argument(std::string(what) + " holds more than 255 entries");
    return static_cast<std::uint8_t>(n);
}
std::uint16_t CountShort(std::size_t n, const char* what) {
    if (n > 65535) throw std::invalid_argument(std::string(what) + " holds more than 65535 entries");
    return static_cast<std::uint16_t>(n);
}

// Accepts 0 to 3. Used where the seat is not tested later by the match client: the target seat and
// the Ghablek seats.
int ReadSeat(SignalReader& r, const char* what) { return static_cast<int>(r.ReadIntInRange(0, SeatCount - 1, what)); }

}  // namespace

// ---------------------------------------------------------------- options

void ZorvaOptionsSerializer::Serialize(SignalWriter& w, const ZorvaOptions& o) {
    // One byte on the wire, so only scores from 0 to 255 come back as they were.
    w.Write(LowByte(o.winningScore));
    WriteEnumByte(w, o.doublingStyle);
    SerializePlayTimers(w, o.playTimers);
    WriteEnumByte(w, o.ghablekMode);
    w.Write(o.autoSkipComputerDoubling);
    w.Write(o.autoIkka);
}

void ZorvaOptionsSerializer::SerializePlayTimers(SignalWriter& w, const std::optional<ZorvaVenuePlayTimers>& timers) {
    // Timers that are present but override nothing are sent exactly like missing ones, as a single
    // false, so the reader gives back an empty optional for both.
    if (!timers || !timers->HasAnyOverride()) {
        w.Write(false);
        return;
    }
    const ZorvaVenuePlayTimers& t = *timers;
    w.Write(true);
    // This list is the wire order of the fourteen leading float timers, and DeserializePlayTimers
    // repeats it. As they all share one form, swapping two names in just one of the lists would
    // still decode, with the two delays exchanged. The integer grace period comes after them, then
    // the last float.
    for (const auto* v : {&t.delayAfterDealingPhase1, &t.delayAfterDealingPhase2, &t.delayAIBid, &t.delayAIPlay,
                          &t.delayEndTrick, &t.postRoundDelay, &t.capotDisplayTimer, &t.delayQuickRestartHand,
                          &t.postGameOverDelay, &t.autoBidTimer, &t.autoPlayTimer, &t.ikkaTimer, &t.autoMiscActTimer,
                          &t.kickAfterSecondsOfIdle})
        WriteNullableFloat(w, *v);
    WriteNullableInt(w, t.timeoutGracePeriodAmount);
    WriteNullableFloat(w, t.projectDisplayTimer);
}

// An absent value costs only its false flag; a present one is the flag and then the number. This
// keeps a timer set to 0 apart from one that is not set.
void ZorvaOptionsSerializer::WriteNullableFloat(SignalWriter& w, const std::optional<float>& v) {
    w.Write(v.has_value());
    if (v) w.Write(*v);
}

void ZorvaOptionsSerializer::WriteNullableInt(SignalWriter& w, const std::optional<std::int32_t>& v) {
    w.Write(v.has_value());
    if (v) w.Write(*v);
}

ZorvaOptions ZorvaOptionsSerializer::Deserialize(SignalReader& r) {
    ZorvaOptions o;
    o.winningScore = r.ReadByte();
    o.doublingStyle = ReadEnumByte<ZorvaOptions::DoublingStyle>(r, 0, 1, "doubling style");
    o.playTimers = DeserializePlayTimers(r);
    o.ghablekMode = ReadEnumByte<GhablekMode>(r, 0, 1, "Ghablek mode");
    o.autoSkipComputerDoubling = r.ReadBoolean();
    o.autoIkka = r.ReadBoolean();
    return o;
}

std::optional<ZorvaVenuePlayTimers> ZorvaOptionsSerializer::DeserializePlayTimers(SignalReader& r) {
    // A false flag ends the timer block, so nothing more may be read here; the next value already
    // belongs to the Ghablek mode.
    if (!r.ReadBoolean()) return std::nullopt;
    ZorvaVenuePlayTimers t;
    for (auto* v : {&t.delayAfterDealingPhase1, &t.delayAfterDealingPhase2, &t.delayAIBid, &t.delayAIPlay,
                    &t.delayEndTrick, &t.postRoundDelay, &t.capotDisplayTimer, &t.delayQuickRestartHand,
                    &t.postGameOverDelay, &t.autoBidTimer, &t.autoPlayTimer, &t.ikkaTimer, &t.autoMiscActTimer,
                    &t.kickAfterSecondsOfIdle})
        *v = ReadNullableFloat(r);
    t.timeoutGracePeriodAmount = ReadNullableInt(r);
    t.projectDisplayTimer = ReadNullableFloat(r);
    return t;
}

std::optional<float> ZorvaOptionsSerializer::ReadNullableFloat(SignalReader& r) {
    if (!r.ReadBoolean()) return std::nullopt;
    return r.ReadFloat();
}

std::optional<std::int32_t> ZorvaOptionsSerializer::ReadNullableInt(SignalReader& r) {
    if (!r.ReadBoolean()) return std::nullopt;
    return r.ReadInt32();
}

// ---------------------------------------------------------------- declarations and scores

void ZorvaProjectSerializer::WriteZorvaProject(SignalWriter& w, const ZorvaProject* project) {
    if (!project) {
        // These two values are the same as those of a real declaration of type None without cards,
        // so the reader returns such an object and cannot tell that the pointer was null.
        WriteEnumByte(w, ProjectType::None);
        w.Write(std::uint8_t{0});
        return;
    }
    WriteEnumByte(w, project->type);
    w.Write(CountByte(project->cards.size(), "a declaration"));
    for (const Card& c : project->cards) WriteCard(w, c);
}

ZorvaProject ZorvaProjectSerializer::ReadZorvaProject(SignalReader& r) {
    const auto type = ReadEnumByte<ProjectType>(r, 0, 5, "declaration type");
    const int n = r.ReadByte();
    // The count is tested against the bytes left before it is used to reserve memory. The second
    // argument is the least an entry can take, here one for a card.
    r.CheckCount(n, 1);
    std::vector<Card> cards;
    cards.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) cards.push_back(ReadCard(r));
    return ZorvaProject(type, std::move(cards));
}

void ZorvaTeamScoresSerializer::Serialize(SignalWriter& w, const ZorvaTeamScores& s) {
    w.Write(s.team0);
    w.Write(s.team1);
}

ZorvaTeamScores ZorvaTeamScoresSerializer::Deserialize(SignalReader& r) {
    // The two reads are separate statements to fix their order. As constructor arguments they
    // could be evaluated in either order, which might exchange the teams' scores.
    const std::int32_t t0 = r.ReadInt32();
    const std::int32_t t1 = r.ReadInt32();
    return ZorvaTeamScores(t0, t1);
}

// ---------------------------------------------------------------- hand summary

void ZorvaRoundSummarySerializer::Serialize(SignalWriter& w, const ZorvaRoundSummary& s) {
    w.Write(s.roundIndex);
    WriteEnumByte(w, s.bidType);
    // Presence goes out as the number 1 or 0, not as a boolean, and the suit byte follows in both
    // cases, with 255 standing for no trump. The reader must match this with two byte reads; the
    // snapshot's own trump flag is a boolean instead.
    w.Write(std::uint8_t{s.trumpSuit ? std::uint8_t{1} : std::uint8_t{0}});
    w.Write(s.trumpSuit ? LowByte(static_cast<int>(*s.trumpSuit)) : std::uint8_t{255});
    WriteEnumByte(w, s.doublingType);
    w.Write(s.callerSeatingIndex);
    w.Write(s.callerTeamIndex);
    ZorvaTeamScoresSerializer::Serialize(w, s.trickScores);
    ZorvaTeamScoresSerializer::Serialize(w, s.projectScores);
    // The two part lists are the only fields of a summary that vary in length: a count byte, then
    // that many 32-bit numbers. An empty list is just the count 0.
    WriteIntParts(w, s.projectRawPartsTeam0);
    WriteIntParts(w, s.projectRawPartsTeam1);
    ZorvaTeamScoresSerializer::Serialize(w, s.groundScores);
    ZorvaTeamScoresSerializer::Serialize(w, s.sumRoundScores);
    ZorvaTeamScoresSerializer::Serialize(w, s.totalRoundScores);
    w.Write(s.lastTrickWinnerTeamIndex);
    w.Write(s.winnerTeamIndex);
    w.Write(s.isCapot);
}

void ZorvaRoundSummarySerializer::WriteIntParts(SignalWriter& w, const std::vector<std::int32_t>& parts) {
    w.Write(CountByte(parts.size(), "raw declaration parts"));
    for (std::int32_t v : parts) w.Write(v);
}

ZorvaRoundSummary ZorvaRoundSummarySerializer::Deserialize(SignalReader& r) {
    ZorvaRoundSummary s;
    s.roundIndex = r.ReadInt32();
    s.bidType = ReadEnumByte<ZorvaBidType>(r, 0, 3, "bid type");
    // Only the value 1 means that there is a trump suit.
    const bool hasTrump = r.ReadByte() == 1;
    // Read even without a trump, so that the next read starts at the doubling type. The range test
    // applies only when a trump is present, which lets the 255 filler through.
    const std::uint8_t suit = r.ReadByte();
    if (hasTrump) {
        if (suit > static_cast<int>(CardSuit::Jokers)) r.Fail("trump suit " + std::to_string(suit) + " names no suit");
        s.trumpSuit = static_cast<CardSuit>(suit);
    }
    // The lowest accepted value is 1, so a record needs a real doubling type before it is written;
    // a zero is refused.
    s.doublingType = ReadEnumByte<ZorvaDoublingType>(r, 1, 5, "doubling type");
    s.callerSeatingIndex = r.ReadInt32();
    s.callerTeamIndex = r.ReadInt32();
    s.trickScores = ZorvaTeamScoresSerializer::Deserialize(r);
    s.projectScores = ZorvaTeamScoresSerializer::Deserialize(r);
    s.projectRawPartsTeam0 = ReadIntParts(r);
    s.projectRawPartsTeam1 = ReadIntParts(r);
    s.groundScores = ZorvaTeamScoresSerializer::Deserialize(r);
    s.sumRoundScores = ZorvaTeamScoresSerializer::Deserialize(r);
    s.totalRoundScores = ZorvaTeamScoresSerializer::Deserialize(r);
    s.lastTrickWinnerTeamIndex = r.ReadInt32();
    s.winnerTeamIndex = r.ReadInt32();
    s.isCapot = r.ReadBoolean();
    return s;
}

std::vector<std::int32_t> ZorvaRoundSummarySerializer::ReadIntParts(SignalReader& r) {
    const int n = r.ReadByte();
    // The count is at most 255 as it comes from one byte, and each part takes at least one byte on
    // the wire.
    r.CheckCount(n, 1);
    std::vector<std::int32_t> parts;
    parts.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) parts.push_back(r.ReadInt32());
    return parts;
}

// ---------------------------------------------------------------- snapshot states

void ZorvaRevertDataSerializer::WriteBidTrackerState(SignalWriter& w, const ZorvaBidTrackerState& s) {
    // The log is written by walking the bidders, so each one needs a bid type at the same
    // position. Surplus bid types are not sent: three bidders with four types give three entries.
    if (s.bidTypes.size() < s.bidPlayerIndexes.size()) throw std::invalid_argument("the bid log has fewer bid types than bidders");
    w.Write(s.isFirstRound);
    w.Write(s.isAwaitingHokumConfirmation);
    w.Write(s.isGhablekWindowOpen);
    // Sent as a signed short so that a negative index survives, unlike the seats in the lists
    // below, which are single unsigned bytes.
    w.Write(LowShort(s.provisionalBidderSeatIndex));
    WriteEnumByte(w, s.provisionalBidType);
    w.Write(CountShort(s.ghablekEligibleSeatIndexes.size(), "the Ghablek seats"));
    for (int seat : s.ghablekEligibleSeatIndexes) w.Write(LowByte(seat));
    // Unsigned on both sides, so the cursor comes back unchanged only from 0 to 65535.
    w.Write(static_cast<std::uint16_t>(s.ghablekResponderCursor & 0xFFFF));
    w.Write(LowShort(s.currentWinningBidderIndex));
    WriteEnumByte(w, s.currentWinningBid);
    w.Write(CountShort(s.bidPlayerIndexes.size(), "the bid log"));
    for (std::size_t i = 0; i < s.bidPlayerIndexes.size(); ++i) {
        w.Write(LowByte(s.bidPlayerIndexes[i]));
        WriteEnumByte(w, s.bidTypes[i]);
        // The first-round flags may be fewer than the bids, and missing ones go out as false. With
        // two bids and one flag, the second entry gets false. After reading, the three lists are
        // therefore equally long.
        w.Write(i < s.bidRoundIsFirst.size() ? static_cast<bool>(s.bidRoundIsFirst[i]) : false);
    }
}

ZorvaBidTrackerState ZorvaRevertDataSerializer::ReadBidTrackerState(SignalReader& r) {
    ZorvaBidTrackerState s;
    s.isFirstRound = r.ReadBoolean();
    s.isAwaitingHokumConfirmation = r.ReadBoolean();
    s.isGhablekWindowOpen = r.ReadBoolean();
    s.provisionalBidderSeatIndex = r.ReadInt16();
    s.provisionalBidType = ReadEnumByte<ZorvaBidType>(r, 0, 3, "bid type");
    const int eligible = r.ReadUInt16();
    r.CheckCount(eligible, 1);
    s.ghablekEligibleSeatIndexes.reserve(static_cast<std::size_t>(eligible));
    for (int i = 0; i < eligible; ++i) s.ghablekEligibleSeatIndexes.push_back(ReadSeat(r, "Ghablek seat"));
    s.ghablekResponderCursor = r.ReadUInt16();
    s.currentWinningBidderIndex = r.ReadInt16();
    s.currentWinningBid = ReadEnumByte<ZorvaBidType>(r, 0, 3, "bid type");
    const int bids = r.ReadUInt16();
    // A bid is three values: seat, bid type and first-round flag. Each takes at least one byte, so
    // a count of 4 with 10 bytes left cannot be met, since it needs 12.
    r.CheckCount(bids, 3);
    for (int i = 0; i < bids; ++i) {
        s.bidPlayerIndexes.push_back(r.ReadByte());
        s.bidTypes.push_back(ReadEnumByte<ZorvaBidType>(r, 0, 3, "bid type"));
        s.bidRoundIsFirst.push_back(r.ReadBoolean());
    }
    return s;
}

// The waiting seats are written in list order and read back in that order. The two single indexes
// are signed shorts and may be negative; the waiting seats are unsigned bytes.
void ZorvaRevertDataSerializer::WriteDoublingState(SignalWriter& w, const ZorvaDoublingState& s) {
    w.Write(LowShort(s.originalDoublerIndex));
    w.Write(LowShort(s.currentDoublingPlayerIndex));
    w.Write(CountByte(s.waitingDoublePlayerIndexes.size(), "the waiting doublers"));
    for (int seat : s.waitingDoublePlayerIndexes) w.Write(LowByte(seat));
}

ZorvaDoublingState ZorvaRevertDataSerializer::ReadDoublingState(SignalReader& r) {
    ZorvaDoublingState s;
    s.originalDoublerIndex = r.ReadInt16();
    s.currentDoublingPlayerIndex = r.ReadInt16();
    const int n = r.ReadByte();
    r.CheckCount(n, 1);
    for (int i = 0; i < n; ++i) s.waitingDoublePlayerIndexes.push_back(r.ReadByte());
    return s;
}

void ZorvaRevertDataSerializer::WriteTrickState(SignalWriter& w, const ZorvaTrickState& s) {
    // Each card is sent with the seat at the same position, so every card needs one. Seats beyond
    // the last card are left out, and the reader returns two lists of equal length.
    if (s.playerIndexes.size() < s.cards.size()) throw std::invalid_argument("a trick has fewer seats than cards");
    w.Write(s.isFirstCardIkka);
    w.Write(s.isSilentIkka);
    w.Write(CountByte(s.cards.size(), "a trick"));
    for (std::size_t i = 0; i < s.cards.size(); ++i) {
        WriteCard(w, s.cards[i]);
        w.Write(LowByte(s.playerIndexes[i]));
    }
}

ZorvaTrickState ZorvaRevertDataSerializer::ReadTrickState(SignalReader& r) {
    ZorvaTrickState s;
    s.isFirstCardIkka = r.ReadBoolean();
    s.isSilentIkka = r.ReadBoolean();
    const int n = r.ReadByte();
    // Two is the least a played card can take: one for the card and one for its seat.
    r.CheckCount(n, 2);
    s.cards.reserve(static_cast<std::size_t>(n));
    s.playerIndexes.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        s.cards.push_back(ReadCard(r));
        s.playerIndexes.push_back(r.ReadByte());
    }
    return s;
}

// ---------------------------------------------------------------- snapshot

void ZorvaRevertDataSerializer::WriteZorvaRevertData(SignalWriter& w, const ZorvaRevertData& d) {
    // Tested before anything is written. The length checks in the nested writers come later, so if
    // one of them throws, the writer already holds part of a snapshot and must not be sent.
    if (!d.players) throw std::invalid_argument("a snapshot needs its seats");
    ZorvaOptionsSerializer::Serialize(w, d.options);
    // Must go out before the seats, because the reader uses it to choose which of the two hand
    // forms to expect for each seat.
    w.Write(LowByte(d.targetPlayerIndex));
    WriteEnumByte(w, d.state);
    w.Write(LowByte(d.completedTrickCount));
    // The number of seats is not sent; both sides rely on the seat handler's own Count.
    for (int seat = 0; seat < d.players->Count(); ++seat) {
        const ZorvaPlayer& p = (*d.players)[seat];
        w.Write(CountByte(p.projects.size(), "a seat's declarations"));
        for (const ZorvaProject& project : p.projects) ZorvaProjectSerializer::WriteZorvaProject(w, &project);
        // Only the target seat gets its hand as cards, the others just a card count. With target
        // 2, seats 0, 1 and 3 each send a number. Sending the bundle for another seat would both
        // reveal that hand to the receiver and put the reader out of step.
        if (seat == d.targetPlayerIndex) CardBundleSerializer::Serialize(w, p.CardsActuallyInHand());
        else w.Write(static_cast<std::uint16_t>(p.GetActualCardCount()));
    }
    w.Write(LowShort(d.dealerIndex));
    w.Write(LowShort(d.activePlayerIndex));
    w.Write(d.publicCard.has_value());
    if (d.publicCard) WriteCard(w, *d.publicCard);
    WriteBidTrackerState(w, d.bidTrackerState);
    w.Write(d.hasTrumpSuit);
    // Written whether or not there is a trump; the flag before it says if the value counts.
    w.Write(LowByte(d.trumpSuit));
    WriteEnumByte(w, d.doublingType);
    w.Write(LowShort(d.lastDoublingPlayerIndex));
    WriteDoublingState(w, d.doublingState);
    // Each trick is preceded by its own flag, and an absent trick sends nothing more, so its state
    // in the record is not looked at.
    w.Write(d.hasTrick);
    if (d.hasTrick) WriteTrickState(w, d.trickState);
    w.Write(d.hasPreviousTrick);
    if (d.hasPreviousTrick) WriteTrickState(w, d.previousTrickState);
    w.Write(d.teamTotalScores[0]);
    w.Write(d.teamTotalScores[1]);
    w.Write(CountShort(d.teamRoundScores.size(), "the hand scores"));
    for (const auto& pair : d.teamRoundScores) {
        w.Write(pair[0]);
        w.Write(pair[1]);
    }
    w.Write(CountShort(d.roundSummaries.size(), "the hand summaries"));
    for (const ZorvaRoundSummary& s : d.roundSummaries) ZorvaRoundSummarySerializer::Serialize(w, s);
}

ZorvaRevertSnapshot ZorvaRevertDataSerializer::ReadZorvaRevertData(SignalReader& r) {
    ZorvaRevertSnapshot out;
    ZorvaRevertData& d = out.data;
    d.options = ZorvaOptionsSerializer::Deserialize(r);
    d.targetPlayerIndex = ReadSeat(r, "target seat");
    d.state = ReadEnumByte<ZorvaGameState>(r, 0, 11, "game state");
    d.completedTrickCount = static_cast<int>(r.ReadIntInRange(0, MaxTricksPerHand, "completed trick count"));

    // The record holds only a plain pointer to its seats, so the reader creates the handler and
    // keeps ownership in the returned snapshot.
    out.players = std::make_unique<ZorvaPlayerHandler>();
    for (int seat = 0; seat < out.players->Count(); ++seat) {
        ZorvaPlayer& p = (*out.players)[seat];
        const int projects = r.ReadByte();
        // A declaration takes at least two values, its type and its card count, even when it has
        // no cards.
        r.CheckCount(projects, 2);
        // Leaves the seat with exactly the declarations that were read, whatever a new player
        // starts with.
        p.projects.clear();
        for (int i = 0; i < projects; ++i) p.projects.push_back(ZorvaProjectSerializer::ReadZorvaProject(r));
        // The same choice as in the writer, made with the target seat read earlier.
        if (seat == d.targetPlayerIndex) {
            const auto hand = CardBundleSerializer::Deserialize<Card>(r);
            // The size is known only once the bundle is decoded, so the limit is applied
            // afterwards and before the player receives the cards.
            if (hand.size() > MaxHandCards) r.Fail("a hand of " + std::to_string(hand.size()) + " cards");
            p.SetCardsInHand(hand);
        } else {
            // Limited to 0 to 8 before it sizes the vector below; a count of 5 gives five default
            // cards.
            const int count = static_cast<int>(r.ReadIntInRange(0, MaxHandCards, "hand card count"));
            p.InitCardsInHand(MaxHandCards);
            // Placeholders only: the other seats' cards never travel.
            p.AddToCardsInHand(std::vector<Card>(static_cast<std::size_t>(count)));
        }
    }
    // Returning or moving the snapshot moves only the owning pointer, not the handler, so this
    // address stays valid. A copy of the record alone does not keep the seats alive.
    d.players = out.players.get();

    d.dealerIndex = r.ReadInt16();
    d.activePlayerIndex = r.ReadInt16();
    if (r.ReadBoolean()) d.publicCard = ReadCard(r);
    d.bidTrackerState = ReadBidTrackerState(r);
    d.hasTrumpSuit = r.ReadBoolean();
    d.trumpSuit = r.ReadByte();
    // The suit matters only when the flag is set, so an out-of-range byte without a trump is
    // accepted and left in the record.
    if (d.hasTrumpSuit && d.trumpSuit > static_cast<int>(CardSuit::Jokers))
        r.Fail("trump suit " + std::to_string(d.trumpSuit) + " names no suit");
    d.doublingType = ReadEnumByte<ZorvaDoublingType>(r, 1, 5, "doubling type");
    d.lastDoublingPlayerIndex = r.ReadInt16();
    d.doublingState = ReadDoublingState(r);
    d.hasTrick = r.ReadBoolean();
    if (d.hasTrick) d.trickState = ReadTrickState(r);
    d.hasPreviousTrick = r.ReadBoolean();
    if (d.hasPreviousTrick) d.previousTrickState = ReadTrickState(r);
    d.teamTotalScores[0] = r.ReadInt32();
    d.teamTotalScores[1] = r.ReadInt32();
    const int rounds = r.ReadUInt16();
    // Each finished pair is two numbers, team 0 first, hence the minimum of two.
    r.CheckCount(rounds, 2);
    d.teamRoundScores.reserve(static_cast<std::size_t>(rounds));
    for (int i = 0; i < rounds; ++i) {
        const std::int32_t t0 = r.ReadInt32();
        const std::int32_t t1 = r.ReadInt32();
        d.teamRoundScores.push_back({t0, t1});
    }
    const int summaries = r.ReadUInt16();
    // A summary with two empty part lists is 22 values: 7 up to the caller's team, 4 for the trick
    // and declaration scores, 2 list counts, 6 for the other three score pairs and 3 at the end.
    // Adding or removing a summary field changes this number.
    r.CheckCount(summaries, 22);
    d.roundSummaries.reserve(static_cast<std::size_t>(summaries));
    for (int i = 0; i < summaries; ++i) d.roundSummaries.push_back(ZorvaRoundSummarySerializer::Deserialize(r));
    return out;
}

}  // namespace Multiplayer::Shared
