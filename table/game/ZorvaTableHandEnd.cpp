#include "table/game/ZorvaTable.h"

#include "table/widgets/PreviousRoundCards.h"
#include "table/widgets/ZorvaRoundScoreIndicator.h"

namespace Velmo::Frontend {

// ---- the end of the hand and of the game

void ZorvaTable::OnTeamDidWinHand() {
    TurnMarksOff();
    ClearAllBidStatuses();
    RefreshDealerIndicators();
    HideIkkaHud();
    // The last trick shows as the previous trick until its collection is home.
    if (collecting_ == 0)
        if (auto* previous = parts_.previousRound.Get()) previous->Show(false);
}

void ZorvaTable::OnHandWillRestart() {
    HideTurnViews();
    if (auto* previous = parts_.previousRound.Get()) previous->Show(false);
    ReturnAllTableCardsToDeck();
    SyncTrumpSuitToHandLayouts(std::nullopt, false);
    TurnMarksOff();
    ClearAllBidStatuses();
    handBidIndicatorsCollapsed_ = false;
    HideAllDeclaredProjects();
    winningProjectPlayerIndex_.reset();
    winningProjectRevealedSeats_.clear();
    HideIkkaHud();
    if (auto* header = parts_.header.Get()) header->HideWinningBid();
}

void ZorvaTable::OnGameEnded() {
    HideTurnViews();
    TurnMarksOff();
}

}  // namespace Velmo::Frontend
