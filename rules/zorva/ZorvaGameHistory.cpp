/*
 * Records a game as a list of events, turns that list into MessagePack bytes and files, and
 * rebuilds a running game from it. While a game runs, handlers subscribed to the ZorvaGameCore
 * append one event per callback to gameEvents; Serialize packs them with the options and seed, and
 * WriteTo stores the result. Going back, Read and Deserialize restore the record, and LoadGame
 * starts a fresh core from the same seed and options and feeds the recorded decisions through the
 * core's own methods. Events are stored by position, so WriteEvent and ReadEvent must agree on the
 * order of fields. Recording is attached to a loaded game only after its replay has finished.
 */
#include "rules/zorva/ZorvaGameHistory.h"

#include <chrono>
#include <fstream>
#include <system_error>

#include "core/AtomicFile.h"
#include "core/Format.h"
#include "core/Log.h"
#include "core/TimeUtil.h"
#include "rules/zorva/ZorvaGameCore.h"

namespace Game::Zorva {

namespace fs = std::filesystem;

namespace {
// Checks the number before the cast, so a file can't put a value outside the caller's bounds into
// an enum. The bounds are literals at each call, so a new enumerator needs its range widened
// there, or files holding it are refused.
template <class E>
E ReadEnumValue(Core::MsgPackReader& r, std::int64_t min, std::int64_t max, const char* what) {
    return static_cast<E>(r.ReadIntInRange(min, max, what));
}
// Replay indexes Players_ directly with the stored seat, so this range check is what keeps a file
// from reaching past the four players.
int ReadSeat(Core::MsgPackReader& r) { return static_cast<int>(r.ReadIntInRange(0, 3, "playerIndex")); }

// Keeps a missing list (nil) apart from an empty one (array of length 0). ReadCodes restores the
// same difference, so a record that is read and written again keeps its form.
void WriteCodes(Core::MsgPackWriter& w, const std::optional<std::vector<std::int16_t>>& codes) {
    if (!codes) {
        w.WriteNil();
        return;
    }
    w.WriteArrayHeader(static_cast<std::uint32_t>(codes->size()));
    for (auto c : *codes) w.WriteInt(c);
}
// Counterpart of WriteCodes: nil gives nullopt, and an array gives a list that may be empty. One
// bad code rejects the entire record, because the error from Fail leaves Deserialize as a format
// error.
std::optional<std::vector<std::int16_t>> ReadCodes(Core::MsgPackReader& r) {
    if (r.TryReadNil()) return std::nullopt;
    const auto n = r.ReadArrayHeader();
    std::vector<std::int16_t> out;
    out.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        // Only the 32 cards of the game (and the two jokers) are valid codes.
        const auto code = static_cast<std::int16_t>(r.ReadIntInRange(0, 65, "card code"));
        // The numeric range alone is too wide: 0 to 65 spans 66 values, but only 34 cards are
        // valid (eight ranks from 7 to ace in four suits, plus two jokers). The decoded suit and
        // rank therefore decide.
        const Card c = Card::FromShort(code);
        if (c.Suit == CardSuit::Jokers ? static_cast<int>(c.Rank) > 1 : (c.Rank < CardRank::Num7 || c.Rank > CardRank::Ace))
            r.Fail("card code out of range");
        out.push_back(code);
    }
    return out;
}
// Nil and an empty string stay different values here, as WriteText writes them.
std::optional<std::string> ReadText(Core::MsgPackReader& r) {
    if (r.TryReadNil()) return std::nullopt;
    return r.ReadString();
}
void WriteText(Core::MsgPackWriter& w, const std::optional<std::string>& s) {
    if (s) w.WriteString(*s);
    else w.WriteNil();
}
}  // namespace

// ---------------------------------------------------------------- events

std::unique_ptr<ZorvaPlayerDeclareProjectEvent> ZorvaPlayerDeclareProjectEvent::From(int seat, const ZorvaProject* first,
                                                                                     const ZorvaProject* second) {
    // Fills the event in two forms at once: flags, types and card codes for the file, and
    // ZorvaProject copies for replay. An event built here is thus equal in use to one that
    // ReadEvent has completed with RebuildProjects.
    auto e = std::make_unique<ZorvaPlayerDeclareProjectEvent>();
    e->playerIndex = seat;
    auto fill = [](const ZorvaProject* p, bool& has, ProjectType& type, std::optional<std::vector<std::int16_t>>& cards,
                   std::optional<ZorvaProject>& kept) {
        // This test comes before p is dereferenced, and the lines below touch p only when it
        // succeeded. Callers may pass null for a project that was not declared.
        has = ZorvaProject::IsCommittedDeclaration(p);
        // Created before the early return, so an undeclared project is stored as an empty array
        // and not as nil.
        cards.emplace();
        if (!has) return;
        type = p->type;
        for (const Card& c : p->cards) cards->push_back(c.ToShort());
        // A copy, so the event does not depend on the lifetime of the project the callback pointed
        // to.
        kept = *p;
    };
    fill(first, e->hasFirst, e->firstType, e->firstCards, e->first);
    fill(second, e->hasSecond, e->secondType, e->secondCards, e->second);
    return e;
}

