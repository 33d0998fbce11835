#pragma once
// The signed-in user's profile, wallet and owned items as the web-API facade caches them, read
// afresh from GameServices::API() on every call; selections staged in a pending profile update.
#include <cstdint>
#include <vector>

#include "api/cache/CachedObject.h"
#include "api/contracts/ProfileContracts.h"

namespace Velmo::Frontend {

class UserState {
public:
    // Each throws InvalidOperationError before the web API exists.
    static API::Client::CachedObject<API::Contracts::UserProfile>& Profile();
    static API::Client::CachedObject<API::Contracts::Wallet>& Wallet();
    static API::Client::CachedObject<std::vector<std::int32_t>>& UserItems();

    // False when no profile is held.
    static bool IsGuestAccount();
    static bool HasGameItem(const API::Contracts::VirtualGameItem& item);
    // The pending value of the item's kind when it holds one, else the profile's. Another type
    // throws std::out_of_range.
    static bool IsGameItemSelected(const API::Contracts::VirtualGameItem& item,
                                   const API::Contracts::UpdateProfileRequest& pending);
    // Stages the item; selecting what the profile already has withdraws the pending change.
    static void SelectGameItem(const API::Contracts::VirtualGameItem& item, API::Contracts::UpdateProfileRequest& pending);
    // Points the held profile's four selections at items the catalogue has (the first of a kind for
    // an id it lacks); a kind without items keeps its value. Local only: nothing sent, no notice.
    static void EnsureValidGameItemsSelected();
};

}  // namespace Velmo::Frontend
