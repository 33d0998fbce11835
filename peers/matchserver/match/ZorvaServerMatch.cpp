/*
 * Runs one four-seat match on the server: the rules engine decides what happens, its events become
 * signals to the seats, and the seats' signals become calls on the engine. The constructor seats
 * persons and computers and subscribes to the engine; Start opens the scope and the lobby, and
 * BeginPlay sets the engine going. A question to a seat is kept as the bytes of its signal, and an
 * answer reaches the rules only while those bytes are there. A lost connection leaves the seat to
 * its person until it is given up. At the end the result is reported first, and closing waits for
 * a later pass of the loop.
 */
#include "peers/matchserver/match/ZorvaServerMatch.h"

#include <random>

#include "ai/zorva/ZorvaAIBehavior.h"
#include "core/Format.h"
#include "core/Log.h"
#include "online/match/GameUserProfile.h"
#include "online/match/ZorvaMatchSignalIds.h"
#include "online/match/ZorvaWireRecords.h"
#include "online/shared/CardSerializer.h"
#include "online/shared/SignalIds.h"
#include "rules/zorva/ZorvaRevertData.h"
#include "rules/zorva/ZorvaTypesJson.h"

namespace Peers::MatchServer {

using namespace Game::Zorva;
using Game::Common::Card;
using Game::Common::CardSuit;
using NetworkScopes::SignalReader;
using NetworkScopes::SignalWriter;
namespace Ids = Multiplayer::Shared::SignalIds;
namespace Wire = Multiplayer::Shared;

namespace {

// The logger is built on first use, so it does not depend on the order in which static objects of
// different files are set up.
const Core::Logger& Log() {
    static const Core::Logger logger("[ZorvaMatch] ");
    return logger;
}

// Absent and empty JSON both mean the default options; other text has to parse, and an exception
// from that would leave the constructor.
ZorvaOptions OptionsOf(const API::Contracts::Venue& venue) {
    if (venue.gameOptionsJson && !venue.gameOptionsJson->empty()) return ReadZorvaOptionsJson(*venue.gameOptionsJson);
    return ZorvaOptions();
}

// The venue's settings are optional in the same way as its options, and the options work out the
// final timers from the two together.
ZorvaPlayTimers TimersOf(const API::Contracts::Venue& venue, const ZorvaOptions& options) {
    const Game::Common::GameConfig config = venue.venueSettingsJson && !venue.venueSettingsJson->empty()
                                                ? Game::Common::GameConfig::FromJson(*venue.venueSettingsJson)
                                                : Game::Common::GameConfig();
    return options.ResolvePlayTimers(&config);
}

// How long a finished match waits for the back end's answer to its last mission deeds.
constexpr float kMissionAnswerWait = 2.f;

std::int32_t RandomSeed() {
    // The mask clears the sign bit, so the seed is between 0 and 2147483647; a device value of
    // 0x80000005, for example, becomes 5.
    std::random_device device;
    return static_cast<std::int32_t>(device() & 0x7FFFFFFF);
}

}  // namespace

// ---------------------------------------------------------------- scope

void ZorvaServerMatchScope::RegisterIncomingSignalInvocations(NetworkScopes::ISignalInvocationRegistrar& registrar) {
    for (const auto& [id, name] : std::initializer_list<std::pair<std::int32_t, const char*>>{
             {Ids::VoteStartMatch, "VoteStartMatch"}, {Ids::Bid, "Bid"}, {Ids::PlayCard, "PlayCard"},
             {Ids::SwitchTrump, "SwitchTrump"}, {Ids::DeclareProject, "DeclareProject"}, {Ids::AnnounceIkka, "AnnounceIkka"},
             {Ids::SkipIkka, "SkipIkka"}, {Ids::Double, "Double"}, {Ids::SkipDouble, "SkipDouble"},
             {Ids::RejoinAfterTimeout, "RejoinAfterTimeout"}, {Ids::LeaveMatch, "LeaveMatch"}}) {
        // The handler runs long after this loop has ended, so it holds its own copy of the id. A
        // plain variable is used because C++17 lambdas cannot capture a structured binding.
        const std::int32_t signalId = id;
        registrar.RegisterSignalInvocation(signalId, {[this, signalId](SignalReader& r) {
                                                          // The scope can exist without a match, so the
                                                          // pointer is tested on each signal.
                                                          if (!match_) return;
                                                          // The seat comes from the connection that sent the
                                                          // signal, not from its contents, so a peer acts for
                                                          // its own seat. A peer with no seat gets -1 and its
                                                          // signal is dropped unread.
                                                          const int seat = match_->SeatOfPeer(SenderPeer().get());
                                                          if (seat >= 0) match_->Receive(seat, signalId, r);
                                                      },
                                                      "ZorvaServerMatchScope", name});
    }
}

// Leaving the scope costs a person the connection, not the seat: the match just forgets the peer
// and can take the same user back later.
void ZorvaServerMatchScope::OnPeerExited(const PeerPtr& peer) {
    if (match_) match_->PeerLeftScope(peer.get());
}

// ---------------------------------------------------------------- set-up

ZorvaServerMatch::ZorvaServerMatch(const MatchRequest& request, IMatchHost& host, const ZorvaMatchSettings& settings)
    : matchId_(request.matchId),
      venueId_(request.venue.id),
      host_(&host),
      server_(request.server),
      settings_(settings),
      startDelay_(settings.startDelay),
      seed_(settings.gameSeed != 0 ? settings.gameSeed : RandomSeed()) {
    // Both checks throw, which the factory turns into a null match, so a match that exists has a
    // server and a tree.
    if (!server_) throw std::invalid_argument("a match needs the server to register its scope");
    if (!settings_.behaviorTree) throw std::invalid_argument("a match needs the computer player's tree");
    const ZorvaOptions options = OptionsOf(request.venue);
    // Timers given in the settings win over those of the venue; the venue's settings JSON is then
    // not even read.
    const ZorvaPlayTimers timers = settings_.playTimers ? *settings_.playTimers : TimersOf(request.venue, options);
    // The seed is the one from the settings unless that is 0, which asks for a random one. It is
    // kept in the match because the clients receive it too, on joining and on rejoining.
    game_ = ZorvaGameCore::CreateMultiplayerGame(options, seed_, timers, venueId_);
    game_->EnableAutoplayTimeouts(true);
    ZorvaAIBehavior::EnableAIBehaviors(*game_, settings_.behaviorTree);
    for (int s = 0; s < 4; ++s) {
        const SeatAssignment& a = request.seats[static_cast<std::size_t>(s)];
        ZorvaPlayer& p = game_->Players()[s];
        SeatLink& link = seats_[static_cast<std::size_t>(s)];
        // A seat without a peer goes to a computer even when it is not marked as one. The continue
        // skips the link set-up, so the seat is not treated as a person's later.
        if (a.isComputer || !a.peer) {
            p.SetToComputer(a.computerName, a.computerAvatarId);
            continue;
        }
        link.human = true;
        link.user = a.user;
        link.peer = a.peer;
        p.SetToLocal(Wire::GameUserProfile::Create(a.user));
    }
    // The handlers are in place before Start can lead to StartGame, so the first events of play
    // are already passed on.
    SubscribeGame();
}

ZorvaServerMatch::~ZorvaServerMatch() {
    // The order matters: with the subscriptions gone first, events raised while the engine is
    // disposed of cannot call into a match that is being destroyed. The scope is shared and may
    // outlive the match, so it is detached before it is unregistered.
    subs_.Clear();
    if (game_) game_->Dispose();
    if (scope_) {
        scope_->Detach();
        if (server_) server_->UnregisterScope(scope_);
    }
}

void ZorvaServerMatch::Start() {
    // A second call would register another scope and send the opening signals again, so it does
    // nothing.
    if (started_) return;
    started_ = true;
    scope_ = server_->RegisterScope(std::make_shared<ZorvaServerMatchScope>(*this), 2);
    std::vector<std::int32_t> ready;
    for (int s = 0; s < 4; ++s) {
        SeatLink& link = seats_[static_cast<std::size_t>(s)];
        if (!link.human || !link.peer) continue;
        ready.push_back(s);
        // The peer has to be in the scope before signals go to it. InitializeGame comes first
        // because it gives the client its seat, the options and the seed, and the signals about
        // the other seats build on that.
        scope_->AddPeer(link.peer, true);
        auto init = Signal(Ids::InitializeGame, [&](SignalWriter& w) {
            w.Write(std::int32_t{s});
            Wire::SerializeZorvaOptions(w, game_->options());
            w.Write(link.user.friendlyUserName());
            w.Write(link.user.avatarID());
            w.Write(link.user.level());
            w.Write(venueId_);
            w.Write(seed_);
        });
        SendToSeat(s, init);
        SendSeatSignals(s);
    }
    // Sent after each connected person has been initialized. The array names the persons' seats:
    // with people in seats 0 and 2 it is [0, 2].
    auto willStart = Signal(Ids::MatchWillStart, [&](SignalWriter& w) {
        w.Write(startDelay_);
        w.WriteArray(ready);
    });
    SendToAll(willStart);
    // The timer holds a bare this, so it also carries a weak token owned by the match. Once the
    // match is gone the token has expired and the timer does nothing.
    std::weak_ptr<int> alive = alive_;
    Core::Loop::Current().Schedule(startDelay_, [this, alive] {
        if (!alive.expired()) BeginPlay();
    });
}

// The lobby ends on the start delay, or sooner once every person at the table has voted to start.
void ZorvaServerMatch::BeginPlay() {
    // Both the lobby timer and the last vote lead here; whichever comes second finds playing_ set
    // and returns, so the engine is started once.
    if (playing_ || over_) return;
    playing_ = true;
    // This goes out before StartGame because the engine's first events are sent to the seats from
    // within that call.
    auto started = Signal(Ids::MatchStarted, [&](SignalWriter& w) { w.Write(matchId_); });
    SendToAll(started);
    game_->StartGame();
}

void ZorvaServerMatch::VoteToStart(int seat) {
    if (playing_ || over_) return;
    seats_[static_cast<std::size_t>(seat)].votedToStart = true;
    // Computers and disconnected persons do not hold up the start. With people in seats 0 and 2, a
    // vote from 0 waits for 2; if 2 has lost its connection, the vote from 0 starts play. Votes
    // are counted here when one arrives, so a disconnect by itself starts nothing.
    for (const SeatLink& link : seats_)
        if (link.human && link.peer && !link.votedToStart) return;
    BeginPlay();
}

int ZorvaServerMatch::SeatOfPeer(const MatchPeer* peer) const {
    // The null test is needed because seats without a connection hold a null peer: a null argument
    // would otherwise match the first of them.
    for (int s = 0; s < 4; ++s)
        if (peer && seats_[static_cast<std::size_t>(s)].peer.get() == peer) return s;
    return -1;
}

// ---------------------------------------------------------------- sending

SignalWriter ZorvaServerMatch::Signal(std::int32_t id, const std::function<void(SignalWriter&)>& args) const {
    // Without a scope the writer is made on channel 0 so that callers need no special case;
    // SendToSeat then drops the signal.
    SignalWriter w = scope_ ? scope_->Create(id) : SignalWriter::CreateWithChannelAndSignalID(NetworkScopes::ScopeChannel(0), id);
    if (args) args(w);
    return w;
}

void ZorvaServerMatch::SendToSeat(int seat, SignalWriter& w) {
    const SeatLink& link = seats_[static_cast<std::size_t>(seat)];
    // A seat with no connection just misses the signal. Nothing is queued for it, since a
    // returning person gets a snapshot of the whole game instead.
    if (scope_ && link.peer) scope_->SendTo(link.peer, w);
}

void ZorvaServerMatch::SendToAll(SignalWriter& w) {
    for (int s = 0; s < 4; ++s) SendToSeat(s, w);
}

void ZorvaServerMatch::SendToAllExcept(int seat, SignalWriter& w) {
    for (int s = 0; s < 4; ++s)
        if (s != seat) SendToSeat(s, w);
}

void ZorvaServerMatch::SendBySeat(std::int32_t id, int seat) {
    auto w = Signal(id, [&](SignalWriter& s) { s.Write(std::int32_t{seat}); });
    SendToAll(w);
}

// The other three seats as the receiver must see them; never its own seat (the client would turn
// its local seat into a remote one).
void ZorvaServerMatch::SendSeatSignals(int receiver) {
    for (int s = 0; s < 4; ++s) {
        if (s == receiver) continue;
        const SeatLink& link = seats_[static_cast<std::size_t>(s)];
        const ZorvaPlayer& p = game_->Players()[s];
        // A disconnected person is still shown as seated, while a seat that was given up is shown
        // as a computer although its human flag stays set.
        SignalWriter w = link.human && !link.gaveUp ? Signal(Ids::SitIn, [&](SignalWriter& x) {
            x.Write(std::int32_t{s});
            Wire::SerializeGameUser(x, link.user);
        })
                                                   : Signal(Ids::SetComputerPlayer, [&](SignalWriter& x) {
                                                         x.Write(std::int32_t{s});
                                                         x.Write(p.name);
                                                         x.Write(std::int32_t{p.avatarID});
                                                     });
        SendToSeat(receiver, w);
    }
}

void ZorvaServerMatch::AskSeat(int seat, Prompt kind, SignalWriter should, std::int32_t willId) {
    // The saved bytes do two jobs: being non-empty marks the question as open for Awaits, and
    // RejoinPlayer sends them again to a person who comes back. They are saved even if the seat
    // has no connection now.
    seats_[static_cast<std::size_t>(seat)].prompts[static_cast<std::size_t>(kind)] = should.ToArraySegment();
    SendToSeat(seat, should);
    // The other seats learn who is due to act but not the details, such as which cards the asked
    // player may legally play.
    auto will = Signal(willId, [&](SignalWriter& w) { w.Write(std::int32_t{seat}); });
    SendToAllExcept(seat, will);
}

void ZorvaServerMatch::ClearPrompt(int seat, Prompt kind) { seats_[static_cast<std::size_t>(seat)].prompts[static_cast<std::size_t>(kind)].clear(); }

void ZorvaServerMatch::ClearAllPrompts() {
    for (auto& link : seats_)
        for (auto& p : link.prompts) p.clear();
}

bool ZorvaServerMatch::Awaits(int seat, Prompt kind) const {
    return !seats_[static_cast<std::size_t>(seat)].prompts[static_cast<std::size_t>(kind)].empty();
}

void ZorvaServerMatch::FlushRoundSummaries() {
    const auto& summaries = game_->roundSummaries();
    // summariesSent_ is a cursor into the engine's growing list, so calling this from several
    // events sends each summary once. With three summaries and the cursor at 2, only the third
    // goes out and the cursor ends at 3.
    for (; summariesSent_ < summaries.size(); ++summariesSent_) {
        const auto& round = summaries[summariesSent_];
        auto w = Signal(Ids::RoundSummaryAdded, [&](SignalWriter& x) { Wire::SerializeZorvaRoundSummary(x, round); });
        SendToAll(w);
        if (round.bidType != ZorvaBidType::San) continue;
        for (int seat = 0; seat < 4; ++seat) {
            // Teams follow from parity: seats 0 and 2 are team 0, seats 1 and 3 are team 1. A
            // winner index of 1 therefore credits seats 1 and 3.
            if (seat % 2 != round.winnerTeamIndex) continue;
            // The running count makes each key of a seat distinct: SanHandWon:1, then
            // SanHandWon:2. It rises for computer seats too, and ReportDeed drops their deeds.
            const int n = ++facts_[static_cast<std::size_t>(seat)].sanHandsWon;
            MatchDeed deed;
            deed.key = "SanHandWon:" + std::to_string(n);
            deed.sanHandsWon = 1;
            ReportDeed(seat, std::move(deed));
        }
    }
}

// ---------------------------------------------------------------- engine events

void ZorvaServerMatch::SubscribeGame() {
    ZorvaGameCore& g = *game_;
    auto seatOf = [](const ZorvaPlayer& p) { return p.seatingIndex; };
    // Makes a handler for an event without arguments that forwards it to the seats as a bare
    // signal id. The id is copied, as the handler outlives this call.
    auto plain = [this](std::int32_t id) {
        return [this, id] {
            auto w = Signal(id);
            SendToAll(w);
        };
    };
    auto bySeat = [this, seatOf](std::int32_t id) { return [this, id, seatOf](ZorvaPlayer& p) { SendBySeat(id, seatOf(p)); }; };

    // The handlers hold a bare this; subs_ keeps the subscriptions so that the destructor can end
    // them before anything else goes.
    subs_ += g.OnStartGame.Subscribe(plain(Ids::GameWillStart));
    // A new deal ends whatever was still being asked, so late answers from the hand before are
    // ignored. Summaries not yet sent go out ahead of the new cards.
    subs_ += g.OnDealCardsPhase1.Subscribe([this](const Card& publicCard) {
        FlushRoundSummaries();
        ClearAllPrompts();
        const int dealer = game_->Players().Dealer ? game_->Players().Dealer->seatingIndex : -1;
        // Each seat gets a signal of its own because it carries that player's hand; one shared
        // signal would show the cards to the whole table. A dealer of -1 means that none is set.
        for (int s = 0; s < 4; ++s) {
            auto w = Signal(Ids::DealCardsPhase1, [&](SignalWriter& x) {
                Wire::CardSerializer::Serialize(x, publicCard);
                Wire::CardBundleSerializer::Serialize(x, game_->Players()[s].cards);
                x.Write(std::int32_t{dealer});
            });
            SendToSeat(s, w);
        }
    });
    subs_ += g.OnDealCardsPhase2.Subscribe([this](ZorvaPlayer&) {
        for (int s = 0; s < 4; ++s) {
            // The player's whole current hand is sent, again to its own seat alone.
            auto w = Signal(Ids::DealCardsPhase2, [&](SignalWriter& x) { Wire::CardBundleSerializer::Serialize(x, game_->Players()[s].cards); });
            SendToSeat(s, w);
        }
    });
    subs_ += g.OnBidPhase1Started.Subscribe(plain(Ids::BidPhase1Started));
    subs_ += g.OnBidPhase1Ended.Subscribe(plain(Ids::BidPhase1Ended));
    subs_ += g.OnBidPhase2Ended.Subscribe(plain(Ids::BidPhase2Ended));
    subs_ += g.OnDeclareProjectsPhaseStarted.Subscribe(plain(Ids::DeclareProjectsPhaseStarted));
    subs_ += g.OnHandWillRestart.Subscribe([this] {
        FlushRoundSummaries();
        ClearAllPrompts();
        auto w = Signal(Ids::HandWillRestart);
        SendToAll(w);
    });

    subs_ += g.OnPlayerShouldBid.Subscribe([this](ZorvaPlayer& p) { AskSeat(p.seatingIndex, Prompt::Bid, Signal(Ids::PlayerShouldBid), Ids::PlayerWillBid); });
    subs_ += g.OnPlayerWillBid.Subscribe(bySeat(Ids::PlayerWillBid));
    subs_ += g.OnPlayerDidBid.Subscribe([this](ZorvaPlayer& p, ZorvaBidType bid) {
        // The deed is the bid itself, whatever becomes of the hand. The range test protects the
        // index into facts_.
        if (bid == ZorvaBidType::Hokum && p.seatingIndex >= 0 && p.seatingIndex < 4) {
            MatchDeed deed;
            deed.key = "HokumBid:" + std::to_string(++facts_[static_cast<std::size_t>(p.seatingIndex)].hokumBids);
            deed.hokumBids = 1;
            ReportDeed(p.seatingIndex, std::move(deed));
        }
        ClearPrompt(p.seatingIndex, Prompt::Bid);
        // A bid also closes an open suit question of the seat, so a SwitchTrump that arrives after
        // it is ignored unless the engine asks for a suit again.
        ClearPrompt(p.seatingIndex, Prompt::PickSuit);
        auto w = Signal(Ids::PlayerDidBid, [&](SignalWriter& x) {
            x.Write(std::int32_t{p.seatingIndex});
            // The bid is written as 16 bits, whereas the doubling type and the suit below are
            // written as 32; the client's reader has to use the same widths.
            x.Write(static_cast<std::int16_t>(bid));
        });
        SendToAll(w);
    });
    subs_ += g.OnPlayerShouldDouble.Subscribe([this](ZorvaPlayer& p) {
        AskSeat(p.seatingIndex, Prompt::Double, Signal(Ids::PlayerShouldDouble), Ids::PlayerWillDouble);
    });
    subs_ += g.OnPlayerWillDouble.Subscribe(bySeat(Ids::PlayerWillDouble));
    subs_ += g.OnPlayerDidDouble.Subscribe([this](ZorvaPlayer& p, ZorvaDoublingType type) {
        ClearPrompt(p.seatingIndex, Prompt::Double);
        auto w = Signal(Ids::PlayerDidDouble, [&](SignalWriter& x) {
            x.Write(std::int32_t{p.seatingIndex});
            x.Write(static_cast<std::int32_t>(type));
        });
        SendToAll(w);
    });
    subs_ += g.OnPlayerDidSkipDouble.Subscribe([this](ZorvaPlayer& p) {
        ClearPrompt(p.seatingIndex, Prompt::Double);
        SendBySeat(Ids::PlayerDidSkipDouble, p.seatingIndex);
    });
    subs_ += g.OnPlayerShouldPickSuit.Subscribe([this](ZorvaPlayer& p) {
        const std::int32_t seat = p.seatingIndex;
        AskSeat(seat, Prompt::PickSuit, Signal(Ids::PlayerShouldPickSuit, [&](SignalWriter& x) { x.Write(seat); }), Ids::PlayerWillPickSuit);
    });
    subs_ += g.OnPlayerWillPickSuit.Subscribe(bySeat(Ids::PlayerWillPickSuit));
    subs_ += g.OnPlayerDidPickSuit.Subscribe([this](ZorvaPlayer& p, CardSuit suit) {
        ClearPrompt(p.seatingIndex, Prompt::PickSuit);
        auto w = Signal(Ids::PlayerDidPickSuit, [&](SignalWriter& x) {
            x.Write(std::int32_t{p.seatingIndex});
            x.Write(static_cast<std::int32_t>(suit));
        });
        SendToAll(w);
    });
    subs_ += g.OnPlayerShouldDeclareProject.Subscribe([this](ZorvaPlayer& p) {
        const std::int32_t seat = p.seatingIndex;
        AskSeat(seat, Prompt::Declare, Signal(Ids::PlayerShouldDeclareProject, [&](SignalWriter& x) { x.Write(seat); }),
                Ids::PlayerWillDeclareProject);
    });
    subs_ += g.OnPlayerWillDeclareProject.Subscribe(bySeat(Ids::PlayerWillDeclareProject));
    subs_ += g.OnPlayerDidDeclareProject.Subscribe([this](ZorvaPlayer& p, const ZorvaProject* a, const ZorvaProject* b) {
        if (p.seatingIndex >= 0 && p.seatingIndex < 4)
            for (const ZorvaProject* project : {a, b})
                if (ZorvaProject::IsCommittedDeclaration(project)) {
                    // The list is part of the facts sent with the final result, and its size
                    // numbers the deed. Two projects declared together become Project:1 and
                    // Project:2 in two separate reports.
                    auto& projects = facts_[static_cast<std::size_t>(p.seatingIndex)].projects;
                    projects.push_back(Core::EnumNameOrNumber(project->type));
                    MatchDeed deed;
                    deed.key = "Project:" + std::to_string(projects.size());
                    deed.projects = {projects.back()};
                    ReportDeed(p.seatingIndex, std::move(deed));
                }
        ClearPrompt(p.seatingIndex, Prompt::Declare);
        // The declaration goes to the seats as the engine gave it, including parts that did not
        // count as a deed above.
        auto w = Signal(Ids::PlayerDidDeclareProject, [&](SignalWriter& x) {
            x.Write(std::int32_t{p.seatingIndex});
            Wire::SerializeZorvaProject(x, a);
            Wire::SerializeZorvaProject(x, b);
        });
        SendToAll(w);
    });
    subs_ += g.OnPlayerWinProjectDeclaration.Subscribe(bySeat(Ids::PlayerWinProjectDeclaration));
    subs_ += g.OnPlayerShouldPlayCard.Subscribe([this](ZorvaPlayer& p, const CardBundle& legal) {
        const std::int32_t seat = p.seatingIndex;
        // The legal cards are inside the saved question, so a person who reconnects gets the same
        // list again.
        AskSeat(seat, Prompt::Play, Signal(Ids::PlayerShouldPlayCard, [&](SignalWriter& x) {
                    x.Write(seat);
                    Wire::CardBundleSerializer::Serialize(x, legal);
                }),
                Ids::PlayerWillPlayCard);
    });
    subs_ += g.OnPlayerWillPlayCard.Subscribe(bySeat(Ids::PlayerWillPlayCard));
    subs_ += g.OnPlayerDidPlayCard.Subscribe([this](ZorvaPlayer& p, const Card& card) {
        ClearPrompt(p.seatingIndex, Prompt::Play);
        auto w = Signal(Ids::PlayerDidPlayCard, [&](SignalWriter& x) {
            x.Write(std::int32_t{p.seatingIndex});
            Wire::CardSerializer::Serialize(x, card);
        });
        SendToAll(w);
    });
    subs_ += g.OnPlayerShouldAnnounceIkka.Subscribe([this](ZorvaPlayer& p, const Card& led) {
        const std::int32_t seat = p.seatingIndex;
        AskSeat(seat, Prompt::Ikka, Signal(Ids::PlayerShouldAnnounceIkka, [&](SignalWriter& x) {
                    x.Write(seat);
                    Wire::CardSerializer::Serialize(x, led);
                }),
                Ids::PlayerWillAnnounceIkka);
    });
    subs_ += g.OnPlayerWillAnnounceIkka.Subscribe(bySeat(Ids::PlayerWillAnnounceIkka));
    subs_ += g.OnPlayerDidAnnounceIkka.Subscribe([this](ZorvaPlayer& p, bool announced, const Card& led) {
        ClearPrompt(p.seatingIndex, Prompt::Ikka);
        const ZorvaTrick* trick = game_->currentTrick();
        // There may be no current trick at this point, which counts as not silent.
        const bool silent = trick && trick->isSilentIkka;
        auto w = Signal(Ids::PlayerDidAnnounceIkka, [&](SignalWriter& x) {
            x.Write(std::int32_t{p.seatingIndex});
            x.Write(announced);
            Wire::CardSerializer::Serialize(x, led);
            x.Write(silent);
        });
        SendToAll(w);
    });
    subs_ += g.OnTrickWillEnd.Subscribe(bySeat(Ids::TrickWillEnd));
    subs_ += g.OnTrickDidEnd.Subscribe(bySeat(Ids::TrickDidEnd));
    subs_ += g.OnTeamDidWinHand.Subscribe([this](int team) {
        FlushRoundSummaries();
        auto w = Signal(Ids::TeamDidWinHand, [&](SignalWriter& x) { x.Write(std::int32_t{team}); });
        SendToAll(w);
    });
    subs_ += g.OnTotalScoresChanged.Subscribe([this](const std::array<int, 2>& totals) {
        // The index in the array is the team, so the first total belongs to seats 0 and 2.
        auto w = Signal(Ids::TotalScoresChanged, [&](SignalWriter& x) { x.WriteArray(std::vector<std::int32_t>{totals[0], totals[1]}); });
        SendToAll(w);
    });
    subs_ += g.OnPlayerWillEnterTimeout.Subscribe([this](ZorvaPlayer& p) {
        // Questions are closed for the whole table, so an answer sent after this is ignored until
        // the engine asks again.
        ClearAllPrompts();
        SendBySeat(Ids::PlayerEnteredTimeout, p.seatingIndex);
    });
    // The order matters: ReportDeed drops deeds once over_ is set, so the last round's summary is
    // handled first. Finish sets that flag and therefore comes last, after the result has been
    // reported.
    subs_ += g.OnGameEnded.Subscribe([this](int winner) {
        FlushRoundSummaries();
        auto w = Signal(Ids::GameEnded, [&](SignalWriter& x) { x.Write(std::int32_t{winner}); });
        SendToAll(w);
        ReportResult(winner);
        Finish();
    });
}

// ---------------------------------------------------------------- operations of the seats

bool ZorvaServerMatch::Accept(int seat, Prompt kind, const char* operation) {
    // Being asked is the sole ticket to act: a signal out of turn, sent twice, or sent after the
    // end finds no open prompt and is counted and logged.
    if (!over_ && Awaits(seat, kind)) return true;
    ++ignored_;
    Log().Warning(Core::Format("Ignored {0} from seat {1}: the seat is not due to act", operation, seat));
    return false;
}

// Runs one operation if the seat was asked for it. The rules may refuse by returning false or by
// throwing std::logic_error; both are counted and logged, and other exceptions pass to the caller.
// A refusal does not close the prompt, since the engine's own events do that, so the seat can try
// again.
template <class F>
void ZorvaServerMatch::Act(int seat, Prompt kind, const char* operation, F&& act) {
    if (!Accept(seat, kind, operation)) return;
    try {
        if (!act(game_->Players()[seat])) {
            ++ignored_;
            Log().Warning(Core::Format("The rules refused {0} from seat {1}", operation, seat));
        }
    } catch (const std::logic_error& e) {
        ++ignored_;
        Log().Warning(Core::Format("The rules refused {0} from seat {1}: {2}", operation, seat, e.what()));
    }
}

void ZorvaServerMatch::Receive(int seat, std::int32_t signalId, SignalReader& r) {
    switch (signalId) {
        case Ids::Bid: {
            const auto bid = static_cast<ZorvaBidType>(r.ReadIntInRange(0, 3, "bid type"));
            Act(seat, Prompt::Bid, "Bid", [&](ZorvaPlayer& p) { return game_->Bid(p, bid); });
            break;
        }
        case Ids::PlayCard: {
            const Card card = Wire::CardSerializer::Deserialize<Card>(r);
            Act(seat, Prompt::Play, "PlayCard", [&](ZorvaPlayer& p) { return game_->PlayCard(p, card, Game::Common::PlaySource::RemotePlayer); });
            break;
        }
        case Ids::SwitchTrump: {
            const auto suit = static_cast<CardSuit>(r.ReadIntInRange(0, 3, "suit"));
            // The engine call names no player, so the open PickSuit prompt is what ties the choice
            // to the right seat.
            Act(seat, Prompt::PickSuit, "SwitchTrump", [&](ZorvaPlayer&) { return game_->SwitchTrump(suit); });
            break;
        }
        case Ids::DeclareProject: {
            const ZorvaProject first = Wire::DeserializeZorvaProject(r);
            const ZorvaProject second = Wire::DeserializeZorvaProject(r);
            // A record that is not a committed declaration becomes a null pointer, so two such
            // records tell the engine that the player declares nothing. The pointers refer to
            // locals, which is enough because Act runs the call before it returns.
            const ZorvaProject* a = ZorvaProject::IsCommittedDeclaration(&first) ? &first : nullptr;
            const ZorvaProject* b = ZorvaProject::IsCommittedDeclaration(&second) ? &second : nullptr;
            Act(seat, Prompt::Declare, "DeclareProject", [&](ZorvaPlayer& p) { return game_->DeclareProject(p, a, b); });
            break;
        }
        case Ids::AnnounceIkka:
        case Ids::SkipIkka: {
            // Announcing and skipping answer the same question, so they share its prompt and
            // differ in this one flag.
            const bool call = signalId == Ids::AnnounceIkka;
            Act(seat, Prompt::Ikka, call ? "AnnounceIkka" : "SkipIkka", [&](ZorvaPlayer& p) { return game_->ResolveIkka(p, call, false); });
            break;
        }
        case Ids::Double: {
            const int named = r.ReadInt32();
            const auto type = static_cast<ZorvaDoublingType>(r.ReadIntInRange(1, 5, "doubling type"));
            // The signal names a seat as well. If that is not the sender's own seat the signal is
            // dropped before the prompt is looked at, and the sender's question stays open.
            if (named != seat) {
                ++ignored_;
                Log().Warning(Core::Format("Ignored Double for seat {0} sent by seat {1}", named, seat));
                break;
            }
            Act(seat, Prompt::Double, "Double", [&](ZorvaPlayer& p) { return game_->Double(p, type); });
            break;
        }
        case Ids::SkipDouble: {
            const int named = r.ReadInt32();
            if (named != seat) {
                ++ignored_;
                Log().Warning(Core::Format("Ignored SkipDouble for seat {0} sent by seat {1}", named, seat));
                break;
            }
            Act(seat, Prompt::Double, "SkipDouble", [&](ZorvaPlayer&) { return game_->SkipDouble(seat); });
            break;
        }
        // These last three answer no question of the engine, so they bypass Act and each method
        // makes its own checks.
        case Ids::RejoinAfterTimeout: SendTimeoutExit(seat); break;
        case Ids::LeaveMatch: GiveSeatToComputer(seat); break;
        case Ids::VoteStartMatch: VoteToStart(seat); break;
        default: break;
    }
}

void ZorvaServerMatch::SendTimeoutExit(int seat) {
    ZorvaPlayer& p = game_->Players()[seat];
    // A seat that is not timed out is left alone, so a stray signal cannot reset its tracker or
    // tell the table of a return.
    if (over_ || !game_->IsPlayerTimedOut(p)) return;
    // The seat's tracker is reset with the configured grace amount before its autoplay time-out is
    // scheduled anew.
    game_->autoPlayTracker()->ResetPlayer(seat, game_->playTimers().timeoutGracePeriodAmount);
    SendBySeat(Ids::PlayerExitedTimeout, seat);
    game_->RescheduleAutoplayTimeoutFor(p);
}

// The seat is given up for good: a computer plays it under the person's name and avatar.
void ZorvaServerMatch::GiveSeatToComputer(int seat) {
    SeatLink& link = seats_[static_cast<std::size_t>(seat)];
    // Leaving by signal and abandoning through AbandonPlayer both end here, and gaveUp makes the
    // second of them do nothing.
    if (!link.human || link.gaveUp) return;
    link.gaveUp = true;
    for (auto& p : link.prompts) p.clear();
    ZorvaPlayer& p = game_->Players()[seat];
    // The name is copied first because SetToComputer changes the very player that the name belongs
    // to.
    p.SetToComputer(std::string(p.name), p.avatarID);
    // The link is emptied before anything is sent or removed. SitOut then goes to the remaining
    // seats, and if removing the peer calls PeerLeftScope, that finds no seat for it.
    PeerPtr peer = std::move(link.peer);
    link.peer.reset();
    SendBySeat(Ids::SitOut, seat);
    if (peer && scope_) scope_->RemovePeer(peer, true);
    host_->OnPlayerLeftMatch(matchId_, link.user.userId());
    // The engine may be waiting for this seat's answer: prompt again now that a computer plays it.
    if (!over_) {
        game_->PauseGame();
        game_->ResumeGame();
    }
}

// Seats are found by user id, so this also works for a person who is disconnected. Afterwards
// RejoinPlayer refuses that user.
void ZorvaServerMatch::AbandonPlayer(std::int32_t userId) {
    for (int s = 0; s < 4; ++s)
        if (seats_[static_cast<std::size_t>(s)].human && seats_[static_cast<std::size_t>(s)].user.userId() == userId) GiveSeatToComputer(s);
}

void ZorvaServerMatch::PeerLeftScope(const MatchPeer* peer) {
    const int seat = SeatOfPeer(peer);
    // The user and the open prompts stay in the link, which is what RejoinPlayer needs later. A
    // peer that was already replaced or removed matches no seat and changes nothing.
    if (seat >= 0) seats_[static_cast<std::size_t>(seat)].peer.reset();
}

bool ZorvaServerMatch::RejoinPlayer(const PeerPtr& peer) {
    // Coming back needs a running match, a logged-in peer and a scope, so this returns false after
    // the end and before Start.
    if (over_ || !peer || !peer->userId || !scope_) return false;
    int seat = -1;
    for (int s = 0; s < 4; ++s) {
        const SeatLink& l = seats_[static_cast<std::size_t>(s)];
        // The comparison uses the user id because a returning person usually comes on a new
        // connection. A seat that was given up stays with its computer.
        if (l.human && !l.gaveUp && l.user.userId() == *peer->userId) seat = s;
    }
    if (seat < 0) return false;
    SeatLink& link = seats_[static_cast<std::size_t>(seat)];
    // If the same user is still linked through another connection, that one is replaced. It is
    // unlinked before removal so that its exit cannot clear the seat's new peer.
    if (link.peer && link.peer != peer && scope_) {
        const PeerPtr old = link.peer;
        link.peer.reset();
        scope_->RemovePeer(old, false);
    }
    link.peer = peer;
    scope_->AddPeer(peer, true);
    ZorvaRevertData snapshot(*game_, seat);
    // The snapshot is taken for this seat and sent first, because the seat signals and the
    // repeated question below refer to a game the client must already have. The order of the
    // writes is the wire format.
    auto revert = Signal(Ids::RevertGame, [&](SignalWriter& w) {
        Wire::SerializeZorvaRevertData(w, snapshot);
        w.Write(static_cast<std::int32_t>(game_->state()));
        w.Write(link.user.friendlyUserName());
        w.Write(link.user.avatarID());
        w.Write(link.user.level());
        w.Write(venueId_);
        w.Write(seed_);
        w.Write(matchId_);
    });
    SendToSeat(seat, revert);
    SendSeatSignals(seat);
    // Back at the table: out of any time-out, and the open question again.
    if (game_->IsPlayerTimedOut(game_->Players()[seat])) SendTimeoutExit(seat);
    // Only open questions have bytes. They are copied into a fresh writer, so the saved ones
    // remain for a further rejoin and for checking the answer.
    for (const auto& bytes : link.prompts)
        if (!bytes.empty()) {
            Core::MsgPackWriter copy;
            copy.WriteRaw(bytes);
            SignalWriter w(copy);
            SendToSeat(seat, w);
        }
    return true;
}

void ZorvaServerMatch::ReportResult(int winnerTeam) {
    MatchResultReport report;
    report.matchId = matchId_;
    report.venueId = venueId_;
    report.winnerTeam = winnerTeam;
    for (int seat = 0; seat < 4; ++seat) {
        const SeatLink& link = seats_[static_cast<std::size_t>(seat)];
        // A person who is merely disconnected still gets a result; computers and persons who gave
        // up their seats do not.
        if (!link.human || link.gaveUp) continue;
        PlayerMatchFacts facts = facts_[static_cast<std::size_t>(seat)];
        facts.userId = link.user.userId();
        facts.seat = seat;
        // With team 1 as winner, seat 3 has won because 3 % 2 is 1, and seat 2 has not.
        facts.won = seat % 2 == winnerTeam;
        report.players.push_back(std::move(facts));
    }
    // A table whose persons have all given up sends no report.
    if (!report.players.empty()) host_->OnMatchResult(report);
}

void ZorvaServerMatch::ReportDeed(int seat, MatchDeed deed) {
    const SeatLink& link = seats_[static_cast<std::size_t>(seat)];
    // This one check covers the callers, which count deeds for computer seats as well.
    if (!link.human || link.gaveUp || over_) return;
    deed.userId = link.user.userId();
    MatchProgressReport report;
    report.matchId = matchId_;
    report.deeds.push_back(std::move(deed));
    // The answer may come after the match is gone, so the callback holds a weak reference and does
    // not keep the match alive.
    std::weak_ptr<ZorvaServerMatch> weak = weak_from_this();
    // Counted before the call because the host might answer from within it; the callback's
    // decrement would otherwise come first.
    ++reportsInFlight_;
    host_->OnMatchProgress(report, [weak](std::vector<MissionAdvance> advances) {
        auto self = weak.lock();
        if (!self) return;
        --self->reportsInFlight_;
        self->TellMissionSteps(advances);
        // When Finish has put off the closing, the last answer to arrive closes the match without
        // waiting for the timer.
        if (self->closeDeferred_ && self->reportsInFlight_ == 0) self->Close();
    });
}

// Matches each advance to a seat by user id and tells that seat alone. A person who is
// disconnected misses the step, and nothing here repeats it.
void ZorvaServerMatch::TellMissionSteps(const std::vector<MissionAdvance>& advances) {
    for (const MissionAdvance& a : advances)
        for (int seat = 0; seat < 4; ++seat) {
            const SeatLink& link = seats_[static_cast<std::size_t>(seat)];
            if (!link.human || link.gaveUp || link.user.userId() != a.userId) continue;
            auto w = Signal(Ids::OnMissionProgressIncremented, [&](SignalWriter& x) { x.Write(a.userMissionId); });
            SendToSeat(seat, w);
        }
}

void ZorvaServerMatch::Finish() {
    if (over_) return;
    // From here on answers, votes, new deeds and rejoins are refused, although the scope and the
    // peers stay until Close.
    over_ = true;
    ClearAllPrompts();
    // Leave the engine's event first: the host may drop the last reference to this match.
    std::weak_ptr<ZorvaServerMatch> weak = weak_from_this();
    Core::Loop::Current().Schedule(0, [weak] {
        auto self = weak.lock();
        if (!self) return;
        // With no report outstanding the match closes at once. Otherwise the last answer or the
        // timer below closes it, whichever is first: with two reports open, the second answer does
        // it, and the timer later finds the match closed or gone.
        if (self->reportsInFlight_ == 0) {
            self->Close();
            return;
        }
        // The seats still hear the mission steps of their last deeds, if the back end answers soon.
        self->closeDeferred_ = true;
        Core::Loop::Current().Schedule(kMissionAnswerWait, [weak] {
            if (auto late = weak.lock()) late->Close();
        });
    });
}

void ZorvaServerMatch::Close() {
    // The last answer and the timer can both get here, and the host must hear of the end once.
    if (closed_) return;
    closed_ = true;
    for (auto& link : seats_) {
        if (!link.peer || !scope_) continue;
        // As when a seat is given up, the link is emptied before the peer is removed, so an exit
        // reported back finds no seat.
        const PeerPtr peer = std::move(link.peer);
        link.peer.reset();
        scope_->RemovePeer(peer, true);
    }
    // This stays the last statement: the host may let go of the match here, and nothing of it is
    // used afterwards.
    host_->OnMatchEnded(matchId_);
}

}  // namespace Peers::MatchServer
