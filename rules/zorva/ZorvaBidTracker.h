/*
 * Judges whether a seat may make a bid and keeps the facts that later bids hang on. The engine
 * hands each bid to MakeBid, then reads the standing bid, the round, the confirmation flag and the
 * Ghablek window to pick the seat to prompt next. An open window comes before the other legality
 * rules, and its cursor walks the eligible seats in turn. ZorvaBidTrackerState holds the same
 * facts as plain values for export and restore.
 */
#pragma once
// The bidding memory of one hand: the bid log, the standing bid and bidder, the round, the Hokum
// confirmation and the Ghablek bid-priority window. It raises no events; the engine drives it.
#include <optional>
#include <string>
#include <vector>

#include "rules/zorva/ZorvaPlayer.h"
#include "rules/zorva/ZorvaTypes.h"

namespace Game::Zorva {

// Players appear as seat numbers, with -1 for no seat, so a state compares by value and does not
// depend on the life of the player objects.
struct ZorvaBidTrackerState {
    bool isFirstRound = true;
    bool isAwaitingHokumConfirmation = false;
    bool isGhablekWindowOpen = false;
    int provisionalBidderSeatIndex = -1;
    ZorvaBidType provisionalBidType = ZorvaBidType::Pass;
    std::vector<int> ghablekEligibleSeatIndexes;
    int ghablekResponderCursor = 0;
    int currentWinningBidderIndex = -1;
    ZorvaBidType currentWinningBid = ZorvaBidType::Pass;
    std::vector<int> bidPlayerIndexes;
    std::vector<ZorvaBidType> bidTypes;
    std::vector<bool> bidRoundIsFirst;

    ZorvaBidTrackerState() = default;
    // Several bools and ints stand side by side here, so two swapped arguments still compile; keep
    // callers in exactly this order.
    ZorvaBidTrackerState(bool isFirstRound, bool isAwaitingHokumConfirmation, bool isGhablekWindowOpen,
                         int provisionalBidderSeatIndex, ZorvaBidType provisionalBidType,
                         std::vector<int> ghablekEligibleSeatIndexes, int ghablekResponderCursor,
                         int currentWinningBidderIndex, ZorvaBidType currentWinningBid, std::vector<int> bidPlayerIndexes,
                         std::vector<ZorvaBidType> bidTypes, std::vector<bool> bidRoundIsFirst)
        : isFirstRound(isFirstRound), isAwaitingHokumConfirmation(isAwaitingHokumConfirmation),
          isGhablekWindowOpen(isGhablekWindowOpen), provisionalBidderSeatIndex(provisionalBidderSeatIndex),
          provisionalBidType(provisionalBidType), ghablekEligibleSeatIndexes(std::move(ghablekEligibleSeatIndexes)),
          ghablekResponderCursor(ghablekResponderCursor), currentWinningBidderIndex(currentWinningBidderIndex),
          currentWinningBid(currentWinningBid), bidPlayerIndexes(std::move(bidPlayerIndexes)),
          bidTypes(std::move(bidTypes)), bidRoundIsFirst(std::move(bidRoundIsFirst)) {}
    // Compares field by field, vectors included, so a field added to the struct joins the
    // comparison by itself.
    bool operator==(const ZorvaBidTrackerState&) const = default;
};

class ZorvaBidTracker {
public:
    ZorvaBidTracker(ZorvaPlayerHandler& playerHandler, GhablekMode ghablekMode);
    ZorvaBidTracker(ZorvaPlayerHandler& playerHandler, bool biddingPrecedenceEnabled)
        : ZorvaBidTracker(playerHandler, biddingPrecedenceEnabled ? GhablekMode::Enabled : GhablekMode::Disabled) {}

    ZorvaPlayerHandler* playerHandler;
    std::vector<ZorvaPlayer*> players;
    std::vector<ZorvaBidType> bids;
    std::vector<bool> bidRoundIsFirst;
    // Compared by address with the seat that asks, so it must point at the game's own player
    // object and not at a copy.
    ZorvaPlayer* currentWinningBidder = nullptr;
    ZorvaBidType currentWinningBid = ZorvaBidType::Pass;
    bool isFirstRound = true;
    GhablekMode ghablekMode;
    bool isAwaitingHokumConfirmation = false;
    bool isGhablekWindowOpen = false;
    int provisionalBidderSeatIndex = -1;
    ZorvaBidType provisionalBidType = ZorvaBidType::Pass;
    std::vector<int> ghablekEligibleSeatIndexes;
    int ghablekResponderCursor = 0;

