// The online match client driven only by signals, as a scripted server would send them.
#include <gtest/gtest.h>

#include <map>

#include "../TestSupport.h"
#include "core/Log.h"
#include "online/match/ZorvaClientMatchScope.h"
#include "online/shared/CardSerializer.h"

using namespace Multiplayer::Client;
using namespace Game::Zorva;
using Game::Common::Card;
using Game::Common::CardRank;
using Game::Common::CardSuit;
using NetworkScopes::SignalReader;
using NetworkScopes::SignalWriter;
namespace Ids = Multiplayer::Shared::SignalIds;
namespace Wire = Multiplayer::Shared;

namespace {

// Feeds hand-built server signals to the match scope and checks the mirror it keeps, the events it
// raises and the signals it sends. There is no socket: Signal writes the bytes and passes them
// straight to ProcessSignal, so effects can be checked as soon as it returns. Events are stored as
// text in one vector, which makes their order testable; sent bytes and matchmaker calls land in
// fakes. Tests that act from a local seat call Initialize first, while the revert test builds the
// whole state from one RevertGame signal.
constexpr std::int16_t Channel = -32766;

class FakeMatchmaker : public IClientMatchmakerLink {
public:
    std::map<int, std::string> venues;
    // Stays -1 until the scope reports a venue, so a call with a real venue id can be told from no
    // call.
    int lastVenue = -1;
    // Holds the outcome of the latest mark or clear call, which tells a deliberate leave (None)
    // from a match that should be rejoined (AutoRejoinMatch).
    std::string action = "None";
    bool TryGetCachedVenueSettingsJson(int venueId, std::string& json) const override {
        auto it = venues.find(venueId);
        // An unknown venue returns false and leaves json untouched.
        if (it == venues.end()) return false;
        json = it->second;
        return true;
    }
    void SetLastMatchmakingVenueID(int venueId) override { lastVenue = venueId; }
    void MarkAutoRejoinMatch() override { action = "AutoRejoinMatch"; }
    void ClearEnterScopeSceneAction() override { action = "None"; }
};

class SentSignals : public NetworkScopes::IClientSignalProvider {
public:
    std::vector<std::vector<std::uint8_t>> sent;
    // The bytes are stored at the time of the call, so a test can read the message after the
    // scope's writer is gone.
    void SendSignal(SignalWriter& w) override { sent.push_back(w.ToArraySegment()); }
    // Steps over the channel at the front of each message and takes the int32 behind it as the
    // signal id. Arguments are left unread, so tests that care about them look at the bytes in
    // sent.
    std::vector<std::int32_t> Ids() const {
        std::vector<std::int32_t> out;
        for (const auto& m : sent) {
            SignalReader r(m);
            r.ReadScopeChannel();
            out.push_back(r.ReadInt32());
        }
        return out;
    }
};

Card C(CardRank r, CardSuit s) { return Card(r, s); }

class MatchClientTest : public ::testing::Test {
protected:
    // The scope is initialised and entered before the test body runs, so it can send through out,
    // and Dispose finds it entered. It has no local seat until InitializeGame or RevertGame is
    // delivered.
    MatchClientTest() : loopScope(loop) {
        scope.Initialize(&out, NetworkScopes::ScopeIdentifier(2));
        scope.EnterScope(NetworkScopes::ScopeChannel(Channel));
        Record();
    }

    // Writes channel, signal id and arguments in wire order, then reads the channel off again,
    // because ProcessSignal takes a reader that stands at the signal id. Without args the message
    // ends after the id, as for GameWillStart.
    void Signal(std::int32_t id, const std::function<void(SignalWriter&)>& args = {}) {
        auto w = SignalWriter::CreateWithChannelAndSignalID(NetworkScopes::ScopeChannel(Channel), id);
        if (args) args(w);
        const auto bytes = w.ToArraySegment();
        SignalReader r(bytes);
        r.ReadScopeChannel();
        scope.ProcessSignal(r);
    }
    // Serves signals whose whole payload is one int32. That is mostly a seat, but GameEnded uses
    // it too, where the number is the winner passed to OnGameEnded.
    void Seat(std::int32_t id, int seat) { Signal(id, [&](SignalWriter& w) { w.Write(std::int32_t{seat}); }); }