// Derives first and second from the stored fields, which replay needs because it passes these
// objects, not the codes, to DeclareProject. The flag decides: with has false the result is empty
// even if codes are present, and with has true but no codes the project gets an empty card list.
void ZorvaPlayerDeclareProjectEvent::RebuildProjects() {
    auto build = [](bool has, ProjectType type, const std::optional<std::vector<std::int16_t>>& codes) -> std::optional<ZorvaProject> {
        if (!has) return std::nullopt;
        std::vector<Card> cards;
        if (codes)
            for (auto c : *codes) cards.push_back(Card::FromShort(c));
        return ZorvaProject(type, std::move(cards));
    };
    first = build(hasFirst, firstType, firstCards);
    second = build(hasSecond, secondType, secondCards);
}

// ---------------------------------------------------------------- record and recording

ZorvaGameHistory::ZorvaGameHistory() { gameEvents.reserve(100); }

// Starts recording at once, so it has to run before the game raises the events that should be in
// the record. Options and base seed are taken here because LoadGame builds the new core from
// exactly these two.
ZorvaGameHistory::ZorvaGameHistory(ZorvaGameCore& game) : ZorvaGameHistory() {
    options = game.options();
    gameSeed = game.gameSeed().baseSeed();
    RegisterGameEvents(game);
}

// The handlers capture this as a raw pointer, so the history must stay at one address while
// subscribed; its deleted copy operations, which also rule out moves, ensure that. Each call adds
// a further set of subscriptions, so a second call for the same game would record everything
// twice. UnregisterEvents clears the bag.
void ZorvaGameHistory::RegisterGameEvents(ZorvaGameCore& game) {
    auto add = [this](std::unique_ptr<ZorvaGameEvent> e) { gameEvents.push_back(std::move(e)); };
    subscriptions_ += game.OnStartGame.Subscribe([add] { add(std::make_unique<ZorvaRoundStartedEvent>()); });
    // A restarted hand is recorded with the same event as a first start. Replay ignores both,
    // since the core reaches its rounds by itself.
    subscriptions_ += game.OnHandWillRestart.Subscribe([add] { add(std::make_unique<ZorvaRoundStartedEvent>()); });
    // Takes a snapshot of all hands, whichever player the callback names. The masks must be in
    // seat order, because replay compares entry s with the hand of Players_[s]. Only the masks go
    // to the file; the bundles are rebuilt from them on reading.
    subscriptions_ += game.OnDealCardsPhase2.Subscribe([add, &game](ZorvaPlayer&) {
        auto e = std::make_unique<ZorvaDealingEvent>();
        e->playerCards.emplace();
        for (const ZorvaPlayer* p : game.Players().AllPlayers()) {
            e->playerCards->push_back(p->cards.ToLong());
            e->playerCardBundles.push_back(p->cards);
        }
        add(std::move(e));
    });
    // The callback carries no play source, so playSource keeps its default, Unknown. The same
    // holds for the double, suit and card events below.
    subscriptions_ += game.OnPlayerDidBid.Subscribe([add](ZorvaPlayer& p, ZorvaBidType bid) {
        auto e = std::make_unique<ZorvaPlayerBidEvent>();
        e->playerIndex = p.seatingIndex;
        e->bid = bid;
        add(std::move(e));
    });
    subscriptions_ += game.OnPlayerDidDouble.Subscribe([add](ZorvaPlayer& p, ZorvaDoublingType d) {
        auto e = std::make_unique<ZorvaPlayerDoubleEvent>();
        e->playerIndex = p.seatingIndex;
        e->doubling = d;
        add(std::move(e));
    });
    subscriptions_ += game.OnPlayerDidSkipDouble.Subscribe([add](ZorvaPlayer& p) {
        auto e = std::make_unique<ZorvaPlayerSkipDoubleEvent>();
        e->playerIndex = p.seatingIndex;
        add(std::move(e));
    });
    subscriptions_ += game.OnPlayerDidPickSuit.Subscribe([add](ZorvaPlayer& p, CardSuit s) {
        auto e = std::make_unique<ZorvaPlayerPickSuitEvent>();
        e->playerIndex = p.seatingIndex;
        e->suit = s;
        add(std::move(e));
    });
    subscriptions_ += game.OnPlayerDidPlayCard.Subscribe([add](ZorvaPlayer& p, const Card& c) {
        auto e = std::make_unique<ZorvaPlayerPlayCardEvent>();
        e->playerIndex = p.seatingIndex;
        e->card = c;
        add(std::move(e));
    });
    // Either pointer may be null, for a player who declares one project or none; From turns that
    // into cleared flags.
    subscriptions_ += game.OnPlayerDidDeclareProject.Subscribe([add](ZorvaPlayer& p, const ZorvaProject* a, const ZorvaProject* b) {
        add(ZorvaPlayerDeclareProjectEvent::From(p.seatingIndex, a, b));
    });
    // Answers that the rules give by themselves arrive here too. ReplayHistory sorts them out
    // later by comparing the seat with the pending Ikka question.
    subscriptions_ += game.OnIkkaResolved.Subscribe([add](ZorvaPlayer& p, bool called, bool silent) {
        auto e = std::make_unique<ZorvaPlayerIkkaEvent>();
        e->playerIndex = p.seatingIndex;
        e->called = called;
        e->silent = silent;
        add(std::move(e));
    });
}

