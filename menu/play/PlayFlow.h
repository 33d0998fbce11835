#pragma once
// The road from a ranked venue's play button to the match server: the balance test on the cached
// wallet, the matchmaking popup, the connection when the matchmaker is not active, StartMatchmaking
// with the venue and its breadcrumb. The entry cost is not deducted here.
#include "api/contracts/ConfigContracts.h"
#include "core/Task.h"

namespace Velmo::Frontend::PlayFlow {

// True when the cached wallet covers the cost; otherwise the coins or gems dialog is shown.
bool UserHasEnoughBalance(const API::Contracts::CurrencyAmount& venueCost);
// The store on its coins page when the main menu is the current scene; nothing elsewhere.
void NavigateToStore();
// The whole flow for a ranked venue (the retry of the not-connected dialog runs it again).
Core::Task<void> Play(API::Contracts::Venue venue);

}  // namespace Velmo::Frontend::PlayFlow
