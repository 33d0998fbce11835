/*
 * Data carriers for a player's profile and wallet, for cosmetic items, and for what the store
 * sells. Most are bare structs whose macro lists the members that go into JSON; ResponseObject is
 * a template and has hand-written conversions instead. A store item contains the game item it
 * sells, and that item's config text is parsed elsewhere into the form that fits its type.
 * Optional members separate "no value" from zero or empty text, so test them for presence before
 * reading. The error enumerations at the end share some names but not their numbers.
 */
#pragma once
// Records of the profile, wallet, item and store routes, and their typed errors.
#include <cstdint>
#include <optional>
#include <string>

#include "api/contracts/Currency.h"
#include "api/contracts/Localization.h"

namespace API::Contracts {

enum class UserType : std::int32_t { Guest = 0, User = 1, Tester = 2, Admin = 3 };
NSJSON_ENUM(UserType, Guest, User, Tester, Admin)

struct SeasonScoreInfo {
    std::int32_t seasonId = 0;
    std::int32_t score = 0;
    std::int32_t rank = 0;
};
NSJSON_RECORD(SeasonScoreInfo, seasonId, score, rank)

struct PublicUserProfile {
    std::int32_t id = 0;
    std::int32_t userId = 0;
    std::optional<std::string> username;
    // Starts at the lowest value, so a profile whose type was never filled in counts as Guest
    // rather than as a higher type.
    UserType userType = UserType::Guest;
    std::int32_t xp = 0;
    std::int32_t level = 0;
    std::int32_t avatarId = 0;
    std::optional<SeasonScoreInfo> activeScoreInfo;
    std::optional<SeasonScoreInfo> highestScoreInfo;
    std::optional<std::string> statisticsJson;
};
NSJSON_RECORD(PublicUserProfile, id, userId, username, userType, xp, level, avatarId, activeScoreInfo, highestScoreInfo,
              statisticsJson)

struct UserProfile : PublicUserProfile {
    // Copying a UserProfile into a PublicUserProfile by value cuts off the members from here on.
    // The base has no virtual destructor, so do not delete a UserProfile through a base pointer.
    std::optional<std::string> email;
    std::int32_t cardBackId = 0;
    std::int32_t cardFrontId = 0;
    std::int32_t themeId = 0;
    std::optional<std::string> language;
    bool claimedSeasonReward = false;
};
NSJSON_RECORD_DERIVED(UserProfile, PublicUserProfile, email, cardBackId, cardFrontId, themeId, language,
                      claimedSeasonReward)

// A partial update: members left unset are sent as null and stay unchanged.
struct UpdateProfileRequest {
    // Zero counts as set: avatarId = 0 asks for avatar 0, while only an empty optional leaves the
    // avatar alone. Check has_value(), not the number.
    std::optional<std::int32_t> avatarId;
    std::optional<std::int32_t> cardBackId;
    std::optional<std::int32_t> cardFrontId;
    std::optional<std::int32_t> themeId;
    std::optional<std::string> language;
};
NSJSON_RECORD(UpdateProfileRequest, avatarId, cardBackId, cardFrontId, themeId, language)

struct Wallet {
    std::int32_t id = 0;
    std::int32_t userId = 0;
    CurrencyAmount balance;
    // Empty when there is no claim time, which keeps that case apart from a default date.
    std::optional<Core::DateTime> lastClaimedDailyReward;
    std::optional<Core::DateTime> lastClaimedVideoReward;
};
NSJSON_RECORD(Wallet, id, userId, balance, lastClaimedDailyReward, lastClaimedVideoReward)

struct ChangeUsernameRequest {
    std::optional<std::string> newUsername;
};
NSJSON_RECORD(ChangeUsernameRequest, newUsername)

enum class VirtualGameItemType : std::int32_t { Avatar = 0, CardBack = 1, CardFront = 2, Theme = 3 };
NSJSON_ENUM(VirtualGameItemType, Avatar, CardBack, CardFront, Theme)

struct VirtualGameItem {
    std::int32_t id = 0;
    LocalizedString name;
    VirtualGameItemType type = VirtualGameItemType::Avatar;
    // Raw JSON text whose form depends on type: Avatar goes with GenericAvatarConfig and Theme
    // with GameThemeConfig. Check the parsed form with HasOnlyPlainFileNames before making paths
    // from it.
    std::optional<std::string> config;
    std::optional<std::int32_t> legacyId;
};
NSJSON_RECORD(VirtualGameItem, id, name, type, config, legacyId)

struct VirtualStoreItem {
    std::int32_t id = 0;
    // Held beside gameItem.id; nothing here keeps the two equal.
    std::int32_t gameItemId = 0;
    VirtualGameItem gameItem;
    CurrencyAmount price;
    Core::DateTime availableFrom;
};
NSJSON_RECORD(VirtualStoreItem, id, gameItemId, gameItem, price, availableFrom)

struct VirtualStoreCoins {
    std::int32_t id = 0;
    LocalizedString name;
    // As a CurrencyAmount this price is (0, costInGems), because that constructor takes coins
    // first.
    std::int32_t costInGems = 0;
    std::int32_t coins = 0;
    Core::DateTime availableFrom;
};
NSJSON_RECORD(VirtualStoreCoins, id, name, costInGems, coins, availableFrom)

struct VirtualStoreItemPurchase {
    std::int32_t id = 0;
    std::int32_t userId = 0;
    std::int32_t storeItemId = 0;
    // A separate value, so changing a VirtualStoreItem's price does not alter a purchase already
    // recorded.
    CurrencyAmount price;
    Core::DateTime createdAt;
};
NSJSON_RECORD(VirtualStoreItemPurchase, id, userId, storeItemId, price, createdAt)

// The body of both purchase requests ({"id": 12}); an int converts to it and back.
struct ObjectId {
    std::int32_t id = 0;
    ObjectId() = default;
    ObjectId(std::int32_t v) : id(v) {}  // NOLINT(google-explicit-constructor)
    operator std::int32_t() const { return id; }
};
NSJSON_RECORD(ObjectId, id)

struct ObjectCount {
    // Unlike ObjectId this has no conversion to or from int, so a count cannot silently pass as an
    // id.
    std::int32_t count = 0;
};
NSJSON_RECORD(ObjectCount, count)

// A one-member envelope; the back end's answers are not wrapped in it.
template <class T>
struct ResponseObject {
    // The braces value-initialize, so an int starts at 0 instead of being indeterminate.
    T value{};
};
// Works for any nlohmann basic_json type; enable_if removes the overload for other types of J.
template <class J, class T, std::enable_if_t<::nlohmann::detail::is_basic_json<J>::value, int> = 0>
void to_json(J& j, const ResponseObject<T>& r) {
    // Drops whatever j held before; indexing by "value" would throw if j were still an array or a
    // number.
    j = J::object();
    j["value"] = r.value;
}
template <class J, class T, std::enable_if_t<::nlohmann::detail::is_basic_json<J>::value, int> = 0>
void from_json(const J& j, ResponseObject<T>& r) {
    Core::NSJson::ExpectObject(j, "ResponseObject");
    Core::NSJson::ReadMember(j, "value", r.value);
}

// Read a number only with the enumeration of its own route: 1 means InvalidLanguage here but
// InsufficientBalance in WalletDeductError.
enum class UpdateProfileError : std::int32_t { NotFound = 0, InvalidLanguage = 1, FailedToUpdate = 2 };
NSJSON_ENUM(UpdateProfileError, NotFound, InvalidLanguage, FailedToUpdate)
enum class WalletRewardError : std::int32_t { RewardNotReady = 0, InternalServerError = 1 };
NSJSON_ENUM(WalletRewardError, RewardNotReady, InternalServerError)
enum class WalletDeductError : std::int32_t { NotFound = 0, InsufficientBalance = 1, FailedToUpdate = 2 };
NSJSON_ENUM(WalletDeductError, NotFound, InsufficientBalance, FailedToUpdate)
enum class PurchaseCoinsError : std::int32_t { CoinsProductNotFound = 0, ConvertFailed = 1 };
NSJSON_ENUM(PurchaseCoinsError, CoinsProductNotFound, ConvertFailed)
enum class StorePurchaseError : std::int32_t {
    // Zero is an error here as well, so success has to be signalled separately.
    // InternalServerError is 3 here but 1 in WalletRewardError.
    ItemDoesNotExist = 0,
    InsufficientCurrency = 1,
    ItemAlreadyOwned = 2,
    InternalServerError = 3
};
NSJSON_ENUM(StorePurchaseError, ItemDoesNotExist, InsufficientCurrency, ItemAlreadyOwned, InternalServerError)

}  // namespace API::Contracts
