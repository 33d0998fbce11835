/*
 * Pairs the calls a client can send during a match with a readable copy of the match state.
 * Control runs two ways: operations go out through the private Sender, and server signals come in
 * through the map that RegisterIncomingSignalInvocations fills. The inline queries read the
 * private fields directly, so they show the state as last written, not the outcome of an operation
 * still on its way to the server. InitializeGame enters a match from options and a seed, while
 * RevertGame also takes a snapshot and a state.
 */
#pragma once
// The client side of one online game of Zorva. The match server runs the rules; this class keeps a
// mirror of the table and is the game handler the table scene drives, with the same calls and the
// same events as a local game of the rules engine. A player operation becomes a signal to the server;
// each game signal of the server updates the mirror and then raises the matching game event; a seat
// that comes back after a lost connection is rebuilt from the server's snapshot. It never deals,
// decides a trick or scores: the rule classes serve only as containers and for the table's legality
// questions. One instance per game client serves one match after another. Main thread only.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "online/match/ClientMatchScope.h"
#include "online/match/ZorvaMatchSignalIds.h"
#include "online/match/IClientMatchmakerLink.h"
#include "online/match/ZorvaWireRecords.h"
#include "rules/zorva/IZorvaHandler.h"
#include "rules/zorva/ZorvaRevertData.h"