// Adds events that describe the match but are not decisions, so ReplayHistory passes over them.
// Neither the recording constructor nor LoadGame calls this; whoever wants these events in the
// record has to call it as well.
void ZorvaGameHistory::RegisterMatchEvents(ZorvaGameCore& game) {
    auto sit = [this](ZorvaPlayer& p, bool in) {
        auto e = std::make_unique<ZorvaPlayerSitInOutEvent>();
        e->playerIndex = p.seatingIndex;
        // A seat without a profile is recorded as user -1 with an empty name, not a nil one.
        e->userId = p.userProfile ? p.userProfile->userId() : -1;
        e->userName = p.userProfile ? p.userProfile->userName() : std::string();
        e->sitIn = in;
        gameEvents.push_back(std::move(e));
    };
    subscriptions_ += game.OnPlayerDidSitIn.Subscribe([sit](ZorvaPlayer& p) { sit(p, true); });
    subscriptions_ += game.OnPlayerDidSitOut.Subscribe([sit](ZorvaPlayer& p) { sit(p, false); });
    // timedOut is not set here because the event's default is already true.
    subscriptions_ += game.OnPlayerWillEnterTimeout.Subscribe([this](ZorvaPlayer& p) {
        auto e = std::make_unique<ZorvaPlayerTimedOutEvent>();
        e->playerIndex = p.seatingIndex;
        gameEvents.push_back(std::move(e));
    });
}

// ---------------------------------------------------------------- file form

void ZorvaGameHistory::WriteEvent(Core::MsgPackWriter& w, const ZorvaGameEvent* ev) {
    // A null event still takes up its slot. Serialize announces gameEvents.size() entries, so
    // leaving one out would make the array shorter than its header says. Events of unknown kinds,
    // which were read as null, are therefore written back as nil.
    if (!ev) {
        w.WriteNil();
        return;
    }
    // Each event is a pair of key and field array. A skipped double by seat 2, for example,
    // becomes [12, [2]].
    w.WriteArrayHeader(2);
    // The key goes through WriteFixInt32, while most payload numbers use WriteInt. The choice of
    // call is part of the byte-exact form, so it should not be changed for uniformity.
    w.WriteFixInt32(static_cast<std::int32_t>(ev->Key()));
    // The casts rely on each event type returning its own key. Each array header must equal the
    // number of values written after it, and new fields belong at the end, since ReadEvent assigns
    // them by position. A new key needs a case here, otherwise the pair is left without its second
    // element.
    switch (ev->Key()) {
        case ZorvaGameEventKey::RoundStarted: w.WriteArrayHeader(0); break;
        case ZorvaGameEventKey::PlayerSitInOut: {
            auto& e = static_cast<const ZorvaPlayerSitInOutEvent&>(*ev);
            w.WriteArrayHeader(4);
            w.WriteInt(e.playerIndex);
            w.WriteInt(e.userId);
            WriteText(w, e.userName);
            w.WriteBool(e.sitIn);
            break;
        }
        case ZorvaGameEventKey::Dealing: {
            auto& e = static_cast<const ZorvaDealingEvent&>(*ev);
            w.WriteArrayHeader(1);
            // Nil stands for unknown hands, which differs from a list of zero hands.
            // playerCardBundles is left out because ReadEvent derives it from the masks.
            if (!e.playerCards) {
                w.WriteNil();
            } else {
                w.WriteArrayHeader(static_cast<std::uint32_t>(e.playerCards->size()));
                for (auto m : *e.playerCards) w.WriteUInt(m);
            }
            break;
        }
        case ZorvaGameEventKey::PlayerBid: {
            auto& e = static_cast<const ZorvaPlayerBidEvent&>(*ev);
            w.WriteArrayHeader(3);
            w.WriteInt(e.playerIndex);
            w.WriteInt(static_cast<int>(e.bid));
            w.WriteInt(static_cast<int>(e.playSource));
            break;
        }
        case ZorvaGameEventKey::PlayerDouble: {
            auto& e = static_cast<const ZorvaPlayerDoubleEvent&>(*ev);
            w.WriteArrayHeader(3);
            w.WriteInt(e.playerIndex);
            w.WriteInt(static_cast<int>(e.doubling));
            w.WriteInt(static_cast<int>(e.playSource));
            break;
        }
        case ZorvaGameEventKey::PlayerSkipDouble: {
            w.WriteArrayHeader(1);
            w.WriteInt(static_cast<const ZorvaPlayerSkipDoubleEvent&>(*ev).playerIndex);
            break;
        }
        case ZorvaGameEventKey::PlayerPickSuit: {
            auto& e = static_cast<const ZorvaPlayerPickSuitEvent&>(*ev);
            w.WriteArrayHeader(3);
            w.WriteInt(e.playerIndex);
            w.WriteInt(static_cast<int>(e.suit));
            w.WriteInt(static_cast<int>(e.playSource));
            break;
        }
        case ZorvaGameEventKey::PlayerPlayCard: {
            auto& e = static_cast<const ZorvaPlayerPlayCardEvent&>(*ev);
            w.WriteArrayHeader(3);
            w.WriteInt(e.playerIndex);
            w.WriteFixInt16(e.card.ToShort());
            w.WriteInt(static_cast<int>(e.playSource));
            break;
        }
        case ZorvaGameEventKey::PlayerDeclareProject: {
            auto& e = static_cast<const ZorvaPlayerDeclareProjectEvent&>(*ev);
            // All seven values are written even when a flag is false, since the second project's
            // fields are found only by their position after the first.
            w.WriteArrayHeader(7);
            w.WriteInt(e.playerIndex);
            w.WriteBool(e.hasFirst);
            w.WriteInt(static_cast<int>(e.firstType));
            WriteCodes(w, e.firstCards);
            w.WriteBool(e.hasSecond);
            w.WriteInt(static_cast<int>(e.secondType));
            WriteCodes(w, e.secondCards);
            break;
        }
        case ZorvaGameEventKey::PlayerIkka: {
            auto& e = static_cast<const ZorvaPlayerIkkaEvent&>(*ev);
            w.WriteArrayHeader(3);
            w.WriteInt(e.playerIndex);
            w.WriteBool(e.called);
            w.WriteBool(e.silent);
            break;
        }
        case ZorvaGameEventKey::PlayerTimedOut: {
            auto& e = static_cast<const ZorvaPlayerTimedOutEvent&>(*ev);
            w.WriteArrayHeader(2);
            w.WriteInt(e.playerIndex);
            w.WriteBool(e.timedOut);
            break;
        }
        case ZorvaGameEventKey::MissionCheck: {
            auto& e = static_cast<const ZorvaMissionCheckEvent&>(*ev);
            w.WriteArrayHeader(4);
            w.WriteInt(e.playerIndex);
            WriteText(w, e.missionName);
            if (!e.messages) {
                w.WriteNil();
            } else {
                w.WriteArrayHeader(static_cast<std::uint32_t>(e.messages->size()));
                for (const auto& m : *e.messages) w.WriteString(m);
            }
            w.WriteBool(e.incrementProgress);
            break;
        }
    }
}

