/*
 * Subscribes to the events of a ZorvaGameCore and turns each notification into one line of
 * space-separated tokens, appended to a list in the order the core raises them. Handlers format
 * the event's arguments and, for deals and finished hands, also read the game's current state
 * through the stored reference. Tests can search the list for ordering or join it into one text
 * for comparison. The trace must be constructed before StartGame, or the opening events are
 * missed.
 */
#pragma once
// Records every event of a game as one text line, for golden traces and order checks.
#include <string>
#include <vector>

#include "core/Event.h"
#include "rules/zorva/ZorvaGameCore.h"

namespace ZorvaTest {

using namespace Game::Zorva;

// The handlers capture this, so a trace has to stay at one address while it is subscribed, and the
// game it refers to has to outlive it.
class EventTrace {
public:
    std::vector<std::string> lines;

    explicit EventTrace(ZorvaGameCore& g) : g_(g) {
        // Handlers run long after the constructor returns, so they copy this local lambda through
        // [=]; capturing it by reference would dangle.
        auto seat = [](const ZorvaPlayer& p) { return std::to_string(p.seatingIndex); };
        // The handle from Subscribe goes into bag_, which ties the subscription's lifetime to this
        // object. The event is taken by reference so that the core's own event is the one
        // subscribed to.
        auto on = [this](auto& event, auto&& format) { bag_ += event.Subscribe(format); };
        on(g.OnComputerCharacterChanged, [=, this](ZorvaPlayer& p) { Add("character " + seat(p)); });
        on(g.OnStartGame, [this] { Add("start"); });
        // Hands are read from the game at the moment of the event, in AllPlayers order, so a line
        // starts like "deal1 public=K-Spades dealer=3" and then lists seat:cards pairs. Dealer is
        // dereferenced and must be set before this event is raised.
        on(g.OnDealCardsPhase1, [=, this](const Card& c) {
            std::string line = "deal1 public=" + c.ToString() + " dealer=" + seat(*g_.Players().Dealer);
            for (auto* p : g_.Players().AllPlayers()) line += " " + seat(*p) + ":" + Cards(p->cards);
            Add(line);
        });
        on(g.OnDealCardsPhase2, [=, this](ZorvaPlayer& p) {
            std::string line = "deal2 receiver=" + seat(p);
            for (auto* s : g_.Players().AllPlayers()) line += " " + seat(*s) + ":" + Cards(s->cards);
            Add(line);
        });
        on(g.OnPlayerShouldBid, [=, this](ZorvaPlayer& p) { Add("should-bid " + seat(p)); });
        on(g.OnPlayerWillBid, [=, this](ZorvaPlayer& p) { Add("will-bid " + seat(p)); });
        on(g.OnPlayerDidBid, [=, this](ZorvaPlayer& p, ZorvaBidType b) { Add("did-bid " + seat(p) + " " + ToString(b)); });
        on(g.OnPlayerShouldDouble, [=, this](ZorvaPlayer& p) { Add("should-double " + seat(p)); });
        on(g.OnPlayerWillDouble, [=, this](ZorvaPlayer& p) { Add("will-double " + seat(p)); });
        on(g.OnPlayerDidDouble, [=, this](ZorvaPlayer& p, ZorvaDoublingType t) { Add("did-double " + seat(p) + " " + ToString(t)); });
        on(g.OnPlayerDidSkipDouble, [=, this](ZorvaPlayer& p) { Add("did-skip-double " + seat(p)); });
        on(g.OnPlayerWillPickSuit, [=, this](ZorvaPlayer& p) { Add("will-pick-suit " + seat(p)); });
        on(g.OnPlayerShouldPickSuit, [=, this](ZorvaPlayer& p) { Add("should-pick-suit " + seat(p)); });
        on(g.OnPlayerDidPickSuit, [=, this](ZorvaPlayer& p, CardSuit s) { Add("did-pick-suit " + seat(p) + " " + Game::Common::SuitName(s)); });
        on(g.OnBidPhase1Started, [this] { Add("bid-phase1-started"); });
        on(g.OnDeclareProjectsPhaseStarted, [this] { Add("declare-phase-started"); });
        on(g.OnBidPhase1Ended, [this] { Add("bid-phase1-ended"); });
        on(g.OnBidPhase2Ended, [this] { Add("bid-phase2-ended"); });
        // Legal cards are written in the order the core supplies them, so reordering that list
        // changes the trace even if the set of cards is the same.
        on(g.OnPlayerShouldPlayCard, [=, this](ZorvaPlayer& p, const CardBundle& legal) { Add("should-play " + seat(p) + " " + Cards(legal)); });
        on(g.OnPlayerWillPlayCard, [=, this](ZorvaPlayer& p) { Add("will-play " + seat(p)); });
        on(g.OnPlayerDidPlayCard, [=, this](ZorvaPlayer& p, const Card& c) { Add("did-play " + seat(p) + " " + c.ToString()); });
        on(g.OnTrickWillEnd, [=, this](ZorvaPlayer& p) { Add("trick-will-end " + seat(p)); });
        on(g.OnTrickDidEnd, [=, this](ZorvaPlayer& p) { Add("trick-did-end " + seat(p)); });
        on(g.OnTeamDidWinHand, [this](int team) { Add("hand-won " + std::to_string(team) + " " + Summary()); });
        on(g.OnTotalScoresChanged, [this](const std::array<int, 2>& t) { Add("totals " + Pair(t[0], t[1])); });
        on(g.OnPlayerShouldDeclareProject, [=, this](ZorvaPlayer& p) { Add("should-declare " + seat(p)); });
        on(g.OnPlayerWillDeclareProject, [=, this](ZorvaPlayer& p) { Add("will-declare " + seat(p)); });
        // Either project pointer may be null and is then written as "-". Seat 2 declaring nothing
        // gives "did-declare 2 - -", which keeps the number of fields constant.
        on(g.OnPlayerDidDeclareProject, [=, this](ZorvaPlayer& p, const ZorvaProject* a, const ZorvaProject* b) {
            Add("did-declare " + seat(p) + " " + (a ? a->ToString() : "-") + " " + (b ? b->ToString() : "-"));
        });
        on(g.OnPlayerWinProjectDeclaration, [=, this](ZorvaPlayer& p) { Add("win-declaration " + seat(p)); });
        on(g.OnPlayerShouldAnnounceIkka, [=, this](ZorvaPlayer& p, const Card& c) { Add("should-ikka " + seat(p) + " " + c.ToString()); });
        on(g.OnPlayerWillAnnounceIkka, [=, this](ZorvaPlayer& p) { Add("will-ikka " + seat(p)); });
        on(g.OnPlayerDidAnnounceIkka, [=, this](ZorvaPlayer& p, bool called, const Card& c) {
            Add("did-ikka " + seat(p) + " " + (called ? "called" : "skipped") + " " + c.ToString());
        });
        on(g.OnHandWillRestart, [this] { Add("hand-will-restart"); });
        on(g.OnGameEnded, [this](int w) { Add("game-ended " + std::to_string(w)); });
        on(g.OnPlayerWillEnterTimeout, [=, this](ZorvaPlayer& p) { Add("will-enter-timeout " + seat(p)); });
        on(g.OnBidIsTerminating, [this] { Add("bid-is-terminating"); });
        // The silent flag adds a trailing word only when set: seat 1 gives "ikka-resolved 1
        // skipped silent" or just "ikka-resolved 1 skipped".
        on(g.OnIkkaResolved, [=, this](ZorvaPlayer& p, bool called, bool silent) {
            Add("ikka-resolved " + seat(p) + (called ? " called" : " skipped") + (silent ? " silent" : ""));
        });
    }