namespace Multiplayer::Client {

using Game::Common::Card;
using Game::Common::CardBundle;
using Game::Common::CardSuit;
using Game::Zorva::ZorvaBidType;
using Game::Zorva::ZorvaDoublingType;
using Game::Zorva::ZorvaGameState;
using Game::Zorva::ZorvaPlayer;
using Game::Zorva::ZorvaProject;

// The operations the client sends to the match server.
class IZorvaServerMatchScope : public IServerMatchScope {
public:
    virtual void Bid(ZorvaBidType bidType) = 0;
    virtual void PlayCard(const Card& card) = 0;
    virtual void SwitchTrump(CardSuit newSuit) = 0;
    // Both projects are references, so neither can be left out. A caller with a single project
    // still has to pass a ZorvaProject value as the second.
    virtual void DeclareProject(const ZorvaProject& first, const ZorvaProject& second) = 0;
    virtual void AnnounceIkka() = 0;
    virtual void SkipIkka() = 0;
    // The seat index travels with the signal, although the handler's own Double takes only the
    // type; the sending side has to supply the index.
    virtual void Double(std::int32_t playerIndex, ZorvaDoublingType doubleType) = 0;
    virtual void SkipDouble(std::int32_t playerIndex) = 0;
    virtual void RejoinAfterTimeout() = 0;
    virtual void LeaveMatch() = 0;
};

// Two bases meet here: the network scope, set up with this game's player type and sender
// interface, and the rules-engine handler. Both declare some of the same queries, which is why a
// few overrides below only forward to the scope base.
class ZorvaClientMatchScope final : public ClientMatchScope<ZorvaPlayer, IZorvaServerMatchScope>,
                                    public Game::Zorva::IZorvaHandler {
public:
    using State = ZorvaGameState;

    explicit ZorvaClientMatchScope(IClientMatchmakerLink* matchmakerScope);
    ~ZorvaClientMatchScope() override;

    // ---- events of this class only
    Core::Event<ZorvaPlayer&> OnPlayerEnteredTimeout;
    Core::Event<ZorvaPlayer&> OnPlayerExitedTimeout;
    Core::Event<int> OnUserMissionProgressIncremented;

    // ---- IGame
    Game::Common::GameSeed& gameSeed() override;  // throws std::logic_error outside a match
    // Lets a caller test for a seed first, since gameSeed() throws when there is none.
    bool HasGameSeed() const { return gameSeed_.has_value(); }
    bool isGameFresh() const override { return isGameFresh_; }
    void StartGame() override {}  // the server starts the game

    // ---- IZorvaOperations: queries
    const Game::Zorva::ZorvaOptions& options() const override { return options_; }
    // The reference points into the handler owned by players_, so it must not be kept across a
    // replacement of the seats.
    Game::Zorva::ZorvaPlayerHandler& Players() override { return *players_; }
    const Game::Zorva::ZorvaPlayerHandler& Players() const override { return *players_; }
    std::optional<CardSuit> currentTrumpSuit() const override { return currentTrumpSuit_; }
    ZorvaDoublingType currentDoublingType() const override { return currentDoublingType_; }
    const Game::Zorva::ZorvaPlayTimers& playTimers() const override { return playTimers_; }
    // Null means no trick is open. Otherwise the pointer leads into the optional's own storage, so
    // it is valid only until currentTrick_ is reset; fetch it again rather than store it.
    const Game::Zorva::ZorvaTrick* currentTrick() const override { return currentTrick_ ? &*currentTrick_ : nullptr; }
    const std::vector<Game::Zorva::ZorvaTrick>& roundTricks() const override { return roundTricks_; }
    Game::Zorva::ZorvaBidTracker& bidTracker() override { return *bidTracker_; }
    const Game::Zorva::ZorvaBidTracker& bidTracker() const override { return *bidTracker_; }
    std::array<Game::Zorva::ZorvaTeam, 2>& teams() override { return teams_; }
    // Returned by value, so the caller holds a copy that later score signals do not change; the
    // two score lists below are returned by reference and do follow the mirror.
    std::array<int, 2> teamTotalScores() const override { return teamTotalScores_; }
    const std::vector<std::array<int, 2>>& teamRoundScores() const override { return teamRoundScores_; }
    const std::vector<Game::Zorva::ZorvaRoundSummary>& roundSummaries() const override { return roundSummaries_; }
    State state() const override { return state_; }
    std::optional<Card> publicCard() const override { return publicCard_; }
    int lastDoublingPlayerIndex() const override { return lastDoublingPlayerIndex_; }
    // The qualified name is needed: a plain IsMultiplayerMatch() would find this override again
    // and recurse without end. The same holds for multiplayerMatchData().
    bool IsMultiplayerMatch() const override { return ClientMatchScope::IsMultiplayerMatch(); }
    const MultiplayerMatchData* multiplayerMatchData() const override { return ClientMatchScope::multiplayerMatchData(); }
    // Same object as Players(), seen through the generic handler type.
    Game::Common::PlayerHandler<ZorvaPlayer>& players() override { return *players_; }
    int localPlayerIndex() const { return localPlayerIndex_; }

    // ---- IZorvaOperations: operations and legality
    bool Double(ZorvaDoublingType doubleType) override;
    bool SkipDouble(int playerIndex) override;
    bool IsBidLegal(ZorvaBidType bidType) const override;
    bool IsSuitLegal(CardSuit newSuit) const override;
    bool IsPlayLegal(const Card& card) const override;
    bool Bid(ZorvaBidType bidType) override;
    // The server's PlayCard takes only the card, so the source is not part of that signal and
    // matters only on this side.
    bool PlayCard(const Card& card, Game::Common::PlaySource source) override;
    bool CanOfferIkka(const ZorvaPlayer& player, const Card& card) const override;
    bool AnnounceIkka(ZorvaPlayer& player) override;
    bool SkipIkka(ZorvaPlayer& player) override;
    bool SwitchTrump(CardSuit newSuit) override;
    // There are two results: the return value says whether the cards are legal, and the optional
    // is the output for the project they form.
    bool IsProjectLegal(const std::vector<Card>& cards, std::optional<ZorvaProject>& project) const override;
    // Pointers allow a missing project here, while the sender takes references. With one project
    // and a null second, a ZorvaProject value has to stand in before the signal can go out.
    bool DeclareProject(const ZorvaProject* first, const ZorvaProject* second) override;
    // Being const, it cannot use up the pending set, so asking twice between two signals gives the
    // same answer.
    bool TryGetLocalPendingPlayableCards(std::optional<CardBundle>& playableCards) const;

    void LeaveMatch();
    void ReplayPendingDeclareProjectUiAfterRejoin();
    void Dispose() override;

    // ---- lobby signals with the seat-kind report
    void SetComputerPlayer(int seatIndex, const std::string& playerName, int avatarID) override;
    void SitIn(int seatIndex, const Shared::GameUser& user) override;
    void SitOut(int seatIndex) override;

    // ---- game signals of the server
    void InitializeGame(int seatIndex, Game::Zorva::ZorvaOptions options, const std::string& playerName, int avatarID,
                        int level, int venueID, int gameSeed);
    // Unlike InitializeGame it has no seat index parameter, and the state arrives as a plain int
    // that must be turned into a State before it can be stored in state_.
    void RevertGame(Shared::ZorvaRevertSnapshot revertData, int state, const std::string& playerName, int avatarID, int level,
                    int venueID, int gameSeed, int matchId);
    void GameWillStart();
    // Only the local player's cards and the public card are carried, so the hands of the other
    // seats cannot be learned from either deal signal.
    void DealCardsPhase1(const Card& publicCard, const std::vector<Card>& localPlayerCards, int dealerIndex);
    void DealCardsPhase2(const std::vector<Card>& localPlayerCards);
    // No seat index is carried, unlike PlayerWillBid and PlayerDidBid, so the seat has to be found
    // on this side. PlayerShouldDouble works the same way.
    void PlayerShouldBid();
    void PlayerWillBid(int playerIndex);
    void PlayerDidBid(int playerIndex, ZorvaBidType bidType);
    void PlayerShouldDouble();
    void PlayerWillDouble(int playerIndex);
    void PlayerDidDouble(int playerIndex, ZorvaDoublingType doublingType);
    void PlayerDidSkipDouble(int playerIndex);
    void PlayerWillPickSuit(int playerIndex);
    void PlayerShouldPickSuit(int playerIndex);
    void PlayerDidPickSuit(int playerIndex, CardSuit suit);
    void BidPhase1Started();
    void DeclareProjectsPhaseStarted();
    void BidPhase1Ended();
    void BidPhase2Ended();
    // The playable cards come with the prompt itself; PlayerWillPlayCard carries only the seat.
    void PlayerShouldPlayCard(int playerIndex, const CardBundle& playableCards);
    void PlayerWillPlayCard(int playerIndex);
    void PlayerDidPlayCard(int playerIndex, const Card& card);
    void PlayerShouldAnnounceIkka(int playerIndex, const Card& ledCard);
    void PlayerWillAnnounceIkka(int playerIndex);
    // One signal covers both outcomes: announcedIkka is false when the seat passed. Doubling
    // instead uses separate signals for doing and skipping.
    void PlayerDidAnnounceIkka(int playerIndex, bool announcedIkka, const Card& ledCard, bool silentIkka);
    void PlayerShouldDeclareProject(int playerIndex);
    void PlayerWillDeclareProject(int playerIndex);
    void PlayerDidDeclareProject(int playerIndex, const ZorvaProject& first, const ZorvaProject& second);
    void PlayerWinProjectDeclaration(int playerIndex);
    void TrickWillEnd(int playerIndex);
    void TrickDidEnd(int playerIndex);
    void TeamDidWinHand(int teamIndex);
    void RoundSummaryAdded(const Game::Zorva::ZorvaRoundSummary& summary);
    // The length of this vector is not fixed by its type, while the mirror keeps exactly two
    // totals, one per team.
    void TotalScoresChanged(const std::vector<std::int32_t>& totalScores);
    void PlayerEnteredTimeout(int playerIndex);
    void PlayerExitedTimeout(int playerIndex);
    void HandWillRestart();
    void GameEnded(int winnerIndex);
    void OnMissionProgressIncremented(int userMissionID);

protected:
    IZorvaServerMatchScope& GetScopeSender() override { return sender_; }
    // Links incoming signals to the methods above; a newly added signal method needs its entry
    // here to be reached.
    void RegisterIncomingSignalInvocations(NetworkScopes::SignalInvocationMap& map) override;

private:
    // As a nested class it may use the private members of the scope. It holds a plain reference,
    // so it must not outlive the scope, which holds as long as it lives in sender_.
    class Sender final : public IZorvaServerMatchScope {
    public:
        explicit Sender(ZorvaClientMatchScope& scope) : scope_(scope) {}
        // Not declared in IZorvaServerMatchScope but inherited from further up, so this class must
        // implement it along with the game calls.
        void VoteStartMatch() override;
        void Bid(ZorvaBidType bidType) override;
        void PlayCard(const Card& card) override;
        void SwitchTrump(CardSuit newSuit) override;
        void DeclareProject(const ZorvaProject& first, const ZorvaProject& second) override;
        void AnnounceIkka() override;
        void SkipIkka() override;
        void Double(std::int32_t playerIndex, ZorvaDoublingType doubleType) override;
        void SkipDouble(std::int32_t playerIndex) override;
        void RejoinAfterTimeout() override;
        void LeaveMatch() override;

    private:
        // The default is an empty function, meant for signals without arguments. Calling an empty
        // std::function throws std::bad_function_call, so it has to be tested before use.
        void Send(std::int32_t id, const std::function<void(NetworkScopes::SignalWriter&)>& args = {});
        ZorvaClientMatchScope& scope_;
    };

    Game::Zorva::ZorvaPlayTimers ResolvePlayTimers(const Game::Zorva::ZorvaOptions& matchOptions, int venueId) const;
    // Takes ownership of the new handler by value; callers must move their pointer in.
    void ReplaceSeats(std::unique_ptr<Game::Zorva::ZorvaPlayerHandler> seats);
    ZorvaPlayer* LocalSeat();
    const ZorvaPlayer* LocalSeat() const;
    void RecordCardInCurrentTrick(ZorvaPlayer& player, const Card& card, bool serverDecides);
    void CheckHokumConfirmation(const ZorvaPlayer& prompted);
    Game::Zorva::ZorvaTrick BuildTrick(const Game::Zorva::ZorvaTrickState& state);
    void ClearGameEvents();

    // Bound to this very object while it is still being constructed, which is fine because
    // Sender's constructor only stores the reference. The unique_ptr members keep the scope from
    // being copied, so no copy can end up with a sender that points at another scope.
    Sender sender_{*this};
    std::optional<Card> publicCard_;
    // An empty optional means nothing is pending, which differs from a pending bundle that holds
    // no cards.
    std::optional<CardBundle> pendingPlayableCards_;
    std::optional<Game::Common::GameSeed> gameSeed_;
    bool isGameFresh_ = true;
    State state_ = State::Ready;
    Game::Zorva::ZorvaOptions options_;
    // A seat handler exists from construction, so the queries are safe before the first match.
    std::unique_ptr<Game::Zorva::ZorvaPlayerHandler> players_;
    ZorvaDoublingType currentDoublingType_ = ZorvaDoublingType::None;
    // Starts at -1, which is no valid seat, so test it before using it as an index.
    // localPlayerIndex_ starts the same way.
    int lastDoublingPlayerIndex_ = -1;
    Game::Zorva::ZorvaPlayTimers playTimers_;
    std::optional<Game::Zorva::ZorvaTrick> currentTrick_;
    // Empty means no trump suit is set; a reader must handle that case before comparing a card's
    // suit with it.
    std::optional<CardSuit> currentTrumpSuit_;
    std::vector<Game::Zorva::ZorvaTrick> roundTricks_;
    // bidTracker() dereferences this without a test, so a tracker must be in place before the
    // query is used.
    std::unique_ptr<Game::Zorva::ZorvaBidTracker> bidTracker_;
    std::array<Game::Zorva::ZorvaTeam, 2> teams_;
    std::array<int, 2> teamTotalScores_{0, 0};
    std::vector<std::array<int, 2>> teamRoundScores_;
    std::vector<Game::Zorva::ZorvaRoundSummary> roundSummaries_;
    int localPlayerIndex_ = -1;
    // A raw pointer, not owned here; it has no default, so the constructor must set it.
    IClientMatchmakerLink* matchmakerScope_;
};

}  // namespace Multiplayer::Client