// Reads one entry as WriteEvent wrote it, but tolerates bodies that are shorter or longer than
// expected. Null is a valid result and means nil or an unknown kind; real format errors leave
// through Fail.
std::unique_ptr<ZorvaGameEvent> ZorvaGameHistory::ReadEvent(Core::MsgPackReader& r) {
    if (r.TryReadNil()) return nullptr;
    if (r.ReadArrayHeader() != 2) r.Fail("a history event must be a two-element array");
    const auto key = r.ReadInt32();
    // A nil body gives a null event even for a known key. Both elements of the pair are consumed
    // by now, so the reader stands at the next event.
    if (r.TryReadNil()) return nullptr;
    std::uint32_t n = r.ReadArrayHeader();
    std::uint32_t read = 0;
    // Call this once for each field, right before reading it, because the skip loop at the end
    // trusts the count. Missing trailing fields keep their defaults: a bid body of length 1 sets
    // the seat, and then bid stays Pass and playSource stays Unknown.
    auto more = [&] {
        if (read >= n) return false;
        ++read;
        return true;
    };
    std::unique_ptr<ZorvaGameEvent> result;
    // The enum has a fixed underlying type, so casting a number without an enumerator is well
    // defined and ends up in the default branch.
    switch (static_cast<ZorvaGameEventKey>(key)) {
        case ZorvaGameEventKey::RoundStarted: result = std::make_unique<ZorvaRoundStartedEvent>(); break;
        case ZorvaGameEventKey::PlayerSitInOut: {
            auto e = std::make_unique<ZorvaPlayerSitInOutEvent>();
            if (more()) e->playerIndex = ReadSeat(r);
            if (more()) e->userId = r.ReadInt32();
            if (more()) e->userName = ReadText(r);
            if (more()) e->sitIn = r.ReadBool();
            result = std::move(e);
            break;
        }
        case ZorvaGameEventKey::Dealing: {
            auto e = std::make_unique<ZorvaDealingEvent>();
            // more() must come first. With a body that has already ended, TryReadNil would look at
            // bytes belonging to the next event. A nil counts as the field having been read.
            if (more() && !r.TryReadNil()) {
                const auto count = r.ReadArrayHeader();
                // Fewer than four hands are accepted here, but ReplayHistory checks a deal only
                // when exactly four are present.
                if (count > 4) r.Fail("a dealing event holds at most four hands");
                e->playerCards.emplace();
                for (std::uint32_t i = 0; i < count; ++i) {
                    // Bits past the jokers name no card; refusing them keeps every mask read one the
                    // writer writes back unchanged.
                    const auto mask = r.ReadUInt64();
                    // The shift leaves just bits 54 to 63. A mask with bit 53 set gives 0 and
                    // passes, one with bit 54 set gives 1 and fails.
                    if (mask >> 54 != 0) r.Fail("a dealing mask names no card");
                    e->playerCards->push_back(mask);
                    e->playerCardBundles.push_back(CardBundle::FromLong(mask, 8));
                }
            }
            result = std::move(e);
            break;
        }
        case ZorvaGameEventKey::PlayerBid: {
            auto e = std::make_unique<ZorvaPlayerBidEvent>();
            if (more()) e->playerIndex = ReadSeat(r);
            if (more()) e->bid = ReadEnumValue<ZorvaBidType>(r, 0, 3, "bid");
            if (more()) e->playSource = ReadEnumValue<Common::PlaySource>(r, 0, 4, "playSource");
            result = std::move(e);
            break;
        }
        case ZorvaGameEventKey::PlayerDouble: {
            auto e = std::make_unique<ZorvaPlayerDoubleEvent>();
            if (more()) e->playerIndex = ReadSeat(r);
            if (more()) e->doubling = ReadEnumValue<ZorvaDoublingType>(r, 1, 5, "doubling");
            if (more()) e->playSource = ReadEnumValue<Common::PlaySource>(r, 0, 4, "playSource");
            result = std::move(e);
            break;
        }
        case ZorvaGameEventKey::PlayerSkipDouble: {
            auto e = std::make_unique<ZorvaPlayerSkipDoubleEvent>();
            if (more()) e->playerIndex = ReadSeat(r);
            result = std::move(e);
            break;
        }
        case ZorvaGameEventKey::PlayerPickSuit: {
            auto e = std::make_unique<ZorvaPlayerPickSuitEvent>();
            if (more()) e->playerIndex = ReadSeat(r);
            if (more()) e->suit = ReadEnumValue<CardSuit>(r, 0, 3, "suit");
            if (more()) e->playSource = ReadEnumValue<Common::PlaySource>(r, 0, 4, "playSource");
            result = std::move(e);
            break;
        }
        case ZorvaGameEventKey::PlayerPlayCard: {
            auto e = std::make_unique<ZorvaPlayerPlayCardEvent>();
            if (more()) e->playerIndex = ReadSeat(r);
            // The card is what the event is about: without it the default (a 2, no card of the game)
            // would be written back and refused on the next read.
            if (!more()) r.Fail("a played-card event names no card");
            {
                // Half of the 64 values in this range name a card outside the 7 to ace ranks, so
                // the decoded card is tested again. Jokers are refused here, although ReadCodes
                // admits them in projects.
                const Card c = Card::FromShort(static_cast<std::int16_t>(r.ReadIntInRange(0, 63, "card")));
                if (c.Suit == CardSuit::Jokers || c.Rank < CardRank::Num7 || c.Rank > CardRank::Ace) r.Fail("card out of range");
                e->card = c;
            }
            if (more()) e->playSource = ReadEnumValue<Common::PlaySource>(r, 0, 4, "playSource");
            result = std::move(e);
            break;
        }
        case ZorvaGameEventKey::PlayerDeclareProject: {
            auto e = std::make_unique<ZorvaPlayerDeclareProjectEvent>();
            if (more()) e->playerIndex = ReadSeat(r);
            if (more()) e->hasFirst = r.ReadBool();
            if (more()) e->firstType = ReadEnumValue<ProjectType>(r, 0, 5, "firstType");
            if (more()) e->firstCards = ReadCodes(r);
            if (more()) e->hasSecond = r.ReadBool();
            if (more()) e->secondType = ReadEnumValue<ProjectType>(r, 0, 5, "secondType");
            if (more()) e->secondCards = ReadCodes(r);
            // Has to follow the last field read, as it combines flags, types and codes. Without it
            // replay would see a declaration with no projects at all.
            e->RebuildProjects();
            result = std::move(e);
            break;
        }
        case ZorvaGameEventKey::PlayerIkka: {
            auto e = std::make_unique<ZorvaPlayerIkkaEvent>();
            if (more()) e->playerIndex = ReadSeat(r);
            if (more()) e->called = r.ReadBool();
            if (more()) e->silent = r.ReadBool();
            result = std::move(e);
            break;
        }
        case ZorvaGameEventKey::PlayerTimedOut: {
            auto e = std::make_unique<ZorvaPlayerTimedOutEvent>();
            if (more()) e->playerIndex = ReadSeat(r);
            if (more()) e->timedOut = r.ReadBool();
            result = std::move(e);
            break;
        }
        case ZorvaGameEventKey::MissionCheck: {
            auto e = std::make_unique<ZorvaMissionCheckEvent>();
            if (more()) e->playerIndex = ReadSeat(r);
            if (more()) e->missionName = ReadText(r);
            // As with the dealt hands, more() guards the nil test, and a nil list stays distinct
            // from an empty one.
            if (more() && !r.TryReadNil()) {
                const auto count = r.ReadArrayHeader();
                e->messages.emplace();
                for (std::uint32_t i = 0; i < count; ++i) e->messages->push_back(r.ReadString());
            }
            if (more()) e->incrementProgress = r.ReadBool();
            result = std::move(e);
            break;
        }
        default: break;  // unknown kind: its body is skipped below
    }
    // Moves the reader past whatever the case above did not use, so the next event starts at the
    // right byte. A bid body of length 5 has two values skipped here; an unknown kind of length 3
    // has read at 0 and loses all three.
    for (; read < n; ++read) r.Skip();
    return result;
}