    // The order and widths of these writes are the message format, so a changed field must be
    // changed here and in the scope's reader together. The seat becomes the local player, "me" its
    // name, and the last value, 1234, the base seed.
    void Initialize(int seat = 0, int venue = 7) {
        Signal(Ids::InitializeGame, [&](SignalWriter& w) {
            w.Write(std::int32_t{seat});
            Wire::SerializeZorvaOptions(w, ZorvaOptions());
            w.Write(std::string("me"));
            w.Write(std::int32_t{4});
            w.Write(std::int32_t{9});
            w.Write(std::int32_t{venue});
            w.Write(std::int32_t{1234});
        });
    }
    // Carries the local seat's cards alone; the other hands are not in the message, so the mirror
    // shows them with 0 cards.
    void Deal1(const Card& publicCard, const std::vector<Card>& own, int dealer) {
        Signal(Ids::DealCardsPhase1, [&](SignalWriter& w) {
            Wire::CardSerializer::Serialize(w, publicCard);
            Wire::CardBundleSerializer::Serialize(w, own);
            w.Write(std::int32_t{dealer});
        });
    }
    void DidBid(int seat, ZorvaBidType bid) {
        Signal(Ids::PlayerDidBid, [&](SignalWriter& w) {
            w.Write(std::int32_t{seat});
            // The bid travels as an int16 while the seat before it is an int32; a wider write
            // would shift what the reader sees.
            w.Write(static_cast<std::int16_t>(bid));
        });
    }
    // The cards are those the seat may play now, an offer that can be smaller than its hand. The
    // scope checks a local play against it.
    void ShouldPlay(int seat, const std::vector<Card>& cards) {
        Signal(Ids::PlayerShouldPlayCard, [&](SignalWriter& w) {
            w.Write(std::int32_t{seat});
            Wire::CardBundleSerializer::Serialize(w, cards);
        });
    }
    void DidPlay(int seat, const Card& c) {
        Signal(Ids::PlayerDidPlayCard, [&](SignalWriter& w) {
            w.Write(std::int32_t{seat});
            Wire::CardSerializer::Serialize(w, c);
        });
    }

    // Turns events into short strings with the seat number, so one vector comparison checks kind,
    // seat and order. Adding a subscription here can change the exact lists that tests expect.
    void Record() {
        subs += scope.OnStartGame.Subscribe([this] { events.push_back("StartGame"); });
        subs += scope.OnDealCardsPhase1.Subscribe([this](const Card& c) { events.push_back("Deal1 " + c.ToString()); });
        subs += scope.OnPlayerDidBid.Subscribe([this](ZorvaPlayer& p, ZorvaBidType b) {
            events.push_back("DidBid " + std::to_string(p.seatingIndex) + " " + ToString(b));
        });
        subs += scope.OnPlayerShouldBid.Subscribe([this](ZorvaPlayer& p) { events.push_back("ShouldBid " + std::to_string(p.seatingIndex)); });
        subs += scope.OnPlayerDidPlayCard.Subscribe([this](ZorvaPlayer& p, const Card& c) {
            events.push_back("DidPlay " + std::to_string(p.seatingIndex) + " " + c.ToString());
        });
        subs += scope.OnPlayerDidDeclareProject.Subscribe([this](ZorvaPlayer& p, const ZorvaProject* a, const ZorvaProject* b) {
            // A null project prints as a dash: "DidDeclare 3 a -" means seat 3 declared a first
            // project and no second one.
            events.push_back("DidDeclare " + std::to_string(p.seatingIndex) + (a ? " a" : " -") + (b ? " b" : " -"));
        });
        subs += scope.OnPlayerDidDouble.Subscribe([this](ZorvaPlayer& p, ZorvaDoublingType) { events.push_back("DidDouble " + std::to_string(p.seatingIndex)); });
        subs += scope.OnPlayerShouldAnnounceIkka.Subscribe([this](ZorvaPlayer&, const Card&) { events.push_back("ShouldIkka"); });
        subs += scope.OnPlayerDidSitIn.Subscribe([this](ZorvaPlayer& p) { events.push_back("SitIn " + std::to_string(p.seatingIndex)); });
        subs += scope.OnComputerCharacterChanged.Subscribe([this](ZorvaPlayer& p) { events.push_back("Character " + std::to_string(p.seatingIndex)); });
        subs += scope.OnGameEnded.Subscribe([this](int w) { events.push_back("GameEnded " + std::to_string(w)); });
        subs += scope.OnTotalScoresChanged.Subscribe([this](const std::array<int, 2>& t) {
            events.push_back("Totals " + std::to_string(t[0]) + "," + std::to_string(t[1]));
        });
    }