    // Each entry ends with a newline, including the last, and an empty trace gives an empty
    // string.
    std::string Text() const {
        std::string out;
        for (const auto& l : lines) out += l + "\n";
        return out;
    }

private:
    void Add(std::string line) { lines.push_back(std::move(line)); }
    static std::string Pair(int a, int b) { return std::to_string(a) + "/" + std::to_string(b); }
    static std::string Pair(const ZorvaTeamScores& s) { return Pair(s.team0, s.team1); }
    // Joins cards with commas and no spaces, so a hand stays one token; an empty range becomes "-"
    // rather than leaving a gap in the line.
    template <class Range>
    static std::string Cards(const Range& cards) {
        std::string out;
        for (const Card& c : cards) out += (out.empty() ? "" : ",") + c.ToString();
        return out.empty() ? "-" : out;
    }
    // Describes the newest round summary. It calls back() without a check, so it may run only once
    // the finished hand's summary has been stored, as the OnTeamDidWinHand handler expects. A hand
    // without a trump suit shows "trump=-", and " capot" appears only when the flag is set.
    std::string Summary() const {
        const auto& s = g_.roundSummaries().back();
        return "bid=" + ToString(s.bidType) + " trump=" + (s.trumpSuit ? Game::Common::SuitName(*s.trumpSuit) : "-") +
               " doubling=" + ToString(s.doublingType) + " caller=" + std::to_string(s.callerSeatingIndex) +
               " tricks=" + Pair(s.trickScores) + " projects=" + Pair(s.projectScores) + " ground=" + Pair(s.groundScores) +
               " sum=" + Pair(s.sumRoundScores) + " total=" + Pair(s.totalRoundScores) +
               " last=" + std::to_string(s.lastTrickWinnerTeamIndex) + " winner=" + std::to_string(s.winnerTeamIndex) +
               (s.isCapot ? " capot" : "");
    }

    ZorvaGameCore& g_;
    // Declared last, so it is destroyed first and the handles go before lines and g_, which the
    // handlers use.
    Core::SubscriptionBag bag_;
};

}  // namespace ZorvaTest