// Packs four values in fixed order: version, options, seed, events. The version comes first so
// that Deserialize can refuse a record before it interprets the rest. Without options no game
// could be rebuilt, hence the exception instead of a partial record.
std::vector<std::uint8_t> ZorvaGameHistory::Serialize() const {
    if (!options) throw std::logic_error("A game history needs its options to be written");
    Core::MsgPackWriter w;
    w.WriteArrayHeader(4);
    w.WriteInt(version);
    ZorvaOptionsMessagePackFormatter::Serialize(w, *options);
    w.WriteInt(gameSeed);
    w.WriteArrayHeader(static_cast<std::uint32_t>(gameEvents.size()));
    for (const auto& e : gameEvents) WriteEvent(w, e.get());
    return w.Take();
}

// Callers get one exception type for unusable content: reader errors are translated below, while
// the format errors thrown inside the try block are no MsgPackError and pass the catch unchanged.
// The returned history has no subscriptions; LoadGame adds them.
std::shared_ptr<ZorvaGameHistory> ZorvaGameHistory::Deserialize(std::span<const std::uint8_t> bytes) {
    try {
        Core::MsgPackReader r(bytes);
        if (r.TryReadNil()) throw ZorvaHistoryFormatError("The game history is empty");
        const auto fields = r.ReadArrayHeader();
        // No version has been read at this point, so the message reports 0.
        if (fields < 4) throw ZorvaHistoryFormatError(Core::Format("Unsupported ZorvaGameHistory schema version {0}.", 0));
        auto h = std::make_shared<ZorvaGameHistory>();
        h->version = r.ReadInt32();
        // Only an exact match is accepted: with CurrentVersion at 5, both 4 and 6 are refused.
        // Raising the constant therefore makes existing records unreadable, and ReadLastSavedGame
        // deletes a saved game it can't read.
        if (h->version != CurrentVersion)
            throw ZorvaHistoryFormatError(Core::Format("Unsupported ZorvaGameHistory schema version {0}.", h->version));
        if (r.TryReadNil()) throw ZorvaHistoryFormatError(Core::Format("Unsupported ZorvaGameHistory schema version {0}.", h->version));
        h->options = ZorvaOptionsMessagePackFormatter::Deserialize(r);
        h->gameSeed = r.ReadInt32();
        if (r.TryReadNil()) throw ZorvaHistoryFormatError(Core::Format("Unsupported ZorvaGameHistory schema version {0}.", h->version));
        const auto count = r.ReadArrayHeader();
        // Null results are kept, so positions in gameEvents match the file and the decision
        // numbers in replay errors count them too.
        for (std::uint32_t i = 0; i < count; ++i) h->gameEvents.push_back(ReadEvent(r));
        // Values after the fourth are tolerated but not kept, so writing this history again drops
        // them.
        for (std::uint32_t i = 4; i < fields; ++i) r.Skip();
        return h;
    } catch (const Core::MsgPackError& e) {
        throw ZorvaHistoryFormatError(std::string("Malformed game history: ") + e.what());
    }
}

