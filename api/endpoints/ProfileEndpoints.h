/*
 * Declares one API class per kind of data, all built alike: methods that return a task for a
 * request, plus one cached object created in the constructor. The cache is reached by reference
 * for direct use or by shared pointer for a holder that keeps it. The task methods talk to the
 * server on each call and leave the cache as it is, so code that changes something on the server
 * must also see to the matching cache. The cached queries call back into their class, which
 * therefore has to outlive their use.
 */
#pragma once
// The signed-in user's own data and the cosmetic-item economy: profile, wallet, owned items, the item
// catalogue and the store's item and coin offers.
#include "api/endpoints/EndpointSupport.h"

namespace API::Client {

// Reads and updates the user's own profile and looks up other users' public ones. Only the own
// profile is cached; public profiles and search results are requested anew on each call.
class ProfileAPI final : public APIClient {
public:
    explicit ProfileAPI(IAPIConfigProvider& provider);
    ApiTask<Contracts::UserProfile> GetCurrentProfile(CancellationToken token = {});
    // Returns the profile as the server stored it. The object behind UserProfile() keeps its old
    // value.
    TypedTask<Contracts::UserProfile, Contracts::UpdateProfileError> UpdateProfile(const Contracts::UpdateProfileRequest& value,
                                                                                   CancellationToken token = {});
    ApiTask<Contracts::PublicUserProfile> GetUserProfile(std::int32_t userId, CancellationToken token = {});
    // The name travels as one escaped path segment.
    ApiTask<std::vector<Contracts::PublicUserProfile>> SearchProfiles(const std::string& userName, CancellationToken token = {});
    // The dereference relies on profile_ being set in the constructor and never reassigned. The
    // same holds for the reference accessors of the classes below.
    CachedObject<Contracts::UserProfile>& UserProfile() { return *profile_; }
    // Copying this pointer shares ownership of the cache, but does not keep the ProfileAPI alive
    // that its query calls.
    const std::shared_ptr<CachedObject<Contracts::UserProfile>>& UserProfilePtr() const { return profile_; }

private:
    std::shared_ptr<CachedObject<Contracts::UserProfile>> profile_;
};

// Reads the balance and changes it through claims and spending. The methods that change it do not
// update the cached wallet, so a screen that shows it must refresh after a success.
class WalletAPI final : public APIClient {
public:
    explicit WalletAPI(IAPIConfigProvider& provider);
    ApiTask<Contracts::Wallet> GetWallet(CancellationToken token = {});
    // On success the result holds the wallet after the claim; a refusal arrives as a
    // WalletRewardError, a type shared with ClaimVideoReward.
    TypedTask<Contracts::Wallet, Contracts::WalletRewardError> ClaimDailyReward(CancellationToken token = {});
    TypedTask<Contracts::Wallet, Contracts::WalletRewardError> ClaimVideoReward(CancellationToken token = {});
    TypedTask<Success, Contracts::WalletDeductError> ChangeUsername(const Contracts::ChangeUsernameRequest& value,
                                                                    CancellationToken token = {});
    // This name hides the contract type inside the class, which is why the type is spelled
    // Contracts::Wallet throughout.
    CachedObject<Contracts::Wallet>& Wallet() { return *wallet_; }
    const std::shared_ptr<CachedObject<Contracts::Wallet>>& WalletPtr() const { return wallet_; }

private:
    std::shared_ptr<CachedObject<Contracts::Wallet>> wallet_;
};

// Holds the ids of the items the user owns. It has no method for adding one, so a purchase shows
// up here only once the list is fetched again.
class UserGameItemsAPI final : public APIClient {
public:
    explicit UserGameItemsAPI(IAPIConfigProvider& provider);
    ApiTask<std::vector<std::int32_t>> GetUserItems(CancellationToken token = {});
    CachedObject<std::vector<std::int32_t>>& UserItems() { return *items_; }
    const std::shared_ptr<CachedObject<std::vector<std::int32_t>>>& UserItemsPtr() const { return items_; }

private:
    std::shared_ptr<CachedObject<std::vector<std::int32_t>>> items_;
};

// Serves the item catalogue, which is requested without a token. GetMany can ask for a part of it,
// and such a result goes to the caller alone, leaving the cached list that GetGameItem searches
// unchanged.
class GameItemsAPI final : public APIClient {
public:
    explicit GameItemsAPI(IAPIConfigProvider& provider);
    ApiTask<std::vector<Contracts::VirtualGameItem>> GetMany(std::optional<std::vector<std::int32_t>> ids = {},
                                                             std::optional<std::int32_t> page = {},
                                                             std::optional<std::int32_t> pageSize = {},
                                                             std::optional<std::string> sortBy = {},
                                                             std::optional<bool> sortAscending = {},
                                                             CancellationToken token = {});
    // None when the catalogue is not loaded or no item has that id.
    std::optional<Contracts::VirtualGameItem> GetGameItem(std::int32_t gameItemId) const;
    CachedObject<std::vector<Contracts::VirtualGameItem>>& VirtualGameItems() { return *items_; }
    const std::shared_ptr<CachedObject<std::vector<Contracts::VirtualGameItem>>>& VirtualGameItemsPtr() const { return items_; }

private:
    std::shared_ptr<CachedObject<std::vector<Contracts::VirtualGameItem>>> items_;
};

// Serves the store's item offers and buys them. Reading the offers needs no token, but buying
// does.
class StoreItemsAPI final : public APIClient {
public:
    explicit StoreItemsAPI(IAPIConfigProvider& provider);
    ApiTask<std::vector<Contracts::VirtualStoreItem>> GetMany(std::optional<std::vector<std::int32_t>> ids = {},
                                                              std::optional<std::int32_t> page = {},
                                                              std::optional<std::int32_t> pageSize = {},
                                                              std::optional<std::string> sortBy = {},
                                                              std::optional<bool> sortAscending = {},
                                                              CancellationToken token = {});
    // A success returns the purchase record. Wallet and owned items are cached elsewhere and need
    // their own refresh.
    TypedTask<Contracts::VirtualStoreItemPurchase, Contracts::StorePurchaseError> PurchaseItem(Contracts::ObjectId id,
                                                                                             CancellationToken token = {});
    CachedObject<std::vector<Contracts::VirtualStoreItem>>& VirtualStoreItems() { return *items_; }
    const std::shared_ptr<CachedObject<std::vector<Contracts::VirtualStoreItem>>>& VirtualStoreItemsPtr() const { return items_; }

private:
    std::shared_ptr<CachedObject<std::vector<Contracts::VirtualStoreItem>>> items_;
};

// Works like StoreItemsAPI, but for coin offers, and its purchase answers with a plain Success.
class StoreCoinsAPI final : public APIClient {
public:
    explicit StoreCoinsAPI(IAPIConfigProvider& provider);
    ApiTask<std::vector<Contracts::VirtualStoreCoins>> GetMany(std::optional<std::vector<std::int32_t>> ids = {},
                                                               std::optional<std::int32_t> page = {},
                                                               std::optional<std::int32_t> pageSize = {},
                                                               std::optional<std::string> sortBy = {},
                                                               std::optional<bool> sortAscending = {},
                                                               CancellationToken token = {});
    TypedTask<Success, Contracts::PurchaseCoinsError> PurchaseCoins(Contracts::ObjectId id, CancellationToken token = {});
    CachedObject<std::vector<Contracts::VirtualStoreCoins>>& VirtualStoreCoins() { return *coins_; }
    const std::shared_ptr<CachedObject<std::vector<Contracts::VirtualStoreCoins>>>& VirtualStoreCoinsPtr() const { return coins_; }

private:
    // Shared so that a holder of VirtualStoreCoinsPtr sees the same cached list as callers of
    // VirtualStoreCoins.
    std::shared_ptr<CachedObject<std::vector<Contracts::VirtualStoreCoins>>> coins_;
};

}  // namespace API::Client
