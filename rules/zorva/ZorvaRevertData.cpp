/*
 * Captures a game at one moment for a target seat. The constructor taking a game reads each part
 * through the game's accessors and calls the two trick exporters, which share FromTrick; the other
 * constructor stores values that are already prepared. Seats are recorded as index numbers, with
 * -1 for none. The player handler is kept as a pointer into the game, so it shows later changes
 * and must outlive the snapshot.
 */
#include "rules/zorva/ZorvaRevertData.h"

#include "rules/zorva/ZorvaGameCore.h"

namespace Game::Zorva {

// Cards and seats go into two lists in the trick's own order. A null player is written as -1 and
// not skipped, so the entries after it keep their positions.
ZorvaTrickState ZorvaRevertData::FromTrick(const ZorvaTrick& trick) {
    ZorvaTrickState s;
    for (const Card& c : trick.cards) s.cards.push_back(c);
    for (const ZorvaPlayer* p : trick.players) s.playerIndexes.push_back(p ? p->seatingIndex : -1);
    s.isFirstCardIkka = trick.isFirstCardIkka;
    s.isSilentIkka = trick.isSilentIkka;
    return s;
}

std::pair<bool, ZorvaTrickState> ZorvaRevertData::ExportTrickState(const ZorvaGameCore& game) {
    const auto st = game.state();
    const ZorvaTrick* t = game.currentTrick();
    // A trick is exported only while one is being played or is ending, and only if it holds
    // something. Otherwise the flag is false and the state is blank.
    if ((st == ZorvaGameState::Playing || st == ZorvaGameState::TrickEnding) && t && !t->IsEmpty()) return {true, FromTrick(*t)};
    return {false, ZorvaTrickState()};
}

std::pair<bool, ZorvaTrickState> ZorvaRevertData::ExportPreviousTrickState(const ZorvaGameCore& game) {
    const auto& tricks = game.roundTricks();
    // The emptiness test must come first, because back() on an empty vector is undefined.
    if (!tricks.empty() && !tricks.back().IsEmpty()) return {true, FromTrick(tricks.back())};
    return {false, ZorvaTrickState()};
}

ZorvaRevertData::ZorvaRevertData(ZorvaGameCore& game, int target)
    : targetPlayerIndex(target), options(game.options()), players(&game.Players()) {
    // There may be no dealer or active player yet, so each pointer is tested before its seat is
    // read.
    dealerIndex = game.Players().Dealer ? game.Players().Dealer->seatingIndex : -1;
    activePlayerIndex = game.Players().ActivePlayer ? game.Players().ActivePlayer->seatingIndex : -1;
    state = game.state();
    completedTrickCount = static_cast<int>(game.roundTricks().size());
    publicCard = game.GetPublicCardSnapshot();
    bidTrackerState = game.bidTracker().ExportState();
    const auto trump = game.GetTrumpSuitSnapshot();
    hasTrumpSuit = trump.first;
    trumpSuit = trump.second;
    doublingType = game.GetDoublingTypeSnapshot();
    lastDoublingPlayerIndex = game.GetLastDoublerIndexSnapshot();
    doublingState = game.ExportDoublingState();
    // Flag and state are assigned from one returned pair, so they cannot disagree.
    std::tie(hasTrick, trickState) = ExportTrickState(game);
    std::tie(hasPreviousTrick, previousTrickState) = ExportPreviousTrickState(game);
    teamTotalScores = game.teamTotalScores();
    teamRoundScores = game.teamRoundScores();
    roundSummaries = game.roundSummaries();
}

// The target seat is the last parameter but the first member. Inside the initialiser parentheses a
// shared name means the parameter, while the members are set in the order the struct declares
// them.
ZorvaRevertData::ZorvaRevertData(ZorvaOptions options, ZorvaPlayerHandler* players, int dealerIndex, int activePlayerIndex,
                                 ZorvaGameState state, int completedTrickCount, std::optional<Card> publicCard,
                                 ZorvaBidTrackerState bidTrackerState, bool hasTrumpSuit, int trumpSuit,
                                 ZorvaDoublingType doublingType, int lastDoublingPlayerIndex, ZorvaDoublingState doublingState,
                                 bool hasTrick, ZorvaTrickState trickState, bool hasPreviousTrick,
                                 ZorvaTrickState previousTrickState, std::array<int, 2> teamTotalScores,
                                 std::vector<std::array<int, 2>> teamRoundScores,
                                 std::vector<ZorvaRoundSummary> roundSummaries, int targetPlayerIndex)
    : targetPlayerIndex(targetPlayerIndex), options(std::move(options)), players(players), dealerIndex(dealerIndex),
      activePlayerIndex(activePlayerIndex), state(state), completedTrickCount(completedTrickCount), publicCard(publicCard),
      bidTrackerState(std::move(bidTrackerState)), hasTrumpSuit(hasTrumpSuit), trumpSuit(trumpSuit), doublingType(doublingType),
      lastDoublingPlayerIndex(lastDoublingPlayerIndex), doublingState(std::move(doublingState)), hasTrick(hasTrick),
      trickState(std::move(trickState)), hasPreviousTrick(hasPreviousTrick), previousTrickState(std::move(previousTrickState)),
      teamTotalScores(teamTotalScores), teamRoundScores(std::move(teamRoundScores)), roundSummaries(std::move(roundSummaries)) {}

}  // namespace Game::Zorva