// ---------------------------------------------------------------- files

fs::path ZorvaGameHistory::GetLastSavedGamePath(const fs::path& saveFolder) { return saveFolder / LastSavedGameFileName; }
fs::path ZorvaGameHistory::GetMatchHistoryPath(const fs::path& saveFolder) { return saveFolder / MatchHistoryFolderName; }

// Tests for a regular file without opening it, so true does not promise that the content can be
// read. A file system error counts as no saved game.
bool ZorvaGameHistory::HasLastSavedGame(const fs::path& saveFolder) {
    std::error_code ec;
    return fs::is_regular_file(GetLastSavedGamePath(saveFolder), ec);
}

std::shared_ptr<ZorvaGameHistory> ZorvaGameHistory::Read(const fs::path& fileName) {
    std::error_code ec;
    if (!fs::exists(fileName, ec)) {
        // exists returns false both for a missing file and for a failed check; only the second
        // sets ec. Without this test an inaccessible folder would look like an absent record.
        if (ec) throw fs::filesystem_error("Could not check the game history", fileName, ec);
        return nullptr;
    }
    std::ifstream in(fileName, std::ios::binary);
    if (!in) throw fs::filesystem_error("Could not open the game history", fileName, std::make_error_code(std::errc::io_error));
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw fs::filesystem_error("Could not read the game history", fileName, std::make_error_code(std::errc::io_error));
    return Deserialize(bytes);
}

// Only a format error leads to deletion. I/O errors from Read are not caught, so a file that is
// merely unreachable for now survives.
std::shared_ptr<ZorvaGameHistory> ZorvaGameHistory::ReadLastSavedGame(const fs::path& saveFolder) {
    const fs::path path = GetLastSavedGamePath(saveFolder);
    try {
        return Read(path);
    } catch (const ZorvaHistoryFormatError& e) {
        Core::Log::Warning(std::string("Discarding the saved game: ") + e.what());
        std::error_code ec;
        // The result in ec is ignored on purpose of the return below: the content is unusable
        // whether or not the removal works, and the caller gets null either way.
        fs::remove(path, ec);
        return nullptr;
    }
}

// Removing a file that is not there sets no error, so calling this without a saved game is fine.
void ZorvaGameHistory::DeleteLastSavedGame(const fs::path& saveFolder) {
    std::error_code ec;
    fs::remove(GetLastSavedGamePath(saveFolder), ec);
    if (ec) throw fs::filesystem_error("Could not delete the saved game", GetLastSavedGamePath(saveFolder), ec);
}