    Core::Loop loop;
    Core::LoopScope loopScope;
    Core::LogCapture log;
    // The matchmaker and the sent-signal recorder are declared before the scope because it holds
    // pointers to both; members are destroyed in reverse order, so the pointers stay valid until
    // the scope is gone.
    FakeMatchmaker matchmaker;
    SentSignals out;
    ZorvaClientMatchScope scope{&matchmaker};
    Core::SubscriptionBag subs;
    std::vector<std::string> events;
};

}  // namespace

TEST_F(MatchClientTest, FreshScopeAnswersEveryQuerySafely) {
    // This scope is constructed but neither initialised nor entered. Its queries must answer with
    // empty values, such as no card, -1 or None, rather than reach for a game that does not exist
    // yet.
    ZorvaClientMatchScope fresh(&matchmaker);
    EXPECT_FALSE(fresh.publicCard());
    EXPECT_EQ(fresh.lastDoublingPlayerIndex(), -1);
    EXPECT_EQ(fresh.currentDoublingType(), ZorvaDoublingType::None);
    EXPECT_TRUE(fresh.isGameFresh());
    EXPECT_FALSE(fresh.IsBidLegal(ZorvaBidType::San));
    // Raising an event without subscribers must do nothing.
    fresh.OnGameEnded.Raise(0);
    fresh.StartGame();
    EXPECT_TRUE(out.sent.empty());
}

TEST_F(MatchClientTest, InitializeGameSeatsTheLocalPlayerAndMarksTheRejoin) {
    int shown = 0;
    scope.SetOnInitializedOrReverted([&] { ++shown; });
    // The settings have to be cached before Initialize, because the scope looks them up while it
    // handles that signal. Fast computer players then show up as a play delay of 0.1.
    matchmaker.venues[7] = R"({"fastAIPlayers": true})";
    Initialize(2, 7);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(scope.localPlayerIndex(), 2);
    EXPECT_TRUE(scope.Players()[2].isLocal());
    EXPECT_EQ(scope.Players()[2].name, "me");
    EXPECT_TRUE(scope.IsMultiplayerMatch());
    EXPECT_EQ(scope.multiplayerMatchData()->venueId, 7);
    EXPECT_FLOAT_EQ(scope.playTimers().delayAIPlay, 0.1f);
    EXPECT_EQ(matchmaker.action, "AutoRejoinMatch");
    EXPECT_EQ(matchmaker.lastVenue, 7);
    EXPECT_EQ(scope.gameSeed().baseSeed(), 1234);

    // Lobby: a person into a computer seat reports the change of kind after the sit-in.
    Signal(Ids::SitIn, [](SignalWriter& w) {
        w.Write(std::int32_t{1});
        Wire::SerializeGameUser(w, Wire::GameUser(55, "ann", false, 3, 2, 100));
    });
    Signal(Ids::SetComputerPlayer, [](SignalWriter& w) {
        w.Write(std::int32_t{3});
        w.Write(std::string("Bot"));
        w.Write(std::int32_t{12});
    });
    // Seat 1 gives two entries because a person replaced a computer there; seat 3 stays a
    // computer, so the sit-in is its single event.
    EXPECT_EQ(events, (std::vector<std::string>{"SitIn 1", "Character 1", "SitIn 3"}));
    EXPECT_EQ(scope.Players()[1].name, "ann");
    EXPECT_EQ(scope.Players()[3].avatarID, 12);
    Signal(Ids::MatchStarted, [](SignalWriter& w) { w.Write(std::int32_t{88}); });
    // The match id arrives after the venue: InitializeGame created the match data, and
    // MatchStarted fills in 88.
    EXPECT_EQ(scope.multiplayerMatchData()->matchId, 88);
}

