/*
 * Mirrors an online Zorva match from the server's signals and sends the local player's moves.
 * InitializeGame or RevertGame comes first: they fix the local seat, the options and the seats on
 * which the other handlers work. After that each signal is decoded in the registration at the end,
 * its handler updates the mirrored state and, as a rule, then raises the matching event. The local
 * operations mostly just send; the state follows when the server's signal comes back, except that
 * PlayCard records the card at once. Tricks and the bid tracker refer to seat objects, so they are
 * replaced together with the seats.
 */
#include "online/match/ZorvaClientMatchScope.h"

#include <algorithm>
#include <stdexcept>

#include "online/shared/CardSerializer.h"
#include "rules/zorva/CardRanking.h"

namespace Multiplayer::Client {

using namespace Game::Zorva;
using Game::Common::CardRank;
using Game::Common::GameSeed;
using NetworkScopes::SignalReader;
using NetworkScopes::SignalWriter;
namespace Ids = Shared::SignalIds;

namespace {
// Decides in TrickDidEnd when a hand is over, besides sizing the reserve.
constexpr std::size_t TricksPerHand = 8;
// Only a reserve for the score lists; a longer match grows them as usual.
constexpr std::size_t HandsReserved = 20;

// Lets PlayerDidDeclareProject recognise a declaration that the seat already holds.
bool SameDeclaration(const ZorvaProject& a, const ZorvaProject& b) { return a.type == b.type && a.cards == b.cards; }
// The DeclareProject signal has two project fields, so an absent declaration is sent as this one
// of type None. The static is built once, on first use, and the returned reference stays valid.
const ZorvaProject& EmptyDeclaration() {
    static const ZorvaProject empty(ProjectType::None, {});
    return empty;
}
}  // namespace

// ---------------------------------------------------------------- construction and life cycle

ZorvaClientMatchScope::ZorvaClientMatchScope(IClientMatchmakerLink* matchmakerScope)
    : ClientMatchScope("ZorvaClientMatchScope"),
      players_(std::make_unique<ZorvaPlayerHandler>()),
      playTimers_(ZorvaPlayTimers::Shared()),
      bidTracker_(std::make_unique<ZorvaBidTracker>(*players_, options_.ghablekMode)),
      teams_(ZorvaTeam::CreateBlueAndRedTeams()),
      matchmakerScope_(matchmakerScope) {
    roundTricks_.reserve(TricksPerHand);
}

ZorvaClientMatchScope::~ZorvaClientMatchScope() = default;

GameSeed& ZorvaClientMatchScope::gameSeed() {
    // The seed exists from InitializeGame or RevertGame until Dispose; outside that span there is
    // no value to refer to.
    if (!gameSeed_) throw std::logic_error("No online match is running.");
    return *gameSeed_;
}

// Clears the game's events only; the lobby events are cleared by the base class in its own
// Dispose.
void ZorvaClientMatchScope::ClearGameEvents() {
    ClearZorvaEvents();
    OnPlayerEnteredTimeout.Clear();
    OnPlayerExitedTimeout.Clear();
    OnUserMissionProgressIncremented.Clear();
}

void ZorvaClientMatchScope::Dispose() {
    ClientMatchScope::Dispose();
    if (IsActive()) LeaveMatch();
    gameSeed_.reset();
    isGameFresh_ = true;
    currentTrumpSuit_.reset();
    currentDoublingType_ = ZorvaDoublingType::None;
    // -1 stands for no local player; AnnounceIkka and SkipIkka test for it explicitly.
    localPlayerIndex_ = -1;
    ClearGameEvents();
}

void ZorvaClientMatchScope::LeaveMatch() {
    // Done even when the scope is inactive and nothing can be sent: otherwise a lost connection
    // would still lead back into the match the player has left.
    if (matchmakerScope_) matchmakerScope_->ClearEnterScopeSceneAction();
    if (IsActive()) sender_.LeaveMatch();
}

// Three cases: with no matchmaker scope or an uncached venue the options decide without a
// configuration; an empty settings text gives a default GameConfig; anything else is parsed. The
// configuration is a local, so its pointer is good only during the call.
ZorvaPlayTimers ZorvaClientMatchScope::ResolvePlayTimers(const ZorvaOptions& matchOptions, int venueId) const {
    std::string json;
    if (!matchmakerScope_ || !matchmakerScope_->TryGetCachedVenueSettingsJson(venueId, json))
        return matchOptions.ResolvePlayTimers(nullptr);
    const Game::Common::GameConfig config = json.empty() ? Game::Common::GameConfig() : Game::Common::GameConfig::FromJson(json);
    return matchOptions.ResolvePlayTimers(&config);
}

void ZorvaClientMatchScope::ReplaceSeats(std::unique_ptr<ZorvaPlayerHandler> seats) {
    // Tricks and the tracker point into the old seats: replace them with the seats.
    currentTrick_.reset();
    roundTricks_.clear();
    // Built before the move, while seats still holds the object; moving the unique_ptr does not
    // move the handler, so the tracker's seats stay where they are. options_ must already be that
    // of the new match, because its ghablekMode is read here.
    bidTracker_ = std::make_unique<ZorvaBidTracker>(*seats, options_.ghablekMode);
    players_ = std::move(seats);
}

// Null until a match has given the local player a valid seat, and again after Dispose.
ZorvaPlayer* ZorvaClientMatchScope::LocalSeat() {
    return players_->IsSeat(localPlayerIndex_) ? &(*players_)[localPlayerIndex_] : nullptr;
}
const ZorvaPlayer* ZorvaClientMatchScope::LocalSeat() const {
    return players_->IsSeat(localPlayerIndex_) ? &(*players_)[localPlayerIndex_] : nullptr;
}

// ---------------------------------------------------------------- lobby overrides

void ZorvaClientMatchScope::SetComputerPlayer(int seatIndex, const std::string& playerName, int avatarID) {
    // Read before the base class changes the seat. A computer replaced by another computer raises
    // only the sit-in event; a person replaced by a computer raises OnComputerCharacterChanged as
    // well.
    const bool wasAI = Players()[seatIndex].isAI();
    ClientMatchScope::SetComputerPlayer(seatIndex, playerName, avatarID);
    ZorvaPlayer& seat = Players()[seatIndex];
    if (seat.isAI() != wasAI) OnComputerCharacterChanged.Raise(seat);
}

void ZorvaClientMatchScope::SitIn(int seatIndex, const Shared::GameUser& user) {
    const bool wasAI = Players()[seatIndex].isAI();
    ClientMatchScope::SitIn(seatIndex, user);
    ZorvaPlayer& seat = Players()[seatIndex];
    // Raised after the base class's sit-in event, and only if a computer seat became a person's; a
    // new user on a person's seat does not count as a change of kind.
    if (seat.isAI() != wasAI) OnComputerCharacterChanged.Raise(seat);
}

void ZorvaClientMatchScope::SitOut(int seatIndex) {
    const bool wasAI = Players()[seatIndex].isAI();
    ClientMatchScope::SitOut(seatIndex);
    ZorvaPlayer& seat = Players()[seatIndex];
    // A seat that was already a computer stays one, so only a leaving person is reported as a
    // change of kind.
    if (seat.isAI() != wasAI) OnComputerCharacterChanged.Raise(seat);
}

// ---------------------------------------------------------------- operations

bool ZorvaClientMatchScope::Bid(ZorvaBidType bidType) {
    // True means that the bid was handed to the sender, not that the server took it. Trump,
    // tracker and state change only in PlayerDidBid; the trump and doubling operations work the
    // same way.
    sender_.Bid(bidType);
    return true;
}

bool ZorvaClientMatchScope::SwitchTrump(CardSuit newSuit) {
    sender_.SwitchTrump(newSuit);
    return true;
}

bool ZorvaClientMatchScope::Double(ZorvaDoublingType doubleType) {
    // Doubling is sent for the local seat, whereas SkipDouble sends the seat its caller names.
    sender_.Double(localPlayerIndex_, doubleType);
    return true;
}

bool ZorvaClientMatchScope::SkipDouble(int playerIndex) {
    sender_.SkipDouble(playerIndex);
    return true;
}

bool ZorvaClientMatchScope::DeclareProject(const ZorvaProject* first, const ZorvaProject* second) {
    const bool a = ZorvaProject::IsCommittedDeclaration(first);
    const bool b = ZorvaProject::IsCommittedDeclaration(second);
    // The second declaration needs a first. (A, none) sends A and the empty project, (none, none)
    // sends two empty ones, and (none, B) is refused without sending.
    if (b && !a) return false;
    sender_.DeclareProject(a ? *first : EmptyDeclaration(), b ? *second : EmptyDeclaration());
    return true;
}

bool ZorvaClientMatchScope::AnnounceIkka(ZorvaPlayer& player) {
    // Only the local player's own seat may answer. The second test refuses the case where no match
    // has set a seat and both indexes are -1.
    if (player.seatingIndex != localPlayerIndex_ || localPlayerIndex_ < 0) return false;
    sender_.AnnounceIkka();
    return true;
}

bool ZorvaClientMatchScope::SkipIkka(ZorvaPlayer& player) {
    if (player.seatingIndex != localPlayerIndex_ || localPlayerIndex_ < 0) return false;
    sender_.SkipIkka();
    return true;
}

bool ZorvaClientMatchScope::PlayCard(const Card& card, Game::Common::PlaySource) {
    // Legal means contained in the cards of the server's last prompt, so without an open prompt
    // nothing is sent.
    if (!IsPlayLegal(card)) return false;
    sender_.PlayCard(card);
    if (ZorvaPlayer* local = LocalSeat()) {
        // Shows the card without waiting for the server. The hand and the pending cards are left
        // alone until PlayerDidPlayCard arrives; that handler raises the event again and corrects
        // the trick if the server names another card.
        RecordCardInCurrentTrick(*local, card, false);
        OnPlayerDidPlayCard.Raise(*local, card);
    }
    return true;
}

bool ZorvaClientMatchScope::IsBidLegal(ZorvaBidType bidType) const {
    const ZorvaPlayer* local = LocalSeat();
    return local && bidTracker_->IsBidLegal(*local, bidType);
}

// The public card's own suit is the one suit refused; with no public card on the table no suit is
// legal.
bool ZorvaClientMatchScope::IsSuitLegal(CardSuit newSuit) const { return publicCard_ && publicCard_->Suit != newSuit; }

bool ZorvaClientMatchScope::IsPlayLegal(const Card& card) const {
    // An empty optional means that the local player has not been asked to play, which differs from
    // an empty list but gives the same answer.
    return pendingPlayableCards_ && std::find(pendingPlayableCards_->begin(), pendingPlayableCards_->end(), card) != pendingPlayableCards_->end();
}

bool ZorvaClientMatchScope::IsProjectLegal(const std::vector<Card>& cards, std::optional<ZorvaProject>& project) const {
    project = ZorvaProject::GetProject(cards, bidTracker_->currentWinningBid, currentTrumpSuit_);
    // The caller gets a value in either case: an unrecognised set of cards is returned as a
    // project of type None together with false.
    if (!project) project = ZorvaProject(ProjectType::None, {});
    return project->type != ProjectType::None;
}

bool ZorvaClientMatchScope::CanOfferIkka(const ZorvaPlayer& player, const Card& card) const {
    if (bidTracker_->currentWinningBid != ZorvaBidType::Hokum) return false;
    // The trick must hold exactly one card, led by this very player and equal to the card asked
    // about, and the card must not be a trump.
    if (!currentTrick_ || !currentTrumpSuit_ || currentTrick_->IsEmpty()) return false;
    // Seats are compared by address, so the player must come from the current seat handler and not
    // be a copy.
    if (currentTrick_->players.size() != 1 || currentTrick_->players[0] != &player) return false;
    if (!(currentTrick_->cards[0] == card)) return false;
    if (card.Suit == *currentTrumpSuit_) return false;
    for (const ZorvaPlayer* seat : players_->AllPlayers())
        for (const Card& other : seat->cards)
            if (CardRanking::IsCardHigherRanked(card, other, std::nullopt)) return false;
    return true;
}

bool ZorvaClientMatchScope::TryGetLocalPendingPlayableCards(std::optional<CardBundle>& playableCards) const {
    // Hands out a copy, so the caller's list survives the reset when the card has been played.
    playableCards = pendingPlayableCards_;
    return playableCards.has_value();
}

// The first card recorded for a seat stays, except that the server's word on the local seat's own
// card replaces a different local echo: the trick then agrees with the server.
void ZorvaClientMatchScope::RecordCardInCurrentTrick(ZorvaPlayer& player, const Card& card, bool serverDecides) {
    // No trick is open after a deal or after TrickDidEnd, so the first card recorded starts the
    // next one.
    if (!currentTrick_) currentTrick_.emplace();
    const int index = currentTrick_->IndexOfPlayer(player);
    if (index >= 0) {
        // The replacement keeps the position in the trick. If the local echo was the second card
        // and the server names another, the second entry changes and the order of play stays. For
        // the other seats serverDecides is false and a repeated card is ignored.
        if (serverDecides && !(currentTrick_->cards[static_cast<std::size_t>(index)] == card))
            currentTrick_->cards[static_cast<std::size_t>(index)] = card;
        return;
    }
    // A card from a further seat is dropped once the trick is full.
    if (currentTrick_->IsFull()) return;
    currentTrick_->Add(card, &player);
}

// ---------------------------------------------------------------- starting and restoring a match

void ZorvaClientMatchScope::InitializeGame(int seatIndex, ZorvaOptions options, const std::string& playerName, int avatarID,
                                           int, int venueID, int gameSeed) {
    // The unnamed int in the parameter list is the level from the signal, which is not used here.
    state_ = State::Ready;
    isGameFresh_ = true;
    gameSeed_.emplace(gameSeed);
    // Only the venue is known yet; the match id is filled in by MatchStarted.
    SetMatchData(MultiplayerMatchData(venueID));
    // Must precede ReplaceSeats and ResolvePlayTimers, as both read the new match's options.
    options_ = std::move(options);
    ReplaceSeats(std::make_unique<ZorvaPlayerHandler>());
    playTimers_ = ResolvePlayTimers(options_, venueID);
    currentTrumpSuit_.reset();
    currentDoublingType_ = ZorvaDoublingType::None;
    teams_ = ZorvaTeam::CreateBlueAndRedTeams();
    teamTotalScores_ = {0, 0};
    // The teams were just created anew, so they are brought in line with the zero totals held
    // beside them.
    ZorvaTeam::SyncFromTotalScores(teams_, {0, 0});
    teamRoundScores_.clear();
    teamRoundScores_.reserve(HandsReserved);
    roundSummaries_.clear();
    roundSummaries_.reserve(HandsReserved);
    pendingPlayableCards_.reset();
    localPlayerIndex_ = seatIndex;
    players_->SeatLocalPlayer(seatIndex, playerName, avatarID);
    // The matchmaker scope is optional. From here on a lost connection leads back into this match,
    // until LeaveMatch clears the mark.
    if (matchmakerScope_) {
        matchmakerScope_->SetLastMatchmakingVenueID(venueID);
        matchmakerScope_->MarkAutoRejoinMatch();
    }
    // Last, so that the callback finds seats, timers and scores of the new match in place.
    InvokeInitializedOrReverted();
}

ZorvaTrick ZorvaClientMatchScope::BuildTrick(const ZorvaTrickState& s) {
    ZorvaTrick trick;
    // Set before any card is added, so the mark is there when the first card arrives.
    if (s.isFirstCardIkka) trick.SetFirstCardAsIkka(s.isSilentIkka);
    // Stops at the shorter list, so a card without a seat index is never paired. Three cards with
    // two indexes give at most two entries; an index that is no seat is skipped too.
    for (std::size_t i = 0; i < s.cards.size() && i < s.playerIndexes.size(); ++i) {
        const int seat = s.playerIndexes[i];
        if (players_->IsSeat(seat) && !trick.IsFull()) trick.Add(s.cards[i], &(*players_)[seat]);
    }
    return trick;
}

void ZorvaClientMatchScope::RevertGame(Shared::ZorvaRevertSnapshot snapshot, int state, const std::string& playerName, int avatarID,
                                       int, int venueID, int gameSeed, int matchId) {
    // Both checks run before any member is written, so a rejected snapshot leaves the present
    // match as it was. The number must be in range before it is cast to State.
    if (state < 0 || state > static_cast<int>(State::GameOver)) throw std::out_of_range("game state " + std::to_string(state));
    if (!snapshot.players) throw std::invalid_argument("a snapshot without seats");
    // A reference into the snapshot parameter; it remains usable after the seats are moved out
    // below, because data is a separate member.
    const ZorvaRevertData& d = snapshot.data;
    state_ = static_cast<State>(state);
    isGameFresh_ = state_ == State::Ready;
    gameSeed_.emplace(gameSeed);
    MultiplayerMatchData match(venueID);
    match.matchId = matchId;
    // Unlike a new match, a restored one gets its match id at once.
    SetMatchData(match);
    localPlayerIndex_ = d.targetPlayerIndex;
    pendingPlayableCards_.reset();
    publicCard_.reset();
    options_ = d.options;
    // The seats come from the snapshot. This must run before the tracker and tricks are restored,
    // since it discards both.
    ReplaceSeats(std::move(snapshot.players));
    // The local seat then gets the name and avatar sent with the signal.
    players_->SeatLocalPlayer(localPlayerIndex_, playerName, avatarID);
    // The dealer and the active player are optional: an index that is no seat leaves the handler's
    // own value.
    if (players_->IsSeat(d.dealerIndex)) players_->SetDealerIndex(d.dealerIndex);
    if (players_->IsSeat(d.activePlayerIndex)) players_->SetActivePlayer(&(*players_)[d.activePlayerIndex]);
    playTimers_ = ResolvePlayTimers(options_, venueID);
    // Restores into the tracker that ReplaceSeats has just made for the new seats.
    bidTracker_->RestoreFromState(d.bidTrackerState);
    currentTrumpSuit_.reset();
    // The suit number has a meaning only with hasTrumpSuit; otherwise the suit stays unset.
    if (d.hasTrumpSuit) currentTrumpSuit_ = static_cast<CardSuit>(d.trumpSuit);
    currentDoublingType_ = d.doublingType;
    lastDoublingPlayerIndex_ = d.lastDoublingPlayerIndex;
    teams_ = ZorvaTeam::CreateBlueAndRedTeams();
    teamTotalScores_ = {d.teamTotalScores[0], d.teamTotalScores[1]};
    ZorvaTeam::SyncFromTotalScores(teams_, {teamTotalScores_[0], teamTotalScores_[1]});
    teamRoundScores_.clear();
    // Room for at least 20 hands, or for all restored ones if there are more: 23 pairs reserve 23.
    teamRoundScores_.reserve(std::max(HandsReserved, d.teamRoundScores.size()));
    for (const auto& pair : d.teamRoundScores) teamRoundScores_.push_back({pair[0], pair[1]});
    roundSummaries_ = d.roundSummaries;
    // Completed tricks count by number, not content. With a count of 3 and a previous trick, the
    // first two entries are empty and the third is rebuilt below. A negative count is taken as 0.
    roundTricks_.assign(static_cast<std::size_t>(std::max(0, d.completedTrickCount)), ZorvaTrick());
    currentTrick_.reset();
    if (d.hasPreviousTrick && !roundTricks_.empty()) roundTricks_.back() = BuildTrick(d.previousTrickState);
    if (d.hasTrick) currentTrick_ = BuildTrick(d.trickState);
    publicCard_ = d.publicCard;

    // The state is now complete, and the events of the current hand are raised again so that
    // subscribers can rebuild their view: bids, then projects, then the last doubling, then the
    // cards of the open trick. Nothing below records these moves a second time.
    const auto& bids = d.bidTrackerState;
    for (std::size_t i = 0; i < bids.bidPlayerIndexes.size() && i < bids.bidTypes.size(); ++i)
        if (players_->IsSeat(bids.bidPlayerIndexes[i])) OnPlayerDidBid.Raise((*players_)[bids.bidPlayerIndexes[i]], bids.bidTypes[i]);
    for (ZorvaPlayer* seat : players_->AllPlayers()) {
        if (seat->projects.empty()) continue;
        // Copies: a handler may change the seat's list.
        const ZorvaProject first = seat->projects[0];
        const std::optional<ZorvaProject> second = seat->projects.size() > 1 ? std::optional(seat->projects[1]) : std::nullopt;
        OnPlayerDidDeclareProject.Raise(*seat, &first, second ? &*second : nullptr);
    }
    if (players_->IsSeat(lastDoublingPlayerIndex_) && currentDoublingType_ != ZorvaDoublingType::None)
        OnPlayerDidDouble.Raise((*players_)[lastDoublingPlayerIndex_], currentDoublingType_);
    // Raised from the snapshot's lists rather than from currentTrick_, so a handler that changes
    // the trick cannot disturb the loop.
    if (d.hasTrick)
        for (std::size_t i = 0; i < d.trickState.cards.size() && i < d.trickState.playerIndexes.size(); ++i)
            if (players_->IsSeat(d.trickState.playerIndexes[i]))
                OnPlayerDidPlayCard.Raise((*players_)[d.trickState.playerIndexes[i]], d.trickState.cards[i]);
    if (matchmakerScope_) {
        matchmakerScope_->SetLastMatchmakingVenueID(venueID);
        matchmakerScope_->MarkAutoRejoinMatch();
    }
    // After the replayed events, so the callback marks the end of the restoration.
    InvokeInitializedOrReverted();
}

void ZorvaClientMatchScope::ReplayPendingDeclareProjectUiAfterRejoin() {
    // Does nothing outside the declaring phase. It only raises events and changes no state itself.
    if (state_ != State::DeclaringProjects || players_->Count() == 0) return;
    OnDeclareProjectsPhaseStarted.Raise();
    for (int i = 0; i < players_->Count(); ++i) {
        ZorvaPlayer& seat = (*players_)[i];
        // Seats that have already answered are not asked again. With four seats, seat 2 local and
        // seats 0 and 1 resolved, seat 2 gets the "should" event and seat 3 the "will" event.
        if (seat.hasResolvedOpeningProject) continue;
        if (i == localPlayerIndex_) OnPlayerShouldDeclareProject.Raise(seat);
        else OnPlayerWillDeclareProject.Raise(seat);
    }
}

// ---------------------------------------------------------------- game signals

void ZorvaClientMatchScope::GameWillStart() {
    // From here the match no longer counts as fresh; InitializeGame and Dispose set the flag
    // again.
    isGameFresh_ = false;
    OnStartGame.Raise();
}

void ZorvaClientMatchScope::DealCardsPhase1(const Card& publicCard, const std::vector<Card>& localPlayerCards, int dealerIndex) {
    state_ = State::Dealing;
    // Everything that belongs to the previous hand goes before the new cards are announced.
    // roundTricks_ in particular must be empty, because its size tells the first trick of a hand
    // and the end of the hand.
    pendingPlayableCards_.reset();
    publicCard_ = publicCard;
    // Reset, not rebuilt: the seats remain the same from hand to hand.
    bidTracker_->Reset();
    currentTrick_.reset();
    currentDoublingType_ = ZorvaDoublingType::None;
    currentTrumpSuit_.reset();
    roundTricks_.clear();
    players_->SetDealerIndex(dealerIndex);
    for (ZorvaPlayer* seat : players_->AllPlayers()) {
        seat->projects.clear();
        seat->hasResolvedOpeningProject = false;
        // The server sends only the local player's cards; the other seats are merely set up for
        // five cards.
        if (seat->seatingIndex == localPlayerIndex_) seat->SetCardsInHand(localPlayerCards);
        else seat->InitCardsInHand(5);
    }
    OnDealCardsPhase1.Raise(publicCard);
}

void ZorvaClientMatchScope::DealCardsPhase2(const std::vector<Card>& localPlayerCards) {
    state_ = State::Dealing;
    if (ZorvaPlayer* local = LocalSeat()) local->SetCardsInHand(localPlayerCards);
    // The tracker knows from the bids who takes the public card. Without a receiver the public
    // card stays and no event is raised.
    if (ZorvaPlayer* receiver = bidTracker_->GetPublicCardReceiver()) {
        // Once the public card has gone to a hand, IsSuitLegal refuses every suit and PlayerDidBid
        // no longer feeds the tracker.
        publicCard_.reset();
        OnDealCardsPhase2.Raise(*receiver);
    }
}

// A player who is prompted while already holding the winning Hokum bid is being asked to confirm
// it. The server sends no separate signal for that, so it is inferred from the prompt, unless a
// confirmation or a ghablek window is already open.
void ZorvaClientMatchScope::CheckHokumConfirmation(const ZorvaPlayer& prompted) {
    ZorvaBidTracker& t = *bidTracker_;
    if (!t.isAwaitingHokumConfirmation && !t.isGhablekWindowOpen && t.currentWinningBid == ZorvaBidType::Hokum &&
        t.currentWinningBidder == &prompted)
        t.BeginHokumConfirmation();
}

void ZorvaClientMatchScope::PlayerShouldBid() {
    // The signal names no seat, as it is meant for the local player.
    ZorvaPlayer& local = Players()[localPlayerIndex_];
    // Before the event, so that a handler can tell a confirmation from an ordinary bid.
    CheckHokumConfirmation(local);
    OnPlayerShouldBid.Raise(local);
}

void ZorvaClientMatchScope::PlayerWillBid(int playerIndex) {
    ZorvaPlayer& p = Players()[playerIndex];
    CheckHokumConfirmation(p);
    OnPlayerWillBid.Raise(p);
}

void ZorvaClientMatchScope::PlayerDidBid(int playerIndex, ZorvaBidType bidType) {
    ZorvaPlayer& p = Players()[playerIndex];
    state_ = State::Bidding;
    ZorvaBidTracker& t = *bidTracker_;
    // The flags are read before MakeBid and before the event, either of which may change the
    // tracker; the branches below judge the bid by the situation in which it was made. The public
    // card is copied for the same reason.
    const bool windowOpen = t.isGhablekWindowOpen;
    const bool confirming = t.isAwaitingHokumConfirmation;
    const bool firstRound = t.isFirstRound;
    const std::optional<Card> publicCard = publicCard_;
    if (publicCard) {
        t.MakeBid(p, publicCard, bidType);
        // Hokum takes the public card's suit as trump for now, and PlayerDidPickSuit may replace
        // it. San and Ashkal remove the trump; a pass leaves it as it was.
        if (bidType == ZorvaBidType::Hokum) currentTrumpSuit_ = publicCard->Suit;
        else if (bidType != ZorvaBidType::Pass) currentTrumpSuit_.reset();
    }
    OnPlayerDidBid.Raise(p, bidType);
    // Without a public card the bid is only announced, and the tracker is left alone.
    if (!publicCard) return;
    // An open window takes precedence: the bid then only advances that window and neither opens
    // another nor ends a confirmation.
    if (windowOpen) {
        t.AdvanceGhablekAfterAcceptedBid(p, bidType);
        if (bidType == ZorvaBidType::San) currentTrumpSuit_.reset();
    } else if (bidType == ZorvaBidType::San || bidType == ZorvaBidType::Ashkal) {
        if (confirming) t.ClearHokumConfirmation();
        // The last argument is true only for a bid that answers a Hokum confirmation in the second
        // round; the same change in the first round passes false.
        t.TryOpenGhablek(p, bidType, confirming && !firstRound);
    } else if (bidType == ZorvaBidType::Hokum && confirming) {
        // The bidder kept Hokum, so the question is settled and no window opens.
        t.ClearHokumConfirmation();
    }
}

// The "should" and "will" signals for doubling and suit picking are prompts and change no state;
// the "did" signals below record the outcome.
void ZorvaClientMatchScope::PlayerShouldDouble() { OnPlayerShouldDouble.Raise(Players()[localPlayerIndex_]); }
void ZorvaClientMatchScope::PlayerWillDouble(int playerIndex) { OnPlayerWillDouble.Raise(Players()[playerIndex]); }

void ZorvaClientMatchScope::PlayerDidDouble(int playerIndex, ZorvaDoublingType doublingType) {
    ZorvaPlayer& p = Players()[playerIndex];
    currentDoublingType_ = doublingType;
    // Remembered together with the type, because a handler may ask who doubled last.
    lastDoublingPlayerIndex_ = playerIndex;
    state_ = State::Doubling;
    OnPlayerDidDouble.Raise(p, doublingType);
}

void ZorvaClientMatchScope::PlayerDidSkipDouble(int playerIndex) {
    ZorvaPlayer& p = Players()[playerIndex];
    state_ = State::Doubling;
    OnPlayerDidSkipDouble.Raise(p);
}

void ZorvaClientMatchScope::PlayerWillPickSuit(int playerIndex) { OnPlayerWillPickSuit.Raise(Players()[playerIndex]); }
void ZorvaClientMatchScope::PlayerShouldPickSuit(int playerIndex) { OnPlayerShouldPickSuit.Raise(Players()[playerIndex]); }

void ZorvaClientMatchScope::PlayerDidPickSuit(int playerIndex, CardSuit suit) {
    ZorvaPlayer& p = Players()[playerIndex];
    state_ = State::PickingTrumpSuit;
    // Replaces the suit that PlayerDidBid took from the public card.
    currentTrumpSuit_ = suit;
    OnPlayerDidPickSuit.Raise(p, suit);
}

void ZorvaClientMatchScope::BidPhase1Started() {
    state_ = State::Bidding;
    OnBidPhase1Started.Raise();
}

void ZorvaClientMatchScope::DeclareProjectsPhaseStarted() {
    state_ = State::DeclaringProjects;
    OnDeclareProjectsPhaseStarted.Raise();
}

void ZorvaClientMatchScope::BidPhase1Ended() {
    // The tracker is in its second round before subscribers hear that the first has ended.
    bidTracker_->GoToSecondRound();
    OnBidPhase1Ended.Raise();
}

void ZorvaClientMatchScope::BidPhase2Ended() { OnBidPhase2Ended.Raise(); }

void ZorvaClientMatchScope::PlayerShouldPlayCard(int playerIndex, const CardBundle& playableCards) {
    ZorvaPlayer& p = Players()[playerIndex];
    // The first play prompt ends the declaring phase, for which there is no closing signal. Any
    // other state is kept.
    if (state_ == State::DeclaringProjects) state_ = State::Playing;
    // Only the local player's prompt is stored; it is the list that IsPlayLegal, and so PlayCard,
    // checks against.
    if (playerIndex == localPlayerIndex_) pendingPlayableCards_ = playableCards;
    OnPlayerShouldPlayCard.Raise(p, playableCards);
}

void ZorvaClientMatchScope::PlayerWillPlayCard(int playerIndex) {
    ZorvaPlayer& p = Players()[playerIndex];
    if (state_ == State::DeclaringProjects) state_ = State::Playing;
    OnPlayerWillPlayCard.Raise(p);
}

void ZorvaClientMatchScope::PlayerDidPlayCard(int playerIndex, const Card& card) {
    ZorvaPlayer& p = Players()[playerIndex];
    state_ = State::Playing;
    if (playerIndex == localPlayerIndex_) {
        // The prompt is answered, so PlayCard refuses further cards until the next one.
        pendingPlayableCards_.reset();
        // The server's card leaves the local hand, as it does on the server.
        p.RemoveCard(card);
    }
    // For the local seat the trick may already hold the echo from PlayCard; the server's card then
    // wins. For another seat this is normally its first entry.
    RecordCardInCurrentTrick(p, card, playerIndex == localPlayerIndex_);
    OnPlayerDidPlayCard.Raise(p, card);
}

void ZorvaClientMatchScope::PlayerShouldAnnounceIkka(int playerIndex, const Card& ledCard) {
    ZorvaPlayer& p = Players()[playerIndex];
    // An ace led by the local player is announced at once, without asking: the answer goes to the
    // server and no event is raised. All other cases, such as a led king, are left to the
    // subscribers.
    if (playerIndex == localPlayerIndex_ && ledCard.Rank == CardRank::Ace) {
        AnnounceIkka(p);
        return;
    }
    OnPlayerShouldAnnounceIkka.Raise(p, ledCard);
}

void ZorvaClientMatchScope::PlayerWillAnnounceIkka(int playerIndex) { OnPlayerWillAnnounceIkka.Raise(Players()[playerIndex]); }

void ZorvaClientMatchScope::PlayerDidAnnounceIkka(int playerIndex, bool announcedIkka, const Card& ledCard, bool silentIkka) {
    ZorvaPlayer& p = Players()[playerIndex];
    // The mark belongs to the first card, so it needs a trick with at least one card. The event is
    // raised even when the announcement was declined.
    if (announcedIkka && currentTrick_ && !currentTrick_->IsEmpty()) currentTrick_->SetFirstCardAsIkka(silentIkka);
    OnPlayerDidAnnounceIkka.Raise(p, announcedIkka, ledCard);
}

void ZorvaClientMatchScope::PlayerShouldDeclareProject(int playerIndex) { OnPlayerShouldDeclareProject.Raise(Players()[playerIndex]); }
void ZorvaClientMatchScope::PlayerWillDeclareProject(int playerIndex) { OnPlayerWillDeclareProject.Raise(Players()[playerIndex]); }

void ZorvaClientMatchScope::PlayerDidDeclareProject(int playerIndex, const ZorvaProject& first, const ZorvaProject& second) {
    ZorvaPlayer& p = Players()[playerIndex];
    // The signal carries two projects every time; the uncommitted ones are skipped here and reach
    // subscribers as null.
    const bool a = ZorvaProject::IsCommittedDeclaration(&first);
    const bool b = ZorvaProject::IsCommittedDeclaration(&second);
    for (const ZorvaProject* project : {a ? &first : nullptr, b ? &second : nullptr}) {
        if (!project) continue;
        // A declaration that arrives again, for instance one already restored by RevertGame, is
        // not listed twice.
        const bool known = std::any_of(p.projects.begin(), p.projects.end(), [&](const ZorvaProject& x) { return SameDeclaration(x, *project); });
        if (!known) p.projects.push_back(*project);
    }
    // No completed trick means that the hand's first trick is still open, so this was the seat's
    // opening answer, even if it declared nothing.
    if (roundTricks_.empty()) p.hasResolvedOpeningProject = true;
    // The pointers refer to the caller's objects and are good only while the event runs.
    OnPlayerDidDeclareProject.Raise(p, a ? &first : nullptr, b ? &second : nullptr);
}

void ZorvaClientMatchScope::PlayerWinProjectDeclaration(int playerIndex) {
    ZorvaPlayer& p = Players()[playerIndex];
    // Only the winning team's projects count on: both of its seats keep their lists, and the seats
    // of the other team lose theirs.
    for (ZorvaPlayer* seat : players_->AllPlayers())
        if (seat->teamIndex() != p.teamIndex()) seat->projects.clear();
    OnPlayerWinProjectDeclaration.Raise(p);
}

void ZorvaClientMatchScope::TrickWillEnd(int playerIndex) {
    ZorvaPlayer& p = Players()[playerIndex];
    // The trick itself is kept until TrickDidEnd, so handlers can still read its cards.
    state_ = State::TrickEnding;
    OnTrickWillEnd.Raise(p);
}

void ZorvaClientMatchScope::TrickDidEnd(int playerIndex) {
    // Raised before the reset, while currentTrick_ still holds the finished trick.
    OnTrickDidEnd.Raise(Players()[playerIndex]);
    // An empty placeholder is enough, since the count is what matters here. After the seventh
    // trick the size is 7 and play goes on; after the eighth it is 8 and the state becomes
    // RoundEnded.
    roundTricks_.emplace_back();
    currentTrick_.reset();
    state_ = roundTricks_.size() < TricksPerHand ? State::Playing : State::RoundEnded;
}

void ZorvaClientMatchScope::TeamDidWinHand(int teamIndex) {
    state_ = State::RoundEnded;
    OnTeamDidWinHand.Raise(teamIndex);
}

void ZorvaClientMatchScope::RoundSummaryAdded(const ZorvaRoundSummary& summary) {
    // Each summary adds one entry to both lists. No event is raised; subscribers hear of new
    // totals through TotalScoresChanged.
    roundSummaries_.push_back(summary);
    teamRoundScores_.push_back({summary.totalRoundScores.team0, summary.totalRoundScores.team1});
}

void ZorvaClientMatchScope::TotalScoresChanged(const std::vector<std::int32_t>& totalScores) {
    // Checked before anything is written, so a short list leaves the old totals. With {30, 12}
    // team 0 gets 30 and team 1 gets 12; values after the second are ignored.
    if (totalScores.size() < 2) throw std::invalid_argument("the total scores need one value per team");
    teamTotalScores_ = {totalScores[0], totalScores[1]};
    ZorvaTeam::SyncFromTotalScores(teams_, {totalScores[0], totalScores[1]});
    OnTotalScoresChanged.Raise(teamTotalScores_);
}

void ZorvaClientMatchScope::PlayerEnteredTimeout(int playerIndex) {
    // An index that is no seat is ignored, so a handler is never given a seat that does not exist.
    if (players_->IsSeat(playerIndex)) OnPlayerEnteredTimeout.Raise((*players_)[playerIndex]);
}

void ZorvaClientMatchScope::PlayerExitedTimeout(int playerIndex) {
    if (players_->IsSeat(playerIndex)) OnPlayerExitedTimeout.Raise((*players_)[playerIndex]);
}

void ZorvaClientMatchScope::HandWillRestart() {
    state_ = State::StartingNewHand;
    // Closes the open prompt and trick. Cards, bids, trump and completed tricks are left until
    // DealCardsPhase1 resets them.
    pendingPlayableCards_.reset();
    currentTrick_.reset();
    for (ZorvaPlayer* seat : players_->AllPlayers()) seat->hasResolvedOpeningProject = false;
    OnHandWillRestart.Raise();
}

void ZorvaClientMatchScope::GameEnded(int winnerIndex) {
    state_ = State::GameOver;
    OnGameEnded.Raise(winnerIndex);
}

void ZorvaClientMatchScope::OnMissionProgressIncremented(int userMissionID) { OnUserMissionProgressIncremented.Raise(userMissionID); }

// ---------------------------------------------------------------- registration

void ZorvaClientMatchScope::RegisterIncomingSignalInvocations(NetworkScopes::SignalInvocationMap& map) {
    // Adds the lobby signals, which end in the virtual handlers overridden above.
    ClientMatchScope::RegisterIncomingSignalInvocations(map);
    auto seat = [](SignalReader& r) { return r.ReadInt32(); };
    auto card = [](SignalReader& r) { return Shared::CardSerializer::Deserialize<Card>(r); };
    auto bundle = [](SignalReader& r) { return Shared::CardBundleSerializer::Deserialize<Card>(r); };
    // The stored function copies self and fn but not map, which is referred to only while
    // registering. The scope must outlive the invocation map's use of it.
    auto none = [&map](std::int32_t id, const char* name, void (ZorvaClientMatchScope::*fn)(), ZorvaClientMatchScope* self) {
        map.Register(id, name, [self, fn](SignalReader&) { (self->*fn)(); });
    };
    // For signals whose whole content is one int32. TeamDidWinHand, GameEnded and
    // OnMissionProgressIncremented use it as well, although their number is not a seat.
    auto bySeat = [&map, seat](std::int32_t id, const char* name, void (ZorvaClientMatchScope::*fn)(int), ZorvaClientMatchScope* self) {
        map.Register(id, name, [self, fn, seat](SignalReader& r) { (self->*fn)(seat(r)); });
    };

    map.Register(Ids::InitializeGame, "InitializeGame", [this](SignalReader& r) {
        const int seatIndex = r.ReadInt32();
        auto options = Shared::DeserializeZorvaOptions(r);
        const auto name = r.ReadString().value_or(std::string());
        const int avatar = r.ReadInt32();
        // Read although InitializeGame ignores it: skipping it would make the venue and the seed
        // come from the wrong bytes.
        const int level = r.ReadInt32();
        const int venue = r.ReadInt32();
        const int seed = r.ReadInt32();
        InitializeGame(seatIndex, std::move(options), name, avatar, level, venue, seed);
    });
    map.Register(Ids::RevertGame, "RevertGame", [this](SignalReader& r) {
        // The snapshot comes first on the wire and the single values follow; the order of these
        // reads has to match the sender's.
        auto snapshot = Shared::DeserializeZorvaRevertData(r);
        const int state = r.ReadInt32();
        const auto name = r.ReadString().value_or(std::string());
        const int avatar = r.ReadInt32();
        const int level = r.ReadInt32();
        const int venue = r.ReadInt32();
        const int seed = r.ReadInt32();
        const int matchId = r.ReadInt32();
        RevertGame(std::move(snapshot), state, name, avatar, level, venue, seed, matchId);
    });
    none(Ids::GameWillStart, "GameWillStart", &ZorvaClientMatchScope::GameWillStart, this);
    map.Register(Ids::DealCardsPhase1, "DealCardsPhase1", [this, card, bundle](SignalReader& r) {
        const Card publicCard = card(r);
        const auto cards = bundle(r);
        const int dealer = r.ReadInt32();
        DealCardsPhase1(publicCard, cards, dealer);
    });
    map.Register(Ids::DealCardsPhase2, "DealCardsPhase2", [this, bundle](SignalReader& r) { DealCardsPhase2(bundle(r)); });
    none(Ids::PlayerShouldBid, "PlayerShouldBid", &ZorvaClientMatchScope::PlayerShouldBid, this);
    bySeat(Ids::PlayerWillBid, "PlayerWillBid", &ZorvaClientMatchScope::PlayerWillBid, this);
    map.Register(Ids::PlayerDidBid, "PlayerDidBid", [this](SignalReader& r) {
        const int p = r.ReadInt32();
        // The limits are given to the reader because the cast alone would turn any number into a
        // bid type. The doubling type and the suit are read likewise.
        const auto bid = static_cast<ZorvaBidType>(r.ReadIntInRange(0, 3, "bid type"));
        PlayerDidBid(p, bid);
    });
    none(Ids::PlayerShouldDouble, "PlayerShouldDouble", &ZorvaClientMatchScope::PlayerShouldDouble, this);
    bySeat(Ids::PlayerWillDouble, "PlayerWillDouble", &ZorvaClientMatchScope::PlayerWillDouble, this);
    map.Register(Ids::PlayerDidDouble, "PlayerDidDouble", [this](SignalReader& r) {
        const int p = r.ReadInt32();
        const auto type = static_cast<ZorvaDoublingType>(r.ReadIntInRange(1, 5, "doubling type"));
        PlayerDidDouble(p, type);
    });
    bySeat(Ids::PlayerDidSkipDouble, "PlayerDidSkipDouble", &ZorvaClientMatchScope::PlayerDidSkipDouble, this);
    bySeat(Ids::PlayerWillPickSuit, "PlayerWillPickSuit", &ZorvaClientMatchScope::PlayerWillPickSuit, this);
    bySeat(Ids::PlayerShouldPickSuit, "PlayerShouldPickSuit", &ZorvaClientMatchScope::PlayerShouldPickSuit, this);
    map.Register(Ids::PlayerDidPickSuit, "PlayerDidPickSuit", [this](SignalReader& r) {
        const int p = r.ReadInt32();
        const auto suit = static_cast<CardSuit>(r.ReadIntInRange(0, 4, "suit"));
        PlayerDidPickSuit(p, suit);
    });
    none(Ids::BidPhase1Started, "BidPhase1Started", &ZorvaClientMatchScope::BidPhase1Started, this);
    none(Ids::DeclareProjectsPhaseStarted, "DeclareProjectsPhaseStarted", &ZorvaClientMatchScope::DeclareProjectsPhaseStarted, this);
    none(Ids::BidPhase1Ended, "BidPhase1Ended", &ZorvaClientMatchScope::BidPhase1Ended, this);
    none(Ids::BidPhase2Ended, "BidPhase2Ended", &ZorvaClientMatchScope::BidPhase2Ended, this);
    map.Register(Ids::PlayerShouldPlayCard, "PlayerShouldPlayCard", [this, bundle](SignalReader& r) {
        const int p = r.ReadInt32();
        const auto cards = bundle(r);
        PlayerShouldPlayCard(p, CardBundle(cards.begin(), cards.end()));
    });
    bySeat(Ids::PlayerWillPlayCard, "PlayerWillPlayCard", &ZorvaClientMatchScope::PlayerWillPlayCard, this);
    map.Register(Ids::PlayerDidPlayCard, "PlayerDidPlayCard", [this, card](SignalReader& r) {
        const int p = r.ReadInt32();
        const Card c = card(r);
        PlayerDidPlayCard(p, c);
    });
    map.Register(Ids::PlayerShouldAnnounceIkka, "PlayerShouldAnnounceIkka", [this, card](SignalReader& r) {
        const int p = r.ReadInt32();
        const Card c = card(r);
        PlayerShouldAnnounceIkka(p, c);
    });
    bySeat(Ids::PlayerWillAnnounceIkka, "PlayerWillAnnounceIkka", &ZorvaClientMatchScope::PlayerWillAnnounceIkka, this);
    map.Register(Ids::PlayerDidAnnounceIkka, "PlayerDidAnnounceIkka", [this, card](SignalReader& r) {
        const int p = r.ReadInt32();
        const bool announced = r.ReadBoolean();
        const Card c = card(r);
        // The silent flag follows the card on the wire, so it cannot be read together with the
        // first flag.
        const bool silent = r.ReadBoolean();
        PlayerDidAnnounceIkka(p, announced, c, silent);
    });
    bySeat(Ids::PlayerShouldDeclareProject, "PlayerShouldDeclareProject", &ZorvaClientMatchScope::PlayerShouldDeclareProject, this);
    bySeat(Ids::PlayerWillDeclareProject, "PlayerWillDeclareProject", &ZorvaClientMatchScope::PlayerWillDeclareProject, this);
    map.Register(Ids::PlayerDidDeclareProject, "PlayerDidDeclareProject", [this](SignalReader& r) {
        const int p = r.ReadInt32();
        const auto first = Shared::DeserializeZorvaProject(r);
        // Present even when only one project was declared, and therefore read each time.
        const auto second = Shared::DeserializeZorvaProject(r);
        PlayerDidDeclareProject(p, first, second);
    });
    bySeat(Ids::PlayerWinProjectDeclaration, "PlayerWinProjectDeclaration", &ZorvaClientMatchScope::PlayerWinProjectDeclaration, this);
    bySeat(Ids::TrickWillEnd, "TrickWillEnd", &ZorvaClientMatchScope::TrickWillEnd, this);
    bySeat(Ids::TrickDidEnd, "TrickDidEnd", &ZorvaClientMatchScope::TrickDidEnd, this);
    bySeat(Ids::TeamDidWinHand, "TeamDidWinHand", &ZorvaClientMatchScope::TeamDidWinHand, this);
    map.Register(Ids::RoundSummaryAdded, "RoundSummaryAdded", [this](SignalReader& r) { RoundSummaryAdded(Shared::DeserializeZorvaRoundSummary(r)); });
    map.Register(Ids::TotalScoresChanged, "TotalScoresChanged", [this](SignalReader& r) {
        // With a single argument there is no order of evaluation to guard, so the array is read
        // inside the call.
        TotalScoresChanged(r.ReadArray<std::int32_t>([](SignalReader& s) { return s.ReadInt32(); }));
    });
    bySeat(Ids::PlayerEnteredTimeout, "PlayerEnteredTimeout", &ZorvaClientMatchScope::PlayerEnteredTimeout, this);
    bySeat(Ids::PlayerExitedTimeout, "PlayerExitedTimeout", &ZorvaClientMatchScope::PlayerExitedTimeout, this);
    none(Ids::HandWillRestart, "HandWillRestart", &ZorvaClientMatchScope::HandWillRestart, this);
    bySeat(Ids::GameEnded, "GameEnded", &ZorvaClientMatchScope::GameEnded, this);
    bySeat(Ids::OnMissionProgressIncremented, "OnMissionProgressIncremented", &ZorvaClientMatchScope::OnMissionProgressIncremented, this);
}

// ---------------------------------------------------------------- senders

void ZorvaClientMatchScope::Sender::Send(std::int32_t id, const std::function<void(SignalWriter&)>& args) {
    SignalWriter w = scope_.CreateSignal(id);
    // Signals without arguments pass no writer and consist of the id alone. The function runs
    // before Send returns, which is why the callers' lambdas may capture their parameters by
    // reference.
    if (args) args(w);
    scope_.SendSignal(w);
}

void ZorvaClientMatchScope::Sender::VoteStartMatch() { Send(Ids::VoteStartMatch); }
// A bid is written as an int16, while the suit and the doubling type are int32; the receiver must
// read the same widths.
void ZorvaClientMatchScope::Sender::Bid(ZorvaBidType bidType) { Send(Ids::Bid, [&](SignalWriter& w) { w.Write(static_cast<std::int16_t>(bidType)); }); }
void ZorvaClientMatchScope::Sender::PlayCard(const Card& card) {
    Send(Ids::PlayCard, [&](SignalWriter& w) { Shared::CardSerializer::Serialize(w, card); });
}
void ZorvaClientMatchScope::Sender::SwitchTrump(CardSuit newSuit) {
    Send(Ids::SwitchTrump, [&](SignalWriter& w) { w.Write(static_cast<std::int32_t>(newSuit)); });
}
void ZorvaClientMatchScope::Sender::DeclareProject(const ZorvaProject& first, const ZorvaProject& second) {
    Send(Ids::DeclareProject, [&](SignalWriter& w) {
        // Both projects are written, first then second. A missing one has been replaced by the
        // empty project in the scope's DeclareProject.
        Shared::SerializeZorvaProject(w, &first);
        Shared::SerializeZorvaProject(w, &second);
    });
}
void ZorvaClientMatchScope::Sender::AnnounceIkka() { Send(Ids::AnnounceIkka); }
void ZorvaClientMatchScope::Sender::SkipIkka() { Send(Ids::SkipIkka); }
void ZorvaClientMatchScope::Sender::Double(std::int32_t playerIndex, ZorvaDoublingType doubleType) {
    Send(Ids::Double, [&](SignalWriter& w) {
        // The seat goes before the type, in the same order in which PlayerDidDouble is read back.
        w.Write(playerIndex);
        w.Write(static_cast<std::int32_t>(doubleType));
    });
}
void ZorvaClientMatchScope::Sender::SkipDouble(std::int32_t playerIndex) { Send(Ids::SkipDouble, [&](SignalWriter& w) { w.Write(playerIndex); }); }
void ZorvaClientMatchScope::Sender::RejoinAfterTimeout() { Send(Ids::RejoinAfterTimeout); }
void ZorvaClientMatchScope::Sender::LeaveMatch() { Send(Ids::LeaveMatch); }

}  // namespace Multiplayer::Client