void ZorvaGameHistory::MoveLastSavedGameAside(const fs::path& saveFolder) {
    const fs::path path = GetLastSavedGamePath(saveFolder);
    std::error_code ec;
    fs::path aside = path;
    // Appends to the full name, giving zorva-last-saved-game.history.failed, where
    // replace_extension would drop the .history part.
    aside += ".failed";
    fs::rename(path, aside, ec);
    // If the rename fails, the file is deleted instead, so that it does not come up again as a
    // saved game. A failure of that removal is not reported.
    if (ec) fs::remove(path, ec);
}

// Serializes before it touches the disk, so a missing-options exception leaves the existing file
// alone. The temporary name only adds a suffix, which keeps it in the target's folder, where a
// rename does not cross file systems.
void ZorvaGameHistory::WriteTo(const fs::path& path) const {
    const auto bytes = Serialize();
    fs::path temp = path;
    temp += ".tmp";
    // Flushed to disk before it replaces the old record: a crash right after a save keeps it.
    Core::WriteFileAtomic(path, temp, bytes, 0644);
}

void ZorvaGameHistory::WriteToLastSavedGame(const fs::path& saveFolder) const { WriteTo(GetLastSavedGamePath(saveFolder)); }

// Creates the folder when needed and returns the path written. The UTC stamp precedes the seed in
// the name, so sorting by name also sorts by time.
fs::path ZorvaGameHistory::WriteToMatchHistory(const fs::path& saveFolder) const {
    const fs::path folder = GetMatchHistoryPath(saveFolder);
    fs::create_directories(folder);
    const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    // Hyphens replace the usual colons of the time, which some file systems refuse in names. The
    // stamp has 20 characters plus the terminator and fits the 32-byte buffer; a longer pattern
    // needs that checked again.
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H-%M-%SZ", &utc);
    const fs::path file = folder / Core::Format("match.{0}.{1}.history", std::string(stamp), gameSeed);
    WriteTo(file);
    return file;
}

// ---------------------------------------------------------------- replay

std::unique_ptr<ZorvaGameCore> ZorvaGameCore::LoadGame(std::shared_ptr<ZorvaGameHistory> gameHistory, fs::path saveFolder) {
    // Rebuilds a game by starting it anew and repeating the recorded decisions. Any mismatch
    // throws ZorvaReplayError; the partly replayed core is then destroyed, and the history is
    // still unchanged because it is attached only at the end.
    if (!gameHistory || !gameHistory->options) throw ZorvaReplayError("The game history has no options");
    auto g = std::make_unique<ZorvaGameCore>(gameHistory->gameSeed, *gameHistory->options);
    // These settings must be in place before StartGame, so that recorded decisions drive the game
    // and not timers, automatic moves or the AI. Of the values set here, this function resets only
    // isReverting_ before returning.
    g->playTimers_ = ZorvaPlayTimers::ZeroTimers();
    g->autoSkipComputerDoubling = false;
    g->autoPlayCardInLastRound = false;
    g->isAIEnabled_ = false;
    g->isReverting_ = true;
    g->saveFolder_ = std::move(saveFolder);
    g->StartGame();
    g->ReplayHistory(*gameHistory);
    // ReplayHistory looks at the counter only after a replayed decision. This check also catches a
    // failure in StartGame when the record holds no decisions.
    if (g->stepFailures_ > 0) throw ZorvaReplayError("A replayed game step failed");
    g->gameHistory_ = gameHistory;
    // Must stay after the replay. Subscribed earlier, the handlers would append each repeated
    // decision to the very vector ReplayHistory is iterating over, which doubles the record and
    // can invalidate the loop's iterators.
    gameHistory->RegisterGameEvents(*g);
    g->isReverting_ = false;
    return g;
}

// Closes questions that the record leaves unanswered before the next decision is applied. If the
// next recorded key can't be an answer to the open question, the default answer is given. The
// order matters: ending the doubling window may open the declaring one, which the last block then
// handles in the same call. Nothing calls this after the final event, so a question still open at
// the end of the record stays open for the player.
void ZorvaGameCore::FlushReplayWindows(int nextKey) {
    const auto key = static_cast<ZorvaGameEventKey>(nextKey);
    // Files written before Ikka answers were recorded: a called Ikka allows every play an uncalled one does.
    if (_pendingIkkaSeatIndex >= 0 && key != ZorvaGameEventKey::PlayerIkka)
        ResolveIkka(Players_[_pendingIkkaSeatIndex], true, false);
    if (state_ == State::Doubling && key != ZorvaGameEventKey::PlayerDouble && key != ZorvaGameEventKey::PlayerSkipDouble) {
        // A copy, because SkipDouble may change the waiting list during the loop. The state is
        // tested again for each player since one skip can already end the window.
        const auto waiting = _waitingDoublePlayers;
        for (ZorvaPlayer* p : waiting)
            if (state_ == State::Doubling) SkipDouble(p->seatingIndex);
    }
    if (state_ == State::DeclaringProjects && key != ZorvaGameEventKey::PlayerDeclareProject) {
        // Copied for the same reason as above. Two null projects mean that the player declares
        // nothing.
        const auto waiting = _waitingDeclarePlayers;
        for (ZorvaPlayer* p : waiting)
            if (state_ == State::DeclaringProjects) DeclareProject(*p, nullptr, nullptr);
    }
}