TEST_F(MatchClientTest, BiddingFollowsTheSignalsAndSetsTheTrump) {
    Initialize(0);
    Signal(Ids::GameWillStart);
    EXPECT_FALSE(scope.isGameFresh());
    const Card publicCard = C(CardRank::King, CardSuit::Spades);
    Deal1(publicCard, {C(CardRank::Ace, CardSuit::Hearts), C(CardRank::Num7, CardSuit::Clubs)}, 3);
    EXPECT_EQ(scope.state(), ZorvaGameState::Dealing);
    EXPECT_EQ(scope.Players()[1].cards.size(), 0u);
    EXPECT_EQ(scope.Players()[0].cards.size(), 2u);
    Signal(Ids::BidPhase1Started);
    // The signal carries no seat, yet the event names seat 0: the prompt is meant for the local
    // player.
    Signal(Ids::PlayerShouldBid);
    DidBid(0, ZorvaBidType::Hokum);
    // Hokum takes its trump from the public card, here the King of Spades. The Pass that follows
    // leaves Spades in place, and San clears the trump because it is played without one.
    EXPECT_EQ(scope.currentTrumpSuit(), CardSuit::Spades);
    DidBid(1, ZorvaBidType::Pass);
    EXPECT_EQ(scope.currentTrumpSuit(), CardSuit::Spades);
    DidBid(2, ZorvaBidType::San);
    EXPECT_FALSE(scope.currentTrumpSuit());
    EXPECT_EQ(scope.bidTracker().currentWinningBid, ZorvaBidType::San);
    EXPECT_EQ(scope.state(), ZorvaGameState::Bidding);
    EXPECT_EQ(events, (std::vector<std::string>{"StartGame", "Deal1 " + publicCard.ToString(), "ShouldBid 0", "DidBid 0 Hokum",
                                                "DidBid 1 Pass", "DidBid 2 San"}));
    // A Bid is sent even when the tracker would refuse it; the mirror waits for the server.
    EXPECT_TRUE(scope.Bid(ZorvaBidType::Ashkal));
    EXPECT_EQ(out.Ids(), (std::vector<std::int32_t>{Ids::Bid}));
}

TEST_F(MatchClientTest, LocalPlayEchoesAndTheServerCardWins) {
    Initialize(0);
    Deal1(C(CardRank::King, CardSuit::Spades), {C(CardRank::Ace, CardSuit::Hearts), C(CardRank::Num7, CardSuit::Hearts)}, 3);
    // The Ace is in the hand, but no offer has arrived, so the play is refused before anything is
    // sent.
    EXPECT_FALSE(scope.PlayCard(C(CardRank::Ace, CardSuit::Hearts), Game::Common::PlaySource::LocalPlayer));
    EXPECT_TRUE(out.sent.empty());
    ShouldPlay(1, {C(CardRank::Num8, CardSuit::Clubs)});
    EXPECT_FALSE(scope.IsPlayLegal(C(CardRank::Num8, CardSuit::Clubs))) << "an offer to another seat is not ours";
    ShouldPlay(0, {C(CardRank::Ace, CardSuit::Hearts), C(CardRank::Num7, CardSuit::Hearts)});
    // The Nine is not among the two offered cards, so an open offer does not let it through.
    EXPECT_FALSE(scope.PlayCard(C(CardRank::Num9, CardSuit::Hearts), Game::Common::PlaySource::LocalPlayer));
    // Cleared here so that the count at the end of the test covers just the four plays that
    // follow.
    events.clear();
    ASSERT_TRUE(scope.PlayCard(C(CardRank::Ace, CardSuit::Hearts), Game::Common::PlaySource::LocalPlayer));
    EXPECT_EQ(out.Ids(), (std::vector<std::int32_t>{Ids::PlayCard}));
    // The event is raised before the server has answered: a local play shows on the table at once
    // and is corrected later if the server disagrees.
    EXPECT_EQ(events, (std::vector<std::string>{"DidPlay 0 " + C(CardRank::Ace, CardSuit::Hearts).ToString()}));
    std::optional<Game::Common::CardBundle> pending;
    EXPECT_TRUE(scope.TryGetLocalPendingPlayableCards(pending)) << "the offer stays until the server's word";

    // The server corrects the play: the trick and the hand take the server's card.
    DidPlay(0, C(CardRank::Num7, CardSuit::Hearts));
    ASSERT_NE(scope.currentTrick(), nullptr);
    ASSERT_EQ(scope.currentTrick()->cards.size(), 1u);
    EXPECT_EQ(scope.currentTrick()->cards[0], C(CardRank::Num7, CardSuit::Hearts));
    // Two cards were dealt and the server's Seven has been played, so the Ace is left; the locally
    // played Ace counts as in the hand again.
    EXPECT_EQ(scope.Players()[0].CardsActuallyInHand(), (Game::Common::CardBundle{C(CardRank::Ace, CardSuit::Hearts)}));
    EXPECT_FALSE(scope.TryGetLocalPendingPlayableCards(pending));
    // The same echo for another seat adds a card; a second card for a seat does not.
    DidPlay(1, C(CardRank::Num8, CardSuit::Clubs));
    DidPlay(1, C(CardRank::Num9, CardSuit::Clubs));
    // The two cards are seat 0's Seven and seat 1's Eight. The Nine is not added, since a seat has
    // one card per trick.
    EXPECT_EQ(scope.currentTrick()->cards.size(), 2u);
    // One event for the local echo, one for the correction and two for seat 1: the refused second
    // card still raises its event.
    EXPECT_EQ(events.size(), 4u);
}

