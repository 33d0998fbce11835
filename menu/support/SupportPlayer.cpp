/*
 * Looks up the signed-in player's profile through a replaceable source and derives avatar and name
 * from it. The source and the agent ids are function-local statics handed out by reference, so a
 * caller sets them by assigning to the result.
 */
#include "menu/support/SupportPlayer.h"

#include <algorithm>

#include "app/state/GameServices.h"
#include "app/state/UserState.h"
#include "io/AppPaths.h"
#include "menu/main/MenuStyle.h"
#include "ui/widgets/UIKit.h"

namespace Velmo::Frontend {

std::function<std::optional<API::Contracts::UserProfile>()>& SupportPlayer::ProfileSource() {
    static std::function<std::optional<API::Contracts::UserProfile>()> source;
    return source;
}

std::optional<API::Contracts::UserProfile> SupportPlayer::Profile() {
    // A source that is set has the last word: when it returns no profile, the web API's cached one
    // is not tried.
    if (ProfileSource()) return ProfileSource()();
    if (!GameServices::API()) return std::nullopt;
    return UserState::Profile().value();
}

AvatarRefPtr SupportPlayer::OwnAvatar() {
    const auto profile = Profile();
    return profile ? MenuStyle::AvatarOf(profile->avatarId) : nullptr;
}

std::string SupportPlayer::OwnName() {
    const auto profile = Profile();
    return profile ? FrontendExtensions::GetFriendlyUsername(*profile) : std::string();
}

std::vector<std::int64_t>& SupportPlayer::AgentIds() {
    // Starts empty, so IsAgent is false for each id until this is filled.
    static std::vector<std::int64_t> ids;
    return ids;
}

bool SupportPlayer::IsAgent(std::int64_t authorId) {
    const auto& ids = AgentIds();
    return std::find(ids.begin(), ids.end(), authorId) != ids.end();
}

std::filesystem::path SupportPlayer::ScreenshotFolder() { return Io::AppPaths::Current().persistentData / "Screenshots"; }

}  // namespace Velmo::Frontend