// Applies the recorded decisions in order through the same methods the live game uses, so the
// rules judge them again. Other events are not applied; a full deal serves as a check. The first
// difference ends the replay with an exception.
void ZorvaGameCore::ReplayHistory(const ZorvaGameHistory& history) {
    int index = 0;
    auto refuse = [&](const std::string& what) {
        throw ZorvaReplayError(Core::Format("Recorded decision {0} ({1}) was refused", index, what));
    };
    for (const auto& ev : history.gameEvents) {
        // Counts every entry, including null and informative ones, so the number in an error
        // message is the 1-based position in gameEvents.
        ++index;
        if (!ev) continue;
        const auto key = ev->Key();
        const bool decision = key == ZorvaGameEventKey::PlayerBid || key == ZorvaGameEventKey::PlayerDouble ||
                              key == ZorvaGameEventKey::PlayerSkipDouble || key == ZorvaGameEventKey::PlayerPickSuit ||
                              key == ZorvaGameEventKey::PlayerPlayCard || key == ZorvaGameEventKey::PlayerDeclareProject ||
                              key == ZorvaGameEventKey::PlayerIkka;
        if (!decision) {
            if (key == ZorvaGameEventKey::Dealing) {
                const auto& e = static_cast<const ZorvaDealingEvent&>(*ev);
                // Hands come from the seed, so a recorded deal is compared and never dealt. If one
                // mask differs, later plays would refer to cards the seats don't hold, so replay
                // stops here.
                if (e.playerCards && e.playerCards->size() == 4) {
                    for (int s = 0; s < 4; ++s)
                        if (Players_[s].HandMask() != (*e.playerCards)[static_cast<std::size_t>(s)])
                            throw ZorvaReplayError(Core::Format("Replayed deal of seat {0} differs from the recorded one", s));
                }
            }
            continue;
        }
        // A meld completed during play is recorded as a declaration; the engine repeats it on its own.
        if (key == ZorvaGameEventKey::PlayerDeclareProject && state_ != State::DeclaringProjects) {
            // Only a Zorva in the first slot is skipped. Other declarations go on even in this
            // state, because FlushReplayWindows may first have to end the doubling window before
            // declaring can begin.
            const auto& e = static_cast<const ZorvaPlayerDeclareProjectEvent&>(*ev);
            if (e.first && e.first->type == ProjectType::Zorva) continue;
        }
        // Ikka questions answered by the rules themselves (an Ace lead, automatic Ikka) are repeated too.
        if (key == ZorvaGameEventKey::PlayerIkka &&
            static_cast<const ZorvaPlayerIkkaEvent&>(*ev).playerIndex != _pendingIkkaSeatIndex)
            continue;
        // Comes after the skips above, so an event the engine repeats by itself does not close a
        // window, and before the switch, so the decision meets the state it was made in.
        FlushReplayWindows(static_cast<int>(key));
        switch (key) {
            case ZorvaGameEventKey::PlayerBid: {
                const auto& e = static_cast<const ZorvaPlayerBidEvent&>(*ev);
                Bid(Players_[e.playerIndex], e.bid);
                break;
            }
            case ZorvaGameEventKey::PlayerDouble: {
                const auto& e = static_cast<const ZorvaPlayerDoubleEvent&>(*ev);
                if (!Double(Players_[e.playerIndex], e.doubling)) refuse("double");
                break;
            }
            case ZorvaGameEventKey::PlayerSkipDouble: {
                const auto& e = static_cast<const ZorvaPlayerSkipDoubleEvent&>(*ev);
                if (!SkipDouble(e.playerIndex)) refuse("skip double");
                break;
            }
            // Only the suit is passed on; the recorded seat and play source play no part in
            // replay.
            case ZorvaGameEventKey::PlayerPickSuit: SwitchTrump(static_cast<const ZorvaPlayerPickSuitEvent&>(*ev).suit); break;
            case ZorvaGameEventKey::PlayerPlayCard: {
                const auto& e = static_cast<const ZorvaPlayerPlayCardEvent&>(*ev);
                if (!PlayCard(Players_[e.playerIndex], e.card, e.playSource)) refuse("play " + e.card.ToString());
                break;
            }
            case ZorvaGameEventKey::PlayerDeclareProject: {
                const auto& e = static_cast<const ZorvaPlayerDeclareProjectEvent&>(*ev);
                // The pointers refer to the projects inside the event, which stay alive for the
                // call because the history owns them. An empty optional becomes null, the form for
                // no project.
                if (!DeclareProject(Players_[e.playerIndex], e.first ? &*e.first : nullptr, e.second ? &*e.second : nullptr))
                    refuse("declaration");
                break;
            }
            case ZorvaGameEventKey::PlayerIkka: {
                const auto& e = static_cast<const ZorvaPlayerIkkaEvent&>(*ev);
                if (!ResolveIkka(Players_[e.playerIndex], e.called, e.silent)) refuse("Ikka");
                break;
            }
            default: break;
        }
        // Tested after each decision so that the message can name the one that failed. The results
        // of Bid and SwitchTrump are not looked at above, which makes this the check that covers
        // them.
        if (stepFailures_ > 0) throw ZorvaReplayError(Core::Format("A game step failed after recorded decision {0}", index));
    }
}

}  // namespace Game::Zorva