TEST_F(MatchClientTest, TricksCloseAndTheHandEndsAfterEight) {
    Initialize(0);
    // No deal or bidding comes first: the scope opens a trick on the first card and closes it on
    // the server's word, even with one card instead of four.
    for (int t = 0; t < 8; ++t) {
        DidPlay(t % 4, C(CardRank::Num7, CardSuit::Clubs));
        Seat(Ids::TrickWillEnd, 1);
        EXPECT_EQ(scope.state(), ZorvaGameState::TrickEnding);
        Seat(Ids::TrickDidEnd, 1);
        // No trick is current between two tricks, so code that reads currentTrick has to allow for
        // null, and the next card opens a new one.
        EXPECT_EQ(scope.currentTrick(), nullptr);
    }
    EXPECT_EQ(scope.roundTricks().size(), 8u);
    // No signal for the end of the hand was sent: the scope reaches RoundEnded by itself when the
    // eighth trick closes.
    EXPECT_EQ(scope.state(), ZorvaGameState::RoundEnded);
    Signal(Ids::TotalScoresChanged, [](SignalWriter& w) { w.WriteArray(std::vector<std::int32_t>{16, 10}); });
    Seat(Ids::GameEnded, 0);
    EXPECT_EQ(scope.teamTotalScores(), (std::array<int, 2>{16, 10}));
    EXPECT_EQ(scope.state(), ZorvaGameState::GameOver);
    EXPECT_EQ(events.back(), "GameEnded 0");
}

TEST_F(MatchClientTest, DeclarationsAreSentOnlyInOrderAndStoredOnce) {
    Initialize(0);
    const ZorvaProject sira(ProjectType::Sira, {C(CardRank::Num7, CardSuit::Spades), C(CardRank::Num8, CardSuit::Spades),
                                                C(CardRank::Num9, CardSuit::Spades)});
    // A second project without a first is refused locally, so a lone project has to go in the
    // first place.
    EXPECT_FALSE(scope.DeclareProject(nullptr, &sira));
    EXPECT_TRUE(out.sent.empty());
    // Declaring nothing is a valid answer and is sent too, so the server gets a reply either way.
    EXPECT_TRUE(scope.DeclareProject(nullptr, nullptr));
    EXPECT_TRUE(scope.DeclareProject(&sira, nullptr));
    ASSERT_EQ(out.sent.size(), 2u);
    // Four bytes in hex with spaces between them take 4 * 2 + 3 = 11 characters, the tail compared
    // here. Each of the two null projects accounts for two zero bytes.
    EXPECT_EQ(OnlineTest::Hex(out.sent[0]).substr(OnlineTest::Hex(out.sent[0]).size() - 11), "00 00 00 00");
    // Seven bytes take 7 * 2 + 6 = 20 characters. The project fills the first five, and the
    // closing two zero bytes are the null second project.
    EXPECT_EQ(OnlineTest::Hex(out.sent[1]).substr(OnlineTest::Hex(out.sent[1]).size() - 20), "01 03 15 16 17 00 00");

    // The same declaration is delivered twice, and the player must still hold one project, so a
    // repeated signal does not count it double.
    for (int i = 0; i < 2; ++i)
        Signal(Ids::PlayerDidDeclareProject, [&](SignalWriter& w) {
            w.Write(std::int32_t{1});
            Wire::SerializeZorvaProject(w, &sira);
            Wire::SerializeZorvaProject(w, nullptr);
        });
    EXPECT_EQ(scope.Players()[1].projects.size(), 1u);
    EXPECT_TRUE(scope.Players()[1].hasResolvedOpeningProject);
    // Projects are put into seats 2 and 0 by hand, without signals, so there is something for the
    // win to remove.
    scope.Players()[2].projects.push_back(sira);
    scope.Players()[0].projects.push_back(sira);
    // The win for seat 1 clears the projects of seats 0 and 2, while the winner's own project
    // stays.
    Seat(Ids::PlayerWinProjectDeclaration, 1);
    EXPECT_TRUE(scope.Players()[0].projects.empty());
    EXPECT_TRUE(scope.Players()[2].projects.empty());
    EXPECT_EQ(scope.Players()[1].projects.size(), 1u);
}

