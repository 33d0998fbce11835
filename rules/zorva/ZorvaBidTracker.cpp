/*
 * Records the bids of a hand, keeps the current winner and runs the Ghablek window, in which
 * opponents seated before a San or Ashkal bidder may answer in turn. A bid goes through MakeBid
 * first; TryOpenGhablek and AdvanceGhablekAfterAcceptedBid then work from that recorded history
 * and winner. The history lives in three parallel lists, so an entry must be added to all of them
 * or to none. Export and restore swap player pointers for seat indexes.
 */
#include "rules/zorva/ZorvaBidTracker.h"

#include <array>

#include "rules/common/InlineVector.h"

namespace Game::Zorva {

// Only a pointer to the handler is kept, so the handler must outlive the tracker.
ZorvaBidTracker::ZorvaBidTracker(ZorvaPlayerHandler& handler, GhablekMode mode) : playerHandler(&handler), ghablekMode(mode) {
    players.reserve(16);
    bids.reserve(16);
    bidRoundIsFirst.reserve(16);
}

bool ZorvaBidTracker::MakeBid(ZorvaPlayer& player, const std::optional<Card>&, ZorvaBidType bid) {
    if (!IsBidLegal(player, bid)) return false;
    players.push_back(&player);
    bids.push_back(bid);
    bidRoundIsFirst.push_back(isFirstRound);
    // A Pass enters the history but leaves the earlier winner standing.
    if (bid != ZorvaBidType::Pass) {
        currentWinningBidder = &player;
        currentWinningBid = bid;
    }
    return true;
}

// Call this after MakeBid has recorded the caller's bid, since the search below needs that entry.
// An earlier window is closed first, so a false result always leaves none open.
bool ZorvaBidTracker::TryOpenGhablek(const ZorvaPlayer& caller, ZorvaBidType bid, bool suppress) {
    CloseGhablekWindow();
    if (suppress || (bid != ZorvaBidType::San && bid != ZorvaBidType::Ashkal) || ghablekMode == GhablekMode::Disabled) return false;
    const ZorvaPlayer* dealer = playerHandler->Dealer;
    if (!dealer) return false;
    std::array<int, 4> order{};
    // Bidding order starts after the dealer and ends with the dealer: dealer seat 1 gives 2, 3, 0,
    // 1.
    for (int k = 1; k <= 4; ++k) order[static_cast<std::size_t>(k - 1)] = (dealer->seatingIndex + k) % 4;
    int callerPos = -1;
    for (int i = 0; i < 4; ++i)
        if (order[static_cast<std::size_t>(i)] == caller.seatingIndex) callerPos = i;
    // The first seat in the order has nobody before it who could answer.
    if (callerPos <= 0) return false;

    // The caller's last San or Ashkal of the current round.
    int callerEntry = -1;
    for (int i = static_cast<int>(players.size()) - 1; i >= 0; --i) {
        const auto u = static_cast<std::size_t>(i);
        if (players[u] == &caller && bidRoundIsFirst[u] == isFirstRound && (bids[u] == ZorvaBidType::San || bids[u] == ZorvaBidType::Ashkal)) {
            callerEntry = i;
            break;
        }
    }
    Common::InlineVector<int, 4> eligible;  // no heap in bidding: the list is kept in place below
    if (callerEntry > 0) {
        for (int pos = 0; pos < callerPos; ++pos) {
            const int seat = order[static_cast<std::size_t>(pos)];
            // Seats of equal parity are teammates. With the order 2, 3, 0, 1 and caller 1, seats 2
            // and 0 are considered and 3 is skipped.
            if (seat % 2 == caller.seatingIndex % 2) continue;
            for (int i = callerEntry - 1; i >= 0; --i) {
                const auto u = static_cast<std::size_t>(i);
                if (bidRoundIsFirst[u] != isFirstRound) continue;
                if (players[u]->seatingIndex != seat) continue;
                if (bids[u] == ZorvaBidType::Pass || bids[u] == ZorvaBidType::Hokum) eligible.push_back(seat);
                // Only the seat's latest bid before the caller's entry counts, so the search stops
                // whether or not it qualified.
                break;
            }
        }
    }
    if (eligible.empty()) return false;
    isGhablekWindowOpen = true;
    ghablekEligibleSeatIndexes.assign(eligible.begin(), eligible.end());
    provisionalBidType = bid;
    provisionalBidderSeatIndex = caller.seatingIndex;
    ghablekResponderCursor = 0;
    return true;
}

void ZorvaBidTracker::CloseGhablekWindow() {
    isGhablekWindowOpen = false;
    provisionalBidderSeatIndex = -1;
    provisionalBidType = ZorvaBidType::Pass;
    ghablekEligibleSeatIndexes.clear();
    ghablekResponderCursor = 0;
}

ZorvaPlayer* ZorvaBidTracker::GetCurrentGhablekResponder() const {
    const int seat = CurrentGhablekResponderSeatIndex();
    return seat >= 0 && seat < playerHandler->Count() ? &(*playerHandler)[seat] : nullptr;
}

// Expects a bid that MakeBid has already accepted. Answers from anyone but the current responder
// change nothing, and a bid other than San or Pass leaves the window open and the cursor in place.
GhablekResponseResult ZorvaBidTracker::AdvanceGhablekAfterAcceptedBid(const ZorvaPlayer& player, ZorvaBidType bid) {
    if (!isGhablekWindowOpen || !IsCurrentGhablekResponder(player)) return GhablekResponseResult::None;
    if (bid == ZorvaBidType::San) {
        // The winner is not touched here, because MakeBid has already made the San bidder the
        // winner.
        CloseGhablekWindow();
        return GhablekResponseResult::Claimed;
    }
    if (bid != ZorvaBidType::Pass) return GhablekResponseResult::None;
    ++ghablekResponderCursor;
    // With two eligible seats, the first Pass moves the cursor to 1 and hands over to the next
    // seat; the second moves it to 2 and settles the window.
    if (ghablekResponderCursor < static_cast<int>(ghablekEligibleSeatIndexes.size())) return GhablekResponseResult::AdvancedToNextResponder;
    // The provisional bid must be copied back before the window closes, as closing resets the seat
    // to -1 and the bid to Pass.
    if (provisionalBidderSeatIndex >= 0 && provisionalBidderSeatIndex < playerHandler->Count())
        currentWinningBidder = &(*playerHandler)[provisionalBidderSeatIndex];
    currentWinningBid = provisionalBidType;
    CloseGhablekWindow();
    return GhablekResponseResult::ProvisionalRetained;
}

// Succeeds once at most per hand, and only if no bid but Pass was made. It does not count the
// passes, so the caller decides when the round is over. The history is kept, and the round flags
// tell old entries from new.
bool ZorvaBidTracker::GoToSecondRound() {
    if (!isFirstRound) return false;
    for (ZorvaBidType b : bids)
        if (b != ZorvaBidType::Pass) return false;
    CloseGhablekWindow();
    isFirstRound = false;
    return true;
}

ZorvaPlayer* ZorvaBidTracker::GetPublicCardReceiver() const {
    if (!currentWinningBidder) return nullptr;
    // The one bid where the bidder does not take the card: it goes to the teammate.
    if (currentWinningBid == ZorvaBidType::Ashkal) return &playerHandler->GetTeammatePlayer(*currentWinningBidder);
    return currentWinningBidder;
}

void ZorvaBidTracker::Reset() {
    players.clear();
    bids.clear();
    bidRoundIsFirst.clear();
    currentWinningBid = ZorvaBidType::Pass;
    currentWinningBidder = nullptr;
    isAwaitingHokumConfirmation = false;
    isFirstRound = true;
    CloseGhablekWindow();
}

ZorvaBidTrackerState ZorvaBidTracker::ExportState() const {
    ZorvaBidTrackerState s;
    s.isFirstRound = isFirstRound;
    s.isAwaitingHokumConfirmation = isAwaitingHokumConfirmation;
    s.isGhablekWindowOpen = isGhablekWindowOpen;
    s.provisionalBidderSeatIndex = provisionalBidderSeatIndex;
    s.provisionalBidType = provisionalBidType;
    s.ghablekEligibleSeatIndexes = ghablekEligibleSeatIndexes;
    s.ghablekResponderCursor = ghablekResponderCursor;
    s.currentWinningBidderIndex = currentWinningBidder ? currentWinningBidder->seatingIndex : -1;
    s.currentWinningBid = currentWinningBid;
    for (std::size_t i = 0; i < players.size(); ++i) {
        s.bidPlayerIndexes.push_back(players[i]->seatingIndex);
        s.bidTypes.push_back(bids[i]);
        s.bidRoundIsFirst.push_back(bidRoundIsFirst[i]);
    }
    return s;
}

// Replaces the whole state without checking bids for legality. The handler must hold the players
// in seat order, since exported seat indexes are used as positions in it.
void ZorvaBidTracker::RestoreFromState(const ZorvaBidTrackerState& state) {
    players.clear();
    bids.clear();
    bidRoundIsFirst.clear();
    currentWinningBid = state.currentWinningBid;
    const int count = playerHandler->Count();
    currentWinningBidder = state.currentWinningBidderIndex >= 0 && state.currentWinningBidderIndex < count
                               ? &(*playerHandler)[state.currentWinningBidderIndex]
                               : nullptr;
    isFirstRound = state.isFirstRound;
    isAwaitingHokumConfirmation = state.isAwaitingHokumConfirmation;
    isGhablekWindowOpen = state.isGhablekWindowOpen;
    provisionalBidderSeatIndex = state.provisionalBidderSeatIndex;
    provisionalBidType = state.provisionalBidType;
    ghablekResponderCursor = state.ghablekResponderCursor;
    ghablekEligibleSeatIndexes = state.ghablekEligibleSeatIndexes;
    // Lists of unequal length are cut to the shorter, so each restored player has a bid.
    const std::size_t n = std::min(state.bidPlayerIndexes.size(), state.bidTypes.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int seat = state.bidPlayerIndexes[i];
        // Seats are 0 to count - 1; anything else would index past the ring.
        if (seat < 0 || seat >= count) continue;
        players.push_back(&(*playerHandler)[seat]);
        bids.push_back(state.bidTypes[i]);
        // An entry without a round flag counts as first round, which keeps the three lists equally
        // long.
        bidRoundIsFirst.push_back(i < state.bidRoundIsFirst.size() ? state.bidRoundIsFirst[i] : true);
    }
}

bool ZorvaDoublingTypeExtensions::TryGetNext(ZorvaDoublingType current, ZorvaBidType bid, ZorvaDoublingType& next) {
    if (static_cast<int>(current) > static_cast<int>(ZorvaDoublingType::Quad)) {
        next = static_cast<ZorvaDoublingType>(0);
        return false;
    }
    // Written before the check below, so next can hold the following level even when the result is
    // false. Callers must go by the return value: only Hokum may step beyond Quad.
    next = static_cast<ZorvaDoublingType>(static_cast<int>(current) + 1);
    if (current == ZorvaDoublingType::Quad && bid != ZorvaBidType::Hokum) return false;
    return true;
}

std::string ZorvaDoublingTypeExtensions::GetDisplayName(ZorvaDoublingType type) {
    switch (type) {
        case ZorvaDoublingType::None: return "";
        case ZorvaDoublingType::Gahwa: return "Ghawa";
        case ZorvaDoublingType::Double:
        case ZorvaDoublingType::Triple:
        case ZorvaDoublingType::Quad: return ToString(type);
    }
    // Reached only by values without a case above, which are shown as their number.
    return std::to_string(static_cast<int>(type));
}

}  // namespace Game::Zorva
