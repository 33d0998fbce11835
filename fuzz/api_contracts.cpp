// Every record of the web API's contracts, read from one body as the client reads answers (and the
// error body through the error records), then written back.
#include "FuzzInput.h"
#include "api/contracts/APIError.h"
#include "api/contracts/AuthContracts.h"
#include "api/contracts/ConfigContracts.h"
#include "api/contracts/Currency.h"
#include "api/contracts/ItemConfigContracts.h"
#include "api/contracts/Localization.h"
#include "api/contracts/MissionContracts.h"
#include "api/contracts/ProfileContracts.h"
#include "api/contracts/SeasonContracts.h"
#include "api/contracts/SocialContracts.h"

namespace C = API::Contracts;

namespace {
// Deserialize is Parse, then FromJson under the shared settings: the text is parsed once for all records.
template <class T>
void Try(const Core::Json& tree) {
    // The catch sits inside the template, so a body that one record rejects with a JsonException
    // still reaches the records after it. An exception of another type is not caught here and
    // leaves the target, which ends the run.
    try {
        // The scope object lives to the end of the try block, so it spans both the read and the
        // write back, and it is released when either throws.
        Core::Detail::SettingsScope scope(Core::NSJson::SharedSettings());
        // FromJson runs first, as the argument, so only a record that was read gets written. The
        // text produced is dropped: this exercises the writer and does not compare the result with
        // the input.
        Core::NSJson::Serialize(Core::NSJson::FromJson<T>(tree));
    } catch (const Core::JsonException&) {
    }
}
}  // namespace

// Parses the input once and offers the same tree to every record below. For example, the body
// [1,2] is parsed a single time and then tried as an APIError, a Device and so on, whatever shape
// each expects.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Core::Json text;
    try {
        text = Core::NSJson::Parse(Fuzz::Text(data, size));
    } catch (const Core::JsonException&) {
        // Text that is not JSON, such as a lone opening brace, ends here before a record is tried.
        // It counts as an ordinary input, not a failure.
        return 0;
    }
    // The body null parses without an exception but gives the records nothing to read, so it stops
    // here too.
    if (text.is_null()) return 0;
    // Try takes the tree by const reference and keeps no result, so the calls do not depend on
    // their order.
    Try<C::APIError>(text);
    Try<C::APIValidationError>(text);
    Try<C::Device>(text);
    Try<C::AppLoginMetadata>(text);
    Try<C::JwtToken>(text);
    Try<C::JwtTokens>(text);
    Try<C::RegisterEmailRequest>(text);
    Try<C::SignInEmailRequest>(text);
    Try<C::SignInGuestRequest>(text);
    Try<C::SignInAppleRequest>(text);
    Try<C::DeleteAccountRequest>(text);
    Try<C::ChangePasswordRequest>(text);
    Try<C::ForgotPasswordRequest>(text);
    Try<C::ResetPasswordRequest>(text);
    Try<C::ChangeEmailRequest>(text);
    Try<C::ResendConfirmationEmailRequest>(text);
    Try<C::AppStoreLinks>(text);
    Try<C::AppListing>(text);
    Try<C::Constants>(text);
    Try<C::GameAssetsCDN>(text);
    Try<C::GameServerAddress>(text);
    Try<C::Level>(text);
    Try<C::Venue>(text);
    Try<C::Versions>(text);
    Try<C::CurrencyAmount>(text);
    Try<C::Reward>(text);
    Try<C::RewardSettings>(text);
    Try<C::AvatarImageFiles>(text);
    Try<C::AvatarConfig>(text);
    Try<C::GenericAvatarConfig>(text);
    Try<C::CardBackConfig>(text);
    Try<C::CardFrontConfig>(text);
    Try<C::GameThemeConfig>(text);
    Try<C::LocalizedString>(text);
    Try<C::LocalizationFileInfo>(text);
    Try<C::LocalizationFile>(text);
    Try<C::LocalizationTermChangeEntry>(text);
    Try<C::Mission>(text);
    Try<C::MissionSetType>(text);
    Try<C::MissionSetItem>(text);
    Try<C::MissionSet>(text);
    Try<C::UserGeneratedMissionSet>(text);
    Try<C::UserMission>(text);
    Try<C::UserMissions>(text);
    Try<C::SeasonScoreInfo>(text);
    Try<C::PublicUserProfile>(text);
    Try<C::UserProfile>(text);
    Try<C::UpdateProfileRequest>(text);
    Try<C::Wallet>(text);
    Try<C::ChangeUsernameRequest>(text);
    Try<C::VirtualGameItem>(text);
    Try<C::VirtualStoreItem>(text);
    Try<C::VirtualStoreCoins>(text);
    Try<C::VirtualStoreItemPurchase>(text);
    Try<C::ObjectId>(text);
    Try<C::ObjectCount>(text);
    Try<C::Rank>(text);
    Try<C::RankCollection>(text);
    Try<C::RankReset>(text);
    Try<C::RankResetCollection>(text);
    Try<C::RankReward>(text);
    Try<C::RankRewardCollection>(text);
    Try<C::Season>(text);
    Try<C::UserSeasonScore>(text);
    Try<C::UserLeaderboardScore>(text);
    Try<C::LeaderboardRank>(text);
    Try<C::TopScores>(text);
    Try<C::SeasonLeaderboardOverview>(text);
    Try<C::VenueLeaderboardOverview>(text);
    Try<C::UserFriend>(text);
    Try<C::FriendRequest>(text);
    Try<C::DirectMessage>(text);
    Try<C::GiftMessage>(text);
    Try<C::Announcement>(text);
    Try<C::UserAnnouncement>(text);
    Try<C::ReportReason>(text);
    // The list is kept by hand: a record new to the contracts is exercised here only once it has a
    // Try line of its own.
    Try<C::ReportUserRequest>(text);
    // The result is 0 whether the records accepted the body or not. A failure shows only as a
    // crash or an escaping exception, and the replay program ignores this value.
    return 0;
}