TEST_F(MatchClientTest, AnAceLedByTheLocalSeatAnswersTheIkkaByItself) {
    Initialize(0);
    Signal(Ids::PlayerShouldAnnounceIkka, [](SignalWriter& w) {
        w.Write(std::int32_t{0});
        Wire::CardSerializer::Serialize(w, C(CardRank::Ace, CardSuit::Hearts));
    });
    // For an Ace the scope replies on its own during the signal, without waiting for a call to
    // AnnounceIkka.
    EXPECT_EQ(out.Ids(), (std::vector<std::int32_t>{Ids::AnnounceIkka}));
    Signal(Ids::PlayerShouldAnnounceIkka, [](SignalWriter& w) {
        w.Write(std::int32_t{0});
        Wire::CardSerializer::Serialize(w, C(CardRank::King, CardSuit::Hearts));
    });
    // A King leaves the choice to the player: the prompt event is raised and nothing is sent.
    EXPECT_EQ(events.back(), "ShouldIkka");
    // Seat 1 is not the local seat, so the announcement is refused and the count of sent signals
    // stays at 1.
    EXPECT_FALSE(scope.AnnounceIkka(scope.Players()[1]));
    EXPECT_EQ(out.sent.size(), 1u);
}

TEST_F(MatchClientTest, BadSeatIndexDropsTheSignalAndTheMatchGoesOn) {
    Initialize(0);
    // Seats run from 0 to 3, so 9 makes the handler fail. The failure is logged and ends with this
    // signal; the Pass sent later is still handled.
    Seat(Ids::PlayerWillBid, 9);
    EXPECT_TRUE(log.Contains("Failed to call method"));
    Seat(Ids::PlayerEnteredTimeout, 7);  // checked: nothing happens
    DidBid(1, ZorvaBidType::Pass);
    EXPECT_EQ(events.back(), "DidBid 1 Pass");
}