    bool isHokumBid() const { return currentWinningBid == ZorvaBidType::Hokum; }
    bool isBidPriorityEnabled() const { return ghablekMode != GhablekMode::Disabled; }
    // An open window can still have nobody left to answer. With eligible seats {2, 3}, cursors 0
    // and 1 have a responder and cursor 2 has none.
    bool HasPendingGhablekResponder() const {
        return isGhablekWindowOpen && ghablekResponderCursor >= 0 &&
               ghablekResponderCursor < static_cast<int>(ghablekEligibleSeatIndexes.size());
    }
    int CurrentGhablekResponderSeatIndex() const {
        return HasPendingGhablekResponder() ? ghablekEligibleSeatIndexes[static_cast<std::size_t>(ghablekResponderCursor)] : -1;
    }

    bool IsBidLegal(const ZorvaPlayer& player, ZorvaBidType bid) const;
    bool MakeBid(ZorvaPlayer& player, const std::optional<Card>& publicCard, ZorvaBidType bid);
    void BeginHokumConfirmation() { isAwaitingHokumConfirmation = true; }
    void ClearHokumConfirmation() { isAwaitingHokumConfirmation = false; }
    bool TryOpenGhablek(const ZorvaPlayer& provisionalCaller, ZorvaBidType provisionalBid, bool suppressGhablek);
    void CloseGhablekWindow();
    bool IsCurrentGhablekResponder(const ZorvaPlayer& player) const {
        return HasPendingGhablekResponder() && CurrentGhablekResponderSeatIndex() == player.seatingIndex;
    }
    ZorvaPlayer* GetCurrentGhablekResponder() const;
    GhablekResponseResult AdvanceGhablekAfterAcceptedBid(const ZorvaPlayer& player, ZorvaBidType bid);
    bool GoToSecondRound();
    ZorvaPlayer* GetPublicCardReceiver() const;
    void Reset();
    ZorvaBidTrackerState ExportState() const;
    void RestoreFromState(const ZorvaBidTrackerState& state);
};

// In the header: every bid decision asks it for each bid, and every bid asks it again.
inline bool ZorvaBidTracker::IsBidLegal(const ZorvaPlayer& player, ZorvaBidType bid) const {
    // While the window is open, the seat at the cursor may pass or say San; the other seats may
    // bid nothing at all.
    if (isGhablekWindowOpen)
        return IsCurrentGhablekResponder(player) && (bid == ZorvaBidType::Pass || bid == ZorvaBidType::San);
    const bool confirming = isAwaitingHokumConfirmation && currentWinningBidder == &player;
    switch (bid) {
        // A Hokum bidder asked to confirm cannot back out: of the four bids, Hokum and San stay
        // open to it, Pass and Ashkal do not.
        case ZorvaBidType::Pass: return !confirming;
        case ZorvaBidType::Hokum: return currentWinningBid == ZorvaBidType::Pass || confirming;
        case ZorvaBidType::San: return true;
        case ZorvaBidType::Ashkal: {
            if (confirming) return false;
            if (currentWinningBid == ZorvaBidType::Hokum || currentWinningBid == ZorvaBidType::Ashkal) return false;
            if (players.empty()) return false;
            const ZorvaPlayer* firstBidder = players.front();
            // Ashkal belongs to the two seats whose next or opposite seat is the first in players.
            // With seat 1 first, seat 0 (next is 1) and seat 3 (3 + 2 = 5, so 1) may call it;
            // seats 1 and 2 may not.
            const int next = (player.seatingIndex + 1) % 4;
            const int mate = (player.seatingIndex + 2) % 4;
            return firstBidder->seatingIndex == next || firstBidder->seatingIndex == mate;
        }
    }
    return false;
}

struct ZorvaDoublingTypeExtensions {
    static bool TryGetNext(ZorvaDoublingType current, ZorvaBidType bid, ZorvaDoublingType& next);
    // These two steps close the trump suit for leading in a Hokum hand; the engine's legal-card
    // rule asks this when a trick is still empty.
    static bool IsClosedHokumDoubling(ZorvaDoublingType type) {
        return type == ZorvaDoublingType::Double || type == ZorvaDoublingType::Quad;
    }
    static std::string GetDisplayName(ZorvaDoublingType type);
};

}  // namespace Game::Zorva
