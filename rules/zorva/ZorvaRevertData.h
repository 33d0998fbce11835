/*
 * Defines plain records for the state of a game at one moment. ZorvaRevertData gathers the scores,
 * bidding, trump, doubling and trick data, either from a game or from prepared values, and nests
 * the two smaller records. Seats are index numbers where -1 means none, and the has flags tell
 * whether the value beside them carries anything. Apart from the player handler, which is a
 * borrowed pointer, the fields hold their own data.
 */
#pragma once
// The table snapshot a rejoining seat receives, with its trick and doubling records.
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "rules/zorva/ZorvaBidTracker.h"
#include "rules/zorva/ZorvaOptions.h"
#include "rules/zorva/ZorvaRoundSummary.h"
#include "rules/zorva/ZorvaTypes.h"

namespace Game::Zorva {

// The declarations below use these classes only by reference, so naming them is enough and the
// header need not include their definitions.
class ZorvaGameCore;
class ZorvaTrick;

// Holds a trick by value, with seat numbers in place of player pointers, so it stays usable after
// the trick itself has changed.
struct ZorvaTrickState {
    std::vector<Card> cards;
    // Filled in the order of the trick's player list; -1 marks an entry without a player.
    std::vector<int> playerIndexes;
    bool isFirstCardIkka = false;
    bool isSilentIkka = false;
    ZorvaTrickState() = default;
    ZorvaTrickState(std::vector<Card> cards, std::vector<int> playerIndexes, bool isFirstCardIkka, bool isSilentIkka)
        : cards(std::move(cards)), playerIndexes(std::move(playerIndexes)), isFirstCardIkka(isFirstCardIkka), isSilentIkka(isSilentIkka) {}
    // Compares the lists element by element, so the same cards in another order count as
    // different.
    bool operator==(const ZorvaTrickState&) const = default;
};

// The default state names no doubler and has nobody waiting.
struct ZorvaDoublingState {
    int originalDoublerIndex = -1;
    int currentDoublingPlayerIndex = -1;
    std::vector<int> waitingDoublePlayerIndexes;
    ZorvaDoublingState() = default;
    ZorvaDoublingState(int originalDoublerIndex, int currentDoublingPlayerIndex, std::vector<int> waiting)
        : originalDoublerIndex(originalDoublerIndex), currentDoublingPlayerIndex(currentDoublingPlayerIndex),
          waitingDoublePlayerIndexes(std::move(waiting)) {}
    bool operator==(const ZorvaDoublingState&) const = default;
};

struct ZorvaRevertData {
    int targetPlayerIndex = -1;
    ZorvaOptions options;
    ZorvaPlayerHandler* players = nullptr;  // the engine's own seats (not copied)
    int dealerIndex = -1;
    int activePlayerIndex = -1;
    ZorvaGameState state = ZorvaGameState::Ready;
    // The number of tricks stored for the round at capture. The previous trick, if present, is the
    // last of them.
    int completedTrickCount = 0;
    std::optional<Card> publicCard;
    ZorvaBidTrackerState bidTrackerState;
    // Read trumpSuit only when this is true; its default of -1 is no suit.
    bool hasTrumpSuit = false;
    int trumpSuit = -1;
    ZorvaDoublingType doublingType = ZorvaDoublingType::None;
    int lastDoublingPlayerIndex = -1;
    ZorvaDoublingState doublingState;
    // When false, trickState is the blank default and its empty lists say nothing about play.
    bool hasTrick = false;
    ZorvaTrickState trickState;
    // Set independently of hasTrick, so a snapshot can carry both tricks, one of them or neither.
    bool hasPreviousTrick = false;
    ZorvaTrickState previousTrickState;
    std::array<int, 2> teamTotalScores{0, 0};
    // Each element is a pair of scores, one for each team.
    std::vector<std::array<int, 2>> teamRoundScores;
    std::vector<ZorvaRoundSummary> roundSummaries;

    ZorvaRevertData() = default;
    ZorvaRevertData(ZorvaGameCore& game, int targetPlayerIndex);
    ZorvaRevertData(ZorvaOptions options, ZorvaPlayerHandler* players, int dealerIndex, int activePlayerIndex,
                    ZorvaGameState state, int completedTrickCount, std::optional<Card> publicCard,
                    ZorvaBidTrackerState bidTrackerState, bool hasTrumpSuit, int trumpSuit, ZorvaDoublingType doublingType,
                    int lastDoublingPlayerIndex, ZorvaDoublingState doublingState, bool hasTrick, ZorvaTrickState trickState,
                    bool hasPreviousTrick, ZorvaTrickState previousTrickState, std::array<int, 2> teamTotalScores,
                    std::vector<std::array<int, 2>> teamRoundScores, std::vector<ZorvaRoundSummary> roundSummaries,
                    int targetPlayerIndex);

    static std::pair<bool, ZorvaTrickState> ExportTrickState(const ZorvaGameCore& game);
    static std::pair<bool, ZorvaTrickState> ExportPreviousTrickState(const ZorvaGameCore& game);
    static ZorvaTrickState FromTrick(const ZorvaTrick& trick);
};

}  // namespace Game::Zorva