TEST_F(MatchClientTest, RevertGameRebuildsTheMirrorAndReplaysDecisions) {
    // Stands in for the server's players. The revert data keeps a pointer to it, so it has to live
    // until the data has been serialized.
    ZorvaPlayerHandler seats;
    seats[0].SetCardsInHand({C(CardRank::Ace, CardSuit::Hearts), C(CardRank::Num7, CardSuit::Clubs)});
    seats[3].projects.push_back(ZorvaProject(ProjectType::Sira, {C(CardRank::Num7, CardSuit::Spades),
                                                                C(CardRank::Num8, CardSuit::Spades), C(CardRank::Num9, CardSuit::Spades)}));
    ZorvaRevertData d;
    d.players = &seats;
    d.targetPlayerIndex = 0;
    d.state = ZorvaGameState::Playing;
    // Three tricks are done, but the cards of just the last one are in the data. The mirror fills
    // the first two places with empty tricks, so roundTricks still has 3 entries and its count
    // stays right.
    d.completedTrickCount = 3;
    d.dealerIndex = 3;
    d.activePlayerIndex = 2;
    d.publicCard = std::nullopt;
    // The bids and their seats are paired by index: Pass from seat 0 and Hokum from seat 1, which
    // is also the winning bidder. The replay raises them in that order.
    d.bidTrackerState = ZorvaBidTrackerState(false, false, false, -1, ZorvaBidType::Pass, {}, 0, 1, ZorvaBidType::Hokum, {0, 1},
                                             {ZorvaBidType::Pass, ZorvaBidType::Hokum}, {true});
    d.hasTrumpSuit = true;
    // There is no public card to take the suit from, so the trump comes from this number; 1 reads
    // back as Spades.
    d.trumpSuit = 1;
    d.doublingType = ZorvaDoublingType::Double;
    d.lastDoublingPlayerIndex = 2;
    d.hasTrick = true;
    // Cards and seats pair by index: the King belongs to seat 0, and the Eight has seat -1, which
    // is no seat. That leaves one card in the trick and one DidPlay event.
    d.trickState = ZorvaTrickState({C(CardRank::King, CardSuit::Clubs), C(CardRank::Num8, CardSuit::Clubs)}, {0, -1}, false, false);
    d.hasPreviousTrick = true;
    d.previousTrickState = ZorvaTrickState({C(CardRank::Num7, CardSuit::Hearts), C(CardRank::Num8, CardSuit::Hearts),
                                            C(CardRank::Num9, CardSuit::Hearts), C(CardRank::Num10, CardSuit::Hearts)},
                                           {0, 1, 2, 3}, false, false);
    d.teamTotalScores = {40, 12};
    d.teamRoundScores = {{40, 12}};
    int shown = 0;
    scope.SetOnInitializedOrReverted([&] { ++shown; });
    Signal(Ids::RevertGame, [&](SignalWriter& w) {
        Wire::SerializeZorvaRevertData(w, d);
        // These fields follow the revert data in a fixed order, with the match id last: 321 ends
        // up in multiplayerMatchData.
        w.Write(std::int32_t{7});
        w.Write(std::string("me"));
        w.Write(std::int32_t{4});
        w.Write(std::int32_t{1});
        w.Write(std::int32_t{5});
        w.Write(std::int32_t{99});
        w.Write(std::int32_t{321});
    });
    // A handler that fails is logged, not thrown to the test, so a missing callback is reported
    // with the number of log lines.
    ASSERT_EQ(shown, 1) << log.Lines().size();
    EXPECT_FALSE(scope.isGameFresh());
    EXPECT_EQ(scope.state(), ZorvaGameState::Playing);
    EXPECT_EQ(scope.multiplayerMatchData()->matchId, 321);
    ASSERT_EQ(scope.roundTricks().size(), 3u);
    EXPECT_TRUE(scope.roundTricks()[0].IsEmpty());
    EXPECT_TRUE(scope.roundTricks()[1].IsEmpty());
    EXPECT_EQ(scope.roundTricks()[2].cards.size(), 4u);
    ASSERT_NE(scope.currentTrick(), nullptr);
    EXPECT_EQ(scope.currentTrick()->cards.size(), 1u) << "the card of seat -1 is skipped";
    EXPECT_EQ(scope.currentTrumpSuit(), CardSuit::Spades);
    EXPECT_EQ(scope.teamTotalScores(), (std::array<int, 2>{40, 12}));
    // The comparison is by address: the indices in the data must be resolved to the scope's own
    // players, not to copies or to the sender's objects.
    EXPECT_EQ(scope.bidTracker().currentWinningBidder, &scope.Players()[1]);
    EXPECT_EQ(scope.Players().ActivePlayer, &scope.Players()[2]);
    EXPECT_EQ(scope.Players()[1].cards.size(), 0u);
    EXPECT_EQ(matchmaker.action, "AutoRejoinMatch");
    // Replay order: bids, declarations, the double, the trick.
    EXPECT_EQ(events, (std::vector<std::string>{"DidBid 0 Pass", "DidBid 1 Hokum", "DidDeclare 3 a -", "DidDouble 2",
                                                "DidPlay 0 " + C(CardRank::King, CardSuit::Clubs).ToString()}));
}

TEST_F(MatchClientTest, DisposeSendsLeaveMatchOnlyWhileEntered) {
    Initialize(0);
    // The scope is still entered, so this counts as leaving on purpose: LeaveMatch is sent and the
    // rejoin mark is cleared, along with the match data and the local seat.
    scope.Dispose();
    EXPECT_EQ(out.Ids(), (std::vector<std::int32_t>{Ids::LeaveMatch}));
    EXPECT_EQ(matchmaker.action, "None");
    EXPECT_FALSE(scope.IsMultiplayerMatch());
    EXPECT_EQ(scope.localPlayerIndex(), -1);
    events.clear();
    scope.OnGameEnded.Raise(1);
    EXPECT_TRUE(events.empty()) << "subscribers are dropped";

    // After a lost connection the exit disposes: nothing is sent and the rejoin stays marked.
    Initialize(0);
    // Removes the LeaveMatch of the first Dispose, so the final check covers what the second one
    // sends.
    out.sent.clear();
    // Exiting first makes the difference: Dispose then finds the scope no longer entered, sends no
    // LeaveMatch and keeps the mark, so the client can return to the match.
    scope.ExitScope();
    scope.Dispose();
    EXPECT_TRUE(out.sent.empty());
    EXPECT_EQ(matchmaker.action, "AutoRejoinMatch");
}
