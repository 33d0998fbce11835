/*
 * Implements the requests for the user's profile, wallet and owned items and for the shop lists,
 * and sets up one cached object per class. Each constructor gives its cache a query that calls
 * back into the same class, so a cached read and a direct call use the same route. Direct calls
 * return their answer without writing it to the cache, and that includes updates, claims and
 * purchases. Requests about the signed-in user carry the access token, while the catalogue lists
 * and public profiles go without it.
 */
#include "api/endpoints/ProfileEndpoints.h"

namespace API::Client {

using namespace API::Contracts;

// Wraps a callable that takes just a token as the query of a new cached object. T is named by the
// caller because it cannot be deduced, while the other two template parameters follow from the
// arguments.
template <class T, class Self, class F>
static std::shared_ptr<CachedObject<T>> Plain(Self*, F&& f) {
    return std::make_shared<CachedObject<T>>(typename ObjectFetcher<T>::Query(std::forward<F>(f)), std::nullopt);
}

// The query captures this, so the API object must stay alive, and at the same address, for as long
// as anyone holding the shared cache may trigger a fetch. The wallet, owned-item and leaderboard
// caches below follow the same rule.
ProfileAPI::ProfileAPI(IAPIConfigProvider& provider)
    : APIClient(provider),
      profile_(Plain<Contracts::UserProfile>(this, [this](CancellationToken t) { return GetCurrentProfile(t); })) {}

ApiTask<Contracts::UserProfile> ProfileAPI::GetCurrentProfile(CancellationToken token) {
    return GetAsync<Contracts::UserProfile>("/profile/current", std::nullopt, WithBearer(token));
}

// The server answers with the updated profile, but profile_ is not touched. A caller that shows
// the cached profile has to pass the new one on or have it fetched again.
TypedTask<Contracts::UserProfile, UpdateProfileError> ProfileAPI::UpdateProfile(const UpdateProfileRequest& value,
                                                                                CancellationToken token) {
    return PutAsyncTyped<Contracts::UserProfile, UpdateProfileError>("/profile/current/update", Payload(value), WithBearer(token));
}

// The id is appended in decimal, so user 42 is read from /profile/user-profile/42.
ApiTask<PublicUserProfile> ProfileAPI::GetUserProfile(std::int32_t userId, CancellationToken token) {
    return GetAsync<PublicUserProfile>("/profile/user-profile/" + std::to_string(userId), std::nullopt, WithoutBearer(token));
}

// Without the escaping, a slash or question mark in the typed name would change the route: "a/b"
// would become two segments instead of one name.
ApiTask<std::vector<PublicUserProfile>> ProfileAPI::SearchProfiles(const std::string& userName, CancellationToken token) {
    return GetAsync<std::vector<PublicUserProfile>>("/profile/search/" + EscapePathSegment(userName), std::nullopt,
                                                    WithBearer(token));
}

// The type is written Contracts::Wallet because the class has a method named Wallet, which hides
// the bare type name in this scope. ProfileAPI and StoreCoinsAPI qualify their types for the same
// reason.
WalletAPI::WalletAPI(IAPIConfigProvider& provider)
    : APIClient(provider), wallet_(Plain<Contracts::Wallet>(this, [this](CancellationToken t) { return GetWallet(t); })) {}

ApiTask<Contracts::Wallet> WalletAPI::GetWallet(CancellationToken token) {
    return GetAsync<Contracts::Wallet>("/wallet/current", std::nullopt, WithBearer(token));
}

// Both claims answer with a whole wallet rather than the amount gained, so a caller can replace
// its old copy without adding anything up. wallet_ itself keeps its earlier value.
TypedTask<Contracts::Wallet, WalletRewardError> WalletAPI::ClaimDailyReward(CancellationToken token) {
    return PostAsyncTyped<Contracts::Wallet, WalletRewardError>("/wallet/claim/dailyReward", std::nullopt, WithBearer(token));
}

TypedTask<Contracts::Wallet, WalletRewardError> WalletAPI::ClaimVideoReward(CancellationToken token) {
    return PostAsyncTyped<Contracts::Wallet, WalletRewardError>("/wallet/claim/videoReward", std::nullopt, WithBearer(token));
}

// This is a wallet route because the change is a spend, hence the deduction error type. Success
// brings back neither the new balance nor the new name, so the cached wallet and profile both need
// a fresh read afterwards.
TypedTask<Success, WalletDeductError> WalletAPI::ChangeUsername(const ChangeUsernameRequest& value, CancellationToken token) {
    return PostAsyncTyped<Success, WalletDeductError>("/wallet/spend/change-username", Payload(value), WithBearer(token));
}

// The list holds bare item ids, not item records.
UserGameItemsAPI::UserGameItemsAPI(IAPIConfigProvider& provider)
    : APIClient(provider),
      items_(Plain<std::vector<std::int32_t>>(this, [this](CancellationToken t) { return GetUserItems(t); })) {}

ApiTask<std::vector<std::int32_t>> UserGameItemsAPI::GetUserItems(CancellationToken token) {
    return GetAsync<std::vector<std::int32_t>>("/user-game-items/user-items", std::nullopt, WithBearer(token));
}

GameItemsAPI::GameItemsAPI(IAPIConfigProvider& provider)
    : APIClient(provider),
      items_(std::make_shared<CachedObject<std::vector<VirtualGameItem>>>(ZORVA_LIST_QUERY(GameItemsAPI, VirtualGameItem),
                                                                         std::nullopt, 60)) {}

// An argument left empty is passed on as empty; MakeListQuery turns the five of them into the
// query, so this method sets no defaults of its own.
ApiTask<std::vector<VirtualGameItem>> GameItemsAPI::GetMany(std::optional<std::vector<std::int32_t>> ids,
                                                            std::optional<std::int32_t> page,
                                                            std::optional<std::int32_t> pageSize,
                                                            std::optional<std::string> sortBy,
                                                            std::optional<bool> sortAscending, CancellationToken token) {
    return GetAsync<std::vector<VirtualGameItem>>("/store/game-items", MakeListQuery(ids, page, pageSize, sortBy, sortAscending),
                                                  WithoutBearer(token));
}

// Looks only at what the cache already holds and never starts a fetch, so an empty result can mean
// "not loaded yet" as well as "unknown id". The item is returned as a copy and stays usable after
// the list is replaced.
std::optional<VirtualGameItem> GameItemsAPI::GetGameItem(std::int32_t gameItemId) const {
    if (!items_->HasValue()) return std::nullopt;
    for (const auto& item : *items_->value())
        if (item.id == gameItemId) return item;
    return std::nullopt;
}

StoreItemsAPI::StoreItemsAPI(IAPIConfigProvider& provider)
    : APIClient(provider),
      items_(std::make_shared<CachedObject<std::vector<VirtualStoreItem>>>(ZORVA_LIST_QUERY(StoreItemsAPI, VirtualStoreItem),
                                                                          std::nullopt, 60)) {}

ApiTask<std::vector<VirtualStoreItem>> StoreItemsAPI::GetMany(std::optional<std::vector<std::int32_t>> ids,
                                                              std::optional<std::int32_t> page,
                                                              std::optional<std::int32_t> pageSize,
                                                              std::optional<std::string> sortBy,
                                                              std::optional<bool> sortAscending, CancellationToken token) {
    return GetAsync<std::vector<VirtualStoreItem>>("/store/items", MakeListQuery(ids, page, pageSize, sortBy, sortAscending),
                                                   WithoutBearer(token));
}

// The id travels in the body, and the token tells the server who is buying. The wallet and the
// owned items live in other API classes, so their caches do not learn of the purchase from here.
TypedTask<VirtualStoreItemPurchase, StorePurchaseError> StoreItemsAPI::PurchaseItem(ObjectId id, CancellationToken token) {
    return PostAsyncTyped<VirtualStoreItemPurchase, StorePurchaseError>("/store/items/purchase", Payload(id), WithBearer(token));
}

StoreCoinsAPI::StoreCoinsAPI(IAPIConfigProvider& provider)
    : APIClient(provider),
      coins_(std::make_shared<CachedObject<std::vector<Contracts::VirtualStoreCoins>>>(
          ZORVA_LIST_QUERY(StoreCoinsAPI, VirtualStoreCoins), std::nullopt, 20)) {}

ApiTask<std::vector<Contracts::VirtualStoreCoins>> StoreCoinsAPI::GetMany(std::optional<std::vector<std::int32_t>> ids,
                                                                          std::optional<std::int32_t> page,
                                                                          std::optional<std::int32_t> pageSize,
                                                                          std::optional<std::string> sortBy,
                                                                          std::optional<bool> sortAscending,
                                                                          CancellationToken token) {
    return GetAsync<std::vector<Contracts::VirtualStoreCoins>>(
        "/store/coins", MakeListQuery(ids, page, pageSize, sortBy, sortAscending), WithoutBearer(token));
}

// Unlike PurchaseItem, the answer holds no purchase record. The new balance has to be read through
// WalletAPI.
TypedTask<Success, PurchaseCoinsError> StoreCoinsAPI::PurchaseCoins(ObjectId id, CancellationToken token) {
    return PostAsyncTyped<Success, PurchaseCoinsError>("/store/coins/purchase", Payload(id), WithBearer(token));
}

}  // namespace API::Client
